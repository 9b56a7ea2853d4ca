// The real runner against simulated 2-wire boards on pseudo terminals: the same sweeps as
// over HCI, the 15-bit count split and summed, and the board check finding each board.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "integration/pty_peer.h"
#include "runner_process.h"
#include "sim_process.h"
#include "simulated_boards.h"

namespace runner {
namespace {

using sim::test::SimProcess;
using test::ReadText;
using test::RunOutput;
using test::RunRunner;
using Args = std::vector<std::string>;
using namespace std::chrono_literals;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class TwoWireRunner : public test::SimulatedBoards {};

QJsonArray Channels(const QJsonObject& report) {
  return report["boards"].toArray()[0].toObject()["channels"].toArray();
}

// The counts the board reports per channel give exact PER figures, as over HCI; each start
// is LE_Test_Setup Reset and the receiver word, each end LE_Test_End.
TEST_F(TwoWireRunner, LowMidHighReceiverSweepGivesExactPer) {
  const std::string port = StartBoard(
      {"--protocol", "2wire", "--baud", "19200", "--packets-per-channel", "0:1500,19:1490,39:0"});
  const std::string report = TempPath("sweep.json");
  const RunOutput run = RunRunner({"sweep", "--port", port, "--protocol", "2wire", "--baud",
                                   "19200", "--channels", "low,mid,high", "--dwell", "200ms",
                                   "--expected", "1500", "--per-limit", "10", "--report", report});
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  const QJsonArray channels = Channels(ReadJson(report));
  ASSERT_EQ(channels.size(), 3);
  const struct {
    int channel, received;
    const char* per;
    const char* outcome;
    const char* start;  // LE_Test_Setup Reset, then 01b, the channel in bits 13-8
  } expected[] = {{0, 1500, "0.00%", "passed", "00 00 40 00"},
                  {19, 1490, "0.67%", "passed", "00 00 53 00"},
                  {39, 0, "100.00%", "per-failed", "00 00 67 00"}};
  for (int i = 0; i < 3; ++i) {
    const QJsonObject c = channels[i].toObject();
    EXPECT_EQ(c["channel"].toInt(), expected[i].channel);
    EXPECT_EQ(c["packets_received"].toInt(), expected[i].received);
    EXPECT_EQ(c["per_text"].toString().toStdString(), expected[i].per);
    EXPECT_EQ(c["outcome"].toString().toStdString(), expected[i].outcome);
  }
  // The steps of each channel: Test End first, the start, Test End with the count.
  for (int i = 0; i < 3; ++i) {
    const QJsonArray steps = channels[i].toObject()["steps"].toArray();
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps[0]["sent"].toString().toStdString(), "C0 00");
    EXPECT_EQ(steps[1]["sent"].toString().toStdString(), expected[i].start);
    EXPECT_EQ(steps[2]["sent"].toString().toStdString(), "C0 00");
  }
}

// One packet every 10 us for 1 s is 100,000 packets, 80,000 heard: far past the 15-bit
// count. The dwell is cut so that no segment reaches 32767, and the counts are summed.
TEST_F(TwoWireRunner, ADwellPastTheFifteenBitCountIsSplitAndSummed) {
  const std::string port =
      StartBoard({"--protocol", "2wire", "--rx-interval-us", "10", "--rx-loss", "20"});
  const std::string report = TempPath("split.json");
  const RunOutput run =
      RunRunner({"rx", "--port", port, "--protocol", "2wire", "--channel", "mid", "--dwell", "1s",
                 "--packet-interval-us", "10", "--expected", "auto", "--report", report});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_TRUE(Contains(run.err, "split into 4 segments")) << run.err;
  EXPECT_TRUE(Contains(run.err, "the 15-bit count would wrap")) << run.err;
  const QJsonObject channel = Channels(ReadJson(report))[0].toObject();
  const QJsonArray segments = channel["segments"].toArray();
  ASSERT_EQ(segments.size(), 4);
  int received = 0;
  for (const QJsonValue& segment : segments) {
    // A quarter of the dwell at 80 % heard: about 20,000, below the wrap at 32768.
    EXPECT_GT(segment["packets"].toInt(), 19'000);
    EXPECT_LT(segment["packets"].toInt(), 32'768);
    received += segment["packets"].toInt();
  }
  EXPECT_EQ(channel["packets_received"].toInt(), received);
  EXPECT_GT(received, 32'767);
  // The loss the board was given, within what the host's view of the windows allows.
  EXPECT_NEAR(channel["per_percent"].toDouble(), 20.0, 1.0) << run.out;
}

// A 2-wire board that goes away in the middle of a dwell (after LE_Test_End, LE_Test_Setup
// Reset and the receiver word): the run ends at once with the port's exit code, the channel
// not finished is marked not run, and the channels after it are not run either.
TEST_F(TwoWireRunner, ABoardThatVanishesMidDwellEndsTheRun) {
  const std::string port = StartBoard(
      {"--protocol", "2wire", "--vanish-after-commands", "3", "--vanish-delay-ms", "100"});
  const std::string report = TempPath("vanish.json");
  const RunOutput run = RunRunner({"sweep", "--port", port, "--protocol", "2wire", "--channels",
                                   "0,19", "--dwell", "2s", "--report", report},
                                  10'000ms);
  EXPECT_EQ(run.exit_code, 3) << run.out << run.err;
  EXPECT_LT(run.took, 2000ms) << "the dwell was waited out";
  const QJsonArray channels = Channels(ReadJson(report));
  ASSERT_EQ(channels.size(), 2);
  EXPECT_EQ(channels[0]["outcome"].toString().toStdString(), "not-run");
  EXPECT_EQ(channels[1]["outcome"].toString().toStdString(), "not-run");
}

// The receiver word of the first channel (the third command: LE_Test_End, LE_Test_Setup
// Reset, LE_Receiver_Test) is answered 300 ms late, past the 200 ms timeout. That channel
// has no reply; its late event is taken while the sweep settles, so it can never pass for
// the next channel's event, and the next channel counts as it should.
TEST_F(TwoWireRunner, ALateEventIsNeverTakenForTheNextCommands) {
  const std::string port = StartBoard(
      {"--protocol", "2wire", "--late-nth", "3:300", "--packets-per-channel", "0:100,19:200"});
  const std::string report = TempPath("late.json");
  const RunOutput run =
      RunRunner({"sweep", "--port", port, "--protocol", "2wire", "--channels", "0,19", "--dwell",
                 "100ms", "--timeout", "200ms", "--expected", "200", "--report", report});
  EXPECT_EQ(run.exit_code, 4) << run.out << run.err;
  const QJsonArray channels = Channels(ReadJson(report));
  ASSERT_EQ(channels.size(), 2);
  EXPECT_EQ(channels[0]["outcome"].toString().toStdString(), "no-reply") << run.out;
  EXPECT_EQ(channels[1]["packets_received"].toInt(), 200) << run.out;
  EXPECT_EQ(channels[1]["per_text"].toString().toStdString(), "0.00%") << run.out;
}

// A 2-wire board's faults read as over HCI, named by the HCI step the engine sent: an event
// that comes late (past the 200 ms timeout) or never, and a step the board refuses with
// ST = 1, named by its own word rather than the HCI status the fold gives it (0x1F).
struct FaultCase {
  const char* name;
  Args board;
  Args run;
  int exit_code;
  const char* reason;   // the first channel's
  int next_received;    // the second channel's count, or -1 for a run of one channel
};

class TwoWireFaults : public TwoWireRunner, public testing::WithParamInterface<FaultCase> {};

TEST_P(TwoWireFaults, ReasonNamesTheStep) {
  const FaultCase& c = GetParam();
  Args board{"--protocol", "2wire", "--packets-per-channel", "0:100,19:200"};
  board.insert(board.end(), c.board.begin(), c.board.end());
  const std::string port = StartBoard(board);
  const std::string report = TempPath(std::string(c.name) + ".json");
  Args run{"--port", port, "--protocol", "2wire", "--timeout", "200ms", "--report", report};
  run.insert(run.begin(), c.run.begin(), c.run.end());
  const RunOutput out = RunRunner(run);
  EXPECT_EQ(out.exit_code, c.exit_code) << out.out << out.err;
  const QJsonArray channels = Channels(ReadJson(report));
  ASSERT_EQ(channels.size(), c.next_received < 0 ? 1 : 2) << out.out;
  EXPECT_EQ(channels[0]["reason"].toString().toStdString(), c.reason) << out.out;
  EXPECT_TRUE(Contains(out.out, c.reason)) << out.out;
  if (c.next_received >= 0) {
    EXPECT_EQ(channels[1]["packets_received"].toInt(), c.next_received) << out.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Board, TwoWireFaults,
    testing::Values(
        // channel 0's receiver word (0x4000) answered 300 ms late: no reply; channel 19 counts
        FaultCase{"late_event",
                  {"--late", "0x4000:300"},
                  {"sweep", "--channels", "0,19", "--dwell", "100ms"},
                  4,
                  "no reply to LE Receiver Test v2 within 200 ms",
                  200},
        // LE_Test_End never answered: the first step of the channel has no reply
        FaultCase{"muted_event",
                  {"--mute", "0xC000"},
                  {"sweep", "--channels", "5", "--dwell", "0"},
                  4,
                  "no reply to LE Test End within 200 ms",
                  -1},
        // a board without a constant tone extension refuses LE_Test_Setup 0x06 (AoD 1 us,
        // 2 x 8 us: 0x42); the receiver word never goes out
        FaultCase{"refused_step",
                  {},
                  {"rx", "--channel", "19", "--dwell", "100ms", "--hci-version", "3",
                   "--cte-length", "2", "--cte-type", "aod1"},
                  5,
                  "LE Receiver Test v3 rejected: the 2-wire board refused LE_Test_Setup "
                  "Constant tone extension 0x42",
                  -1}),
    [](const auto& i) { return std::string(i.param.name); });

// The board check tries each speed from the fastest down and both protocols; it finds each
// simulated board at its own speed within the time it states, and leaves the port there.
struct ProbeCase {
  const char* name;
  Args board;
  const char* says;
  const char* detail;
  const char* baud;
};

class TwoWireProbe : public TwoWireRunner, public testing::WithParamInterface<ProbeCase> {};

TEST_P(TwoWireProbe, FindsTheBoardAndItsSpeed) {
  const ProbeCase& c = GetParam();
  const std::string port = StartBoard(c.board);
  const RunOutput run = RunRunner({"probe", "--port", port});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_TRUE(Contains(run.out, port + ": " + c.says)) << run.out;
  EXPECT_TRUE(Contains(run.out, c.detail)) << run.out;
  // Within the limit it states, with room for opening the port nine times.
  EXPECT_LT(run.took, 3150ms + 2000ms);
  // The port stays at the speed found: the board answers a command sent at it right away.
  const bool two_wire = std::string(c.says).starts_with("2-wire");
  const RunOutput end = RunRunner(
      {"end", "--port", port, "--protocol", two_wire ? "2wire" : "hci", "--baud", c.baud});
  EXPECT_EQ(end.exit_code, 0) << end.out << end.err;
}

INSTANTIATE_TEST_SUITE_P(
    Boards, TwoWireProbe,
    testing::Values(ProbeCase{"hci_115200",
                              {"--baud", "115200", "--bdaddr", "11:22:33:44:55:66"},
                              "HCI board at 115200 baud",
                              "BD_ADDR 11:22:33:44:55:66",
                              "115200"},
                    ProbeCase{"two_wire_19200",
                              {"--protocol", "2wire", "--baud", "19200"},
                              "2-wire board at 19200 baud",
                              "supportedMaxTxOctets: 251\nsupportedMaxTxTime: 17040 us",
                              "19200"},
                    ProbeCase{"two_wire_1000000",
                              {"--protocol", "2wire", "--baud", "1000000"},
                              "2-wire board at 1000000 baud",
                              "supported features: Data Packet Length Extension, LE 2M PHY",
                              "1000000"}),
    [](const auto& i) { return std::string(i.param.name); });

// A port where nothing answers: the message names what was tried, within the stated time.
TEST(TwoWireProbeSilent, SaysWhatWasTried) {
  app::test::PtyPeer peer;
  ASSERT_TRUE(peer.IsOpen());
  peer.MakeLineRaw();
  const RunOutput run = RunRunner({"probe", "--port", peer.Path().toStdString()});
  EXPECT_EQ(run.exit_code, 4) << run.out << run.err;
  EXPECT_TRUE(Contains(run.out, "nothing answered on " + peer.Path().toStdString() +
                                    ": tried HCI Reset (01 03 0C 00, 250 ms each) and the "
                                    "2-wire LE_Test_Setup reset (00 00, 100 ms each) at 1000000, "
                                    "921600, 460800, 230400, 115200, 57600, 38400, 19200, 9600 "
                                    "baud"))
      << run.out;
  EXPECT_GE(run.took, 3150ms);
  EXPECT_LT(run.took, 3150ms + 2000ms);
}

}  // namespace
}  // namespace runner
