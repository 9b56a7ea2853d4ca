// The command line as a script writes it: every option either changes the run or is refused
// with the option and the command named; times are read exactly as the help describes them.

#include "sweep/cli.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <string>
#include <vector>

namespace sweep {
namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

CommandLine Parse(const std::vector<std::string>& words) {
  QStringList arguments{"ble-rf-run"};
  for (const std::string& w : words) arguments << QString::fromStdString(w);
  arguments << "--port"
            << "/dev/ttyUSB0";
  return ParseCommandLine(arguments, "0.0");
}

struct OptionCase {
  std::vector<std::string> words;
  // Empty: taken. Else each text must be in the refusal.
  std::vector<std::string> refusal;
};

// Each refused row has a taken neighbour that shows where the line runs.
TEST(CommandLine, AnOptionThatWouldChangeNothingIsAUsageError) {
  const OptionCase cases[] = {
      // A transmitter counts nothing.
      {{"tx", "--channel", "1", "--expected", "5"}, {"--expected", "tx"}},
      {{"tx", "--channel", "1", "--per-limit", "1"}, {"--per-limit", "tx"}},
      // The lab's fields go into a report only, for a plan as for a sweep.
      {{"plan", "p.json", "--dut", "DUT-7"}, {"--dut", "plan without --report"}},
      {{"plan", "p.json", "--operator", "K. Lee", "--report", "p.json.html"}, {}},
      {{"sweep", "--direction", "tx", "--expected", "5"}, {"--expected", "tx sweep"}},
      {{"sweep", "--direction", "tx", "--expected", "5", "--per-limit", "1"},
       {"--expected", "tx sweep"}},
      {{"sweep", "--direction", "tx", "--packet-interval-us", "500"},
       {"--packet-interval-us", "tx sweep"}},
      {{"sweep", "--direction", "rx", "--expected", "5", "--per-limit", "1"}, {}},
      {{"tx", "--channel", "1", "--dwell", "1s", "--packet-interval-us", "500"},
       {"--packet-interval-us", "tx"}},
      // No time to count in.
      {{"rx", "--channel", "1", "--dwell", "0", "--expected", "auto"},
       {"--expected", "rx", "--dwell 0"}},
      {{"sweep", "--dwell", "0", "--expected", "1600", "--per-limit", "5"},
       {"--expected", "sweep", "--dwell 0"}},
      {{"sweep", "--dwell", "0"}, {}},
      {{"rx", "--channel", "1", "--dwell", "0.5s", "--expected", "auto"}, {}},
      // Without a dwell the test is left running: nothing to count or report.
      {{"rx", "--channel", "1", "--expected", "1600"}, {"--expected", "rx"}},
      {{"rx", "--channel", "1", "--report", "run.json"}, {"--report", "rx"}},
      {{"tx", "--channel", "1", "-q"}, {"--quiet", "tx"}},
      // 2-wire: no BD_ADDR, no HCI frames, no btsnoop, and only what a word can carry.
      {{"addr", "--protocol", "2wire"}, {"addr is HCI only"}},
      {{"send", "01 03 0C 00", "--protocol", "auto"}, {"send is HCI only"}},
      {{"end", "--protocol", "2wire", "--capture", "c.btsnoop"}, {"--capture", "use --report"}},
      {{"end", "--protocol", "hci", "--capture", "c.btsnoop"}, {}},
      {{"tx", "--channel", "1", "--protocol", "2wire", "--payload", "prbs15"},
       {"over 2-wire", "Packet_Payload 3"}},
      {{"tx", "--channel", "1", "--protocol", "2wire", "--payload", "11111111"}, {}},
      {{"rx", "--channel", "1", "--protocol", "h4"}, {"--protocol takes hci, 2wire or auto"}},
      {{"tx", "--channel", "1", "--dwell", "1s", "-q"}, {}},
      // Fields a command does not carry.
      {{"rx", "--channel", "1", "--payload", "prbs15"}, {"--payload", "rx"}},
      {{"sweep", "--tx-port", "/dev/ttyUSB1", "--payload", "prbs15"}, {}},
      {{"rx", "--channel", "1", "--length", "100", "--packet-interval-us", "625"},
       {"--length", "rx"}},
      {{"tx", "--channel", "1", "--hci-version", "3", "--cte-type", "aod1"},
       {"--cte-type", "tx", "--cte-length"}},
      {{"sweep", "--direction", "tx", "--hci-version", "3", "--cte-length", "2", "--cte-type",
        "aod1", "--antennas", "0,1", "--slots", "2"},
       {"--slots", "tx sweep"}},
      {{"rx", "--channel", "1", "--hci-version", "3", "--cte-length", "2", "--cte-type", "aod2",
        "--slots", "2"},
       {"--slots", "rx", "aod"}},
      {{"rx", "--channel", "1", "--hci-version", "3", "--cte-length", "2", "--slots", "2",
        "--antennas", "0,1"},
       {}},
      // Words for the report need a report.
      {{"sweep", "--dut", "board 7"}, {"--dut", "sweep", "--report"}},
      {{"sweep", "--operator", "Ann"}, {"--operator", "sweep", "--report"}},
      // Options of other commands.
      {{"reset", "--channels", "3"}, {"reset", "--channels"}},
      {{"addr", "-q"}, {"addr", "-q"}},
      {{"rx", "--channel", "1", "--dwell", "1s", "--stop-on-error"}, {"rx", "--stop-on-error"}},
      {{"end", "--report", "end.json"}, {"end", "--report"}},
  };
  for (const OptionCase& c : cases) {
    const CommandLine line = Parse(c.words);
    std::string words;
    for (const std::string& w : c.words) words += w + " ";
    if (c.refusal.empty()) {
      EXPECT_TRUE(line.request.has_value()) << words << "refused: " << line.text;
      continue;
    }
    EXPECT_FALSE(line.request.has_value()) << words << "was taken";
    EXPECT_EQ(line.exit_code, kExitUsage) << words;
    for (const std::string& part : c.refusal) {
      EXPECT_TRUE(Contains(line.text, part)) << words << "-> " << line.text;
    }
  }
}

struct DwellCase {
  const char* text;
  long long milliseconds;  // -1: refused
};

TEST(CommandLine, DwellTakesDecimalsWithAUnitAndNothingElse) {
  const DwellCase cases[] = {
      {"0.5s", 500},
      {"1.5s", 1500},
      {"250ms", 250},
      {"2m", 120'000},
      {"2min", 120'000},
      {"0", 0},
      {"41s", 41'000},
      {"0.001s", 1},
      {"1.25m", 75'000},
      {"24m", 1'440'000},
      {"1440m", 86'400'000},
      {"1", -1},
      {"0.5", -1},
      {"250", -1},
      {"1.2345s", -1},  // finer than 1 ms
      {"0.5ms", -1},
      {".5s", -1},
      {"1.s", -1},
      {"-1s", -1},
      {"1e3ms", -1},
      {"1441m", -1},
      {"2h", -1},
      {"s", -1},
      {"0x10s", -1},
      {"1,5s", -1},
  };
  for (const DwellCase& c : cases) {
    const CommandLine line = Parse({"sweep", "--dwell", c.text});
    if (c.milliseconds < 0) {
      EXPECT_FALSE(line.request) << c.text;
      EXPECT_TRUE(Contains(line.text, "--dwell")) << c.text << ": " << line.text;
      EXPECT_TRUE(Contains(line.text, std::string("'") + c.text + "'")) << line.text;
    } else {
      ASSERT_TRUE(line.request) << c.text << ": " << line.text;
      EXPECT_EQ(line.request->plan.dwell.count(), c.milliseconds) << c.text;
    }
  }
  // The timeout is a time like any other, and must leave time for a reply.
  EXPECT_EQ(Parse({"reset", "--timeout", "0.3s"}).request->plan.reply_timeout.count(), 300);
  EXPECT_FALSE(Parse({"reset", "--timeout", "2"}).request);
}

TEST(CommandLine, HelpDescribesTheTimesItTakesAndTheRecordExitCode) {
  QStringList arguments{"ble-rf-run", "rx", "--help"};
  const CommandLine help = ParseCommandLine(arguments, "0.0");
  EXPECT_EQ(help.exit_code, kExitPassed);
  for (const char* part :
       {"250ms", "1.5s", "2m", "6  a report or capture could not be written", "3, 4, 5, 6, 1"}) {
    EXPECT_TRUE(Contains(help.text, part)) << part << "\n" << help.text;
  }
}

TEST(CommandLine, EveryReportIsKeptInItsOrder) {
  const CommandLine line = Parse(
      {"sweep", "--report", "/tmp/a.json", "--report", "/tmp/a.csv", "--report", "/tmp/a.html"});
  ASSERT_TRUE(line.request) << line.text;
  EXPECT_EQ(line.request->report_paths,
            (std::vector<std::string>{"/tmp/a.json", "/tmp/a.csv", "/tmp/a.html"}));
  EXPECT_TRUE(Contains(Parse({"sweep", "--report", "/tmp/a.json", "--report", "/tmp/a.txt"}).text,
                       "'/tmp/a.txt'"));
}

}  // namespace
}  // namespace sweep
