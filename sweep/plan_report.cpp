/*
 * Turns a finished PlanReport into text for a terminal or a CSV file and works out the plan's exit
 * code. Both reports walk the steps in order, reuse the single sweep's own output for each run and
 * add the step's number and name. The verdict wording comes from VerdictText for the steps and for
 * the plan alike, so equal codes read the same at both levels.
 */
#include "sweep/plan_report.h"

#include "sweep/option_values.h"
#include "sweep/stop_request.h"
#include "sweep/tally.h"

namespace sweep {
namespace {

constexpr const char* kCsvLineEnd = "\r\n";
constexpr const char* kCsvComment = "# ";

// Whole seconds are shown as such, the rest in milliseconds: 2000 gives "2 s", 1500 gives "1500
// ms".
std::string DwellText(Millis dwell) {
  constexpr std::int64_t kMsPerSecond = 1000;
  if (dwell.count() % kMsPerSecond == 0) {
    return std::to_string(dwell.count() / kMsPerSecond) + " s";
  }
  return std::to_string(dwell.count()) + " ms";
}

}  // namespace

int PlanExitCode(const std::vector<PlanStepReport>& steps) {
  // The boards of all steps go into one list, so ExitCodeFor ranks their findings just as it does
  // within one sweep.
  std::vector<BoardResult> boards;
  for (const PlanStepReport& step : steps) {
    boards.insert(boards.end(), step.run.boards.begin(), step.run.boards.end());
  }
  return ExitCodeFor(boards);
}

std::string VerdictText(int exit_code) {
  switch (exit_code) {
    case kExitPassed:
      return "passed";
    case kExitPerFailed:
      return "FAILED (PER above the limit)";
    case kExitPort:
      return "FAILED (a port could not be used)";
    case kExitNoReply:
      return "FAILED (no reply)";
    case kExitRejected:
      return "FAILED (rejected)";
    case kExitRecordFailed:
      return "FAILED (a record could not be written)";
    default:
      // A run ended by a signal has kExitSignalBase plus the signal's number as its code;
      // subtracting the base gives the number back. The named codes are matched first.
      if (exit_code > kExitSignalBase) {
        return "INCOMPLETE (" + StoppedReason(exit_code - kExitSignalBase) + ")";
      }
      return "exit code " + std::to_string(exit_code);
  }
}

std::string StepOutline(const SweepPlan& plan) {
  const std::size_t n = plan.channels.size();
  return DirectionName(plan.direction) + ", " + std::string(PhyName(plan.settings.phy)) + ", " +
         std::to_string(n) + (n == 1 ? " channel" : " channels") + " of " + DwellText(plan.dwell);
}

std::string PlanSummaryText(const PlanReport& report) {
  std::string text;
  const std::string count = std::to_string(report.steps.size());
  Tally total;
  // Collected apart from the tables, because the verdict lines are printed together below the
  // plan's own verdict.
  std::string verdicts;
  for (std::size_t i = 0; i < report.steps.size(); ++i) {
    const PlanStepReport& step = report.steps[i];
    const std::string heading = "step " + std::to_string(i + 1) + " of " + count + " \"" +
                                step.name + "\" (" + StepOutline(step.run.plan) + ")";
    const Tally tally = TallyOf(step.run);
    total += tally;
    text += heading + "\n" + BoardTables(step.run) + "  " + TallyText(tally) + "\n\n";
    verdicts += "  step " + std::to_string(i + 1) + " \"" + step.name +
                "\": " + VerdictText(step.run.exit_code) + "\n";
  }
  const std::string incomplete =
      report.incomplete.empty() ? "" : "\nincomplete: " + report.incomplete;
  return text + "plan" + (report.name.empty() ? "" : " \"" + report.name + "\"") + ": " +
         VerdictText(report.exit_code) + "\n" + verdicts + "  " + TallyText(total) + incomplete +
         "\nexit code " + std::to_string(report.exit_code) + "\n";
}

std::string PlanCsvReport(const PlanReport& report) {
  // How each step was made stays in the comment lines a reader skips, each naming its step,
  // all before the one header.
  std::string comments = "# plan: " + report.name + kCsvLineEnd + "# plan_file: " + report.file +
                         kCsvLineEnd + "# plan_exit_code: " + std::to_string(report.exit_code) +
                         kCsvLineEnd;
  std::string header;
  std::string rows;
  for (std::size_t i = 0; i < report.steps.size(); ++i) {
    const std::string step_csv = CsvReport(report.steps[i].run);
    const std::string number = std::to_string(i + 1);
    // CsvField is applied to the name because a comma in it would otherwise shift the columns;
    // step 2 named Coded puts "2,Coded," before each row.
    const std::string prefix = number + "," + CsvField(report.steps[i].name) + ",";
    bool header_seen = false;
    // Splits the step's CSV at its line ends. A last line without one runs to the end of the text,
    // and the position then lands past the end, which stops the loop.
    for (std::size_t at = 0; at < step_csv.size();) {
      std::size_t end = step_csv.find(kCsvLineEnd, at);
      if (end == std::string::npos) end = step_csv.size();
      const std::string line = step_csv.substr(at, end - at);
      at = end + std::string_view(kCsvLineEnd).size();
      if (line.starts_with(kCsvComment)) {
        // The marker is cut off and put back in front of the step, so "# x" from step 2 becomes "#
        // step 2 x".
        comments += kCsvComment + std::string("step ") + number + " " +
                    line.substr(std::string_view(kCsvComment).size()) + kCsvLineEnd;
      } else if (!header_seen) {
        header_seen = true;
        // Each step overwrites this, so one header remains for all rows; that holds together only
        // while CsvReport gives every run the same columns.
        header = "step,step_name," + line + kCsvLineEnd;
      } else {
        rows += prefix + line + kCsvLineEnd;
      }
    }
  }
  return comments + header + rows;
}

}  // namespace sweep
