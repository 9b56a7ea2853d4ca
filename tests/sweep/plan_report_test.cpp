// A plan's report from known step results: the verdict over the steps, the CSV with each row's
// step, the summary and the page.

#include "sweep/plan_report.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sweep {
namespace {

// Makes a step whose verdict is dictated rather than measured. Channels are numbered 0 upwards,
// one for each outcome, and each port gets the same list. The figures stay at 1600 of 1600 with
// PER 0 even for a rejected channel, so only the outcome can make a step fail.
PlanStepReport KnownStep(std::string name, std::vector<ChannelOutcome> outcomes,
                         std::vector<std::string> ports = {"/dev/pts/7"}) {
  PlanStepReport step{.name = std::move(name), .run = {}};
  step.run.command = "plan";
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    step.run.plan.channels.push_back(static_cast<int>(i));
  }
  step.run.plan.expected = 1600;
  for (const std::string& port : ports) {
    BoardResult board{.port = port, .address = "00:1B:DC:47:30:01"};
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
      board.channels.push_back(ChannelResult{.channel = static_cast<int>(i),
                                             .received = 1600,
                                             .expected = 1600,
                                             .per = 0.0F,
                                             .success = 100.0F,
                                             .outcome = outcomes[i]});
    }
    step.run.boards.push_back(board);
  }
  // Derived from the boards, so it has to follow the loop that fills them.
  step.run.exit_code = ExitCodeFor(step.run.boards);
  return step;
}

// The tests rely on the order of the steps as well as their content: index 1 holds the one
// rejected channel and index 2 the measured one. The comma in the first name and the angle
// brackets in the second are there for CSV quoting and HTML escaping.
PlanReport KnownPlan() {
  PlanReport report;
  report.name = "lab plan";
  report.file = "plan.json";
  report.tool_version = "9.9";
  report.steps.push_back(
      KnownStep("1M, PRBS9", {ChannelOutcome::kPassed, ChannelOutcome::kPassed}));
  report.steps.push_back(KnownStep("<2M>", {ChannelOutcome::kPassed, ChannelOutcome::kRejected}));
  report.steps.push_back(KnownStep("tx", {ChannelOutcome::kMeasured}));
  report.exit_code = PlanExitCode(report.steps);
  return report;
}

TEST(PlanReport, TheMostSeriousStepDecidesAndAPortLostInAnyStepWins) {
  PlanReport report = KnownPlan();
  EXPECT_EQ(PlanExitCode(report.steps), kExitRejected);
  // The step's stored exit_code is left as it was, so the new verdict has to come from the board's
  // port error. It outranks the rejection in the step before.
  report.steps[2].run.boards[0].port_error = "Specified device not found";
  EXPECT_EQ(PlanExitCode(report.steps), kExitPort);
  EXPECT_EQ(PlanExitCode({KnownStep("a", {ChannelOutcome::kMeasured})}), kExitPassed);
}

TEST(PlanReport, CsvPutsTheStepBeforeEachRowAndQuotesItsName) {
  const std::string csv = PlanCsvReport(KnownPlan());
  // How the plan and each step were made come first as comments, then one header and the five
  // channels of the three steps.
  std::vector<std::string> comments;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < csv.size();) {
    const std::size_t end = csv.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
    const std::string line = csv.substr(at, end - at);
    (line.starts_with("# ") ? comments : lines).push_back(line);
    // The first line without "# " is the header, and from then on lines is not empty, so a later
    // comment gives true against false and fails.
    EXPECT_TRUE(line.starts_with("# ") == lines.empty()) << "a comment after the header: " << line;
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 6U) << csv;
  EXPECT_TRUE(lines[0].starts_with(
      "step,step_name,port,tx_port,address,direction,phy,channel,mhz,segment_packets,"))
      << lines[0];
  // The row for channel 1, at 2402 + 2 * 1 = 2404 MHz. The empty field after the port is tx_port,
  // which KnownStep never sets.
  EXPECT_TRUE(
      lines[2].starts_with("1,\"1M, PRBS9\",/dev/pts/7,,00:1B:DC:47:30:01,rx,LE 1M,1,2404,"))
      << lines[2];
  EXPECT_TRUE(lines[3].starts_with("2,<2M>,/dev/pts/7,")) << lines[3];
  EXPECT_EQ(comments[0], "# plan: lab plan");
  EXPECT_NE(std::ranges::find(comments, "# step 3 exit_code: 0"), comments.end()) << csv;
  EXPECT_NE(std::ranges::find(comments, "# step 2 exit_code: 5"), comments.end()) << csv;
}

TEST(PlanReport, SummaryGivesEachStepsVerdictAndThePlansTally) {
  const std::string text = PlanSummaryText(KnownPlan());
  // The direction, PHY and duration are the plan's defaults, since KnownStep sets only channels
  // and expected. The step's name has no influence on them.
  EXPECT_NE(text.find("step 2 of 3 \"<2M>\" (rx, LE 1M, 2 channels of 1 s)\n"), std::string::npos)
      << text;
  // The tally counts channels, not steps: two passed in step 1 and one in step 2, plus one
  // rejected and one measured, make the five.
  EXPECT_NE(text.find("plan \"lab plan\": FAILED (rejected)\n"
                      "  step 1 \"1M, PRBS9\": passed\n"
                      "  step 2 \"<2M>\": FAILED (rejected)\n"
                      "  step 3 \"tx\": passed\n"
                      "  passed 3, measured 1, failed 0, no reply 0, rejected 1, not run 0\n"
                      "exit code 5\n"),
            std::string::npos)
      << text;
}

TEST(PlanReport, PageHasTheStepsTableAChartPerBoardAndEscapesNames) {
  PlanReport report = KnownPlan();
  // The replaced step still passes, so the exit code that KnownPlan stored stays right.
  report.steps[0] = KnownStep("1M, PRBS9", {ChannelOutcome::kPassed}, {"/dev/pts/7", "/dev/pts/8"});
  const std::string html = PlanHtmlReport(report);
  EXPECT_NE(html.find("Not passed: FAILED (rejected), exit code 5"), std::string::npos);
  EXPECT_NE(html.find("<table class=\"steps\">"), std::string::npos);
  EXPECT_NE(html.find("<h2>Step 2: &lt;2M&gt; &#x2014; FAILED (rejected)</h2>"), std::string::npos);
  EXPECT_EQ(html.find("<2M>"), std::string::npos);
  std::size_t charts = 0;
  // Searching on from at + 1 keeps the same tag from being found again.
  for (std::size_t at = html.find("<svg"); at != std::string::npos;
       at = html.find("<svg", at + 1)) {
    ++charts;
  }
  EXPECT_EQ(charts, 4U);  // two boards in step 1, one each in steps 2 and 3
  EXPECT_NE(html.find("<h3>Board on /dev/pts/8 (BD_ADDR 00:1B:DC:47:30:01)</h3>"),
            std::string::npos);
}

}  // namespace
}  // namespace sweep
