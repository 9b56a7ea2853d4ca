#pragma once
// Runs a certification plan: every board works through the steps in order on a thread of its
// own, each step a sweep as `ble-rf-run sweep` runs it.

#include <string>

#include "runner/plan_file.h"
#include "runner/plan_report.h"

namespace runner {

struct PlanRunOptions {
  std::string file;  // for the report
  std::string tool_version;
  bool quiet = false;  // no progress on stderr
};

PlanReport RunPlan(const CertificationPlan& plan, const PlanRunOptions& options);

// The time a board spends dwelling from step `from` on, for "left in the plan".
Millis DwellFrom(const CertificationPlan& plan, std::size_t from);

}  // namespace runner
