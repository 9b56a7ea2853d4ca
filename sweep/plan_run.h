#pragma once
// Runs a certification plan: every board works through the steps in order on a thread of its
// own, each step a sweep as `ble-rf-run sweep` runs it.

#include <functional>
#include <string>

#include "sweep/board_run.h"
#include "sweep/capture_log.h"
#include "sweep/plan_file.h"
#include "sweep/plan_report.h"
#include "sweep/stop_request.h"
#include "wire/protocol.h"

namespace sweep {

struct PlanRunOptions {
  std::string file;  // for the report
  std::string tool_version;
  std::vector<std::string> arguments;  // the command line, for every step's report
  std::string host;
  LabNotes lab{};      // --dut, --operator, --note, for every step's report
  bool quiet = false;  // no progress on stderr
  wire::Protocol protocol = wire::Protocol::kHci;
  // A signal's stop: the running step ends its test on every board, later steps do not run.
  StopRequest* stop = nullptr;
  // Where the progress lines go instead of stderr (from the boards' threads, one at a time).
  ProgressSink progress = nullptr;
  // How a board runs a step: RunBoard, which opens its ports; the window runs it on its own.
  std::function<BoardOutput(const BoardJob&)> run_board = RunBoard;
};

// Each board's exchanges over the whole plan, step after step, for its btsnoop capture.
struct PlanCaptures {
  std::vector<CaptureLog> boards;        // by the plan's ports
  std::vector<CaptureLog> transmitters;  // by the plan's tx ports
};

// `captures`, when given, receives every board's packets.
PlanReport RunPlan(const CertificationPlan& plan, const PlanRunOptions& options,
                   PlanCaptures* captures = nullptr);

// The time a board spends dwelling from step `from` on, for "left in the plan".
Millis DwellFrom(const CertificationPlan& plan, std::size_t from);

}  // namespace sweep
