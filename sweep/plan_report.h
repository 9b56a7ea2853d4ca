#pragma once
// What a certification plan found: each step's run as a sweep report of its own, and the
// plan's verdict over all of them.

#include <string>
#include <vector>

#include "sweep/run_report.h"

namespace sweep {

struct PlanStepReport {
  std::string name;
  RunReport run;  // command "plan"; its exit code is the step's verdict
};

struct PlanReport {
  std::string name;  // the plan's own name, may be empty
  std::string file;  // the plan file as given
  std::string tool_version;
  std::string started;   // ISO 8601, UTC
  std::string finished;  // ISO 8601, UTC
  std::vector<PlanStepReport> steps;
  int exit_code = 0;       // the most serious finding of any step, as for one sweep
  std::string incomplete;  // why the plan was cut short; empty when it ran to its end
};

// The plan's exit code: every board of every step counts, as boards of one sweep do.
int PlanExitCode(const std::vector<PlanStepReport>& steps);

// "passed", "FAILED (no reply)"... for an exit code.
std::string VerdictText(int exit_code);

// "rx, LE 2M, 3 channels of 1 s" for headings and progress.
std::string StepOutline(const SweepPlan& plan);

// Each step's heading, tables and tally, then the plan's tally, its verdict per step and
// the exit code.
std::string PlanSummaryText(const PlanReport& report);

// The sweep's CSV with the step's number and name in front of each row.
std::string PlanCsvReport(const PlanReport& report);

// One page: the plan's verdict and a table of steps, then per step its settings, a chart per
// board and the channel table.
std::string PlanHtmlReport(const PlanReport& report);

}  // namespace sweep
