// The bridge between a simulated 2-wire tester and a simulated HCI board, both real
// programs on pseudo terminals: the tester's log shows the events it got, the board's record
// the HCI commands it was sent.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runner_process.h"
#include "sim_process.h"

namespace runner {
namespace {

using sim::test::SimProcess;
using namespace std::chrono_literals;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Waits (bounded) until the tester has logged `count` lines: the tester exits when done.
std::vector<std::string> TesterLog(const std::string& path, std::size_t count) {
  const auto until = std::chrono::steady_clock::now() + 15s;
  std::vector<std::string> lines;
  while (std::chrono::steady_clock::now() < until) {
    lines = Lines(test::ReadText(path));
    if (lines.size() >= count) break;
    std::this_thread::sleep_for(50ms);
  }
  return lines;
}

struct BridgeFixture : testing::Test {
  std::string Temp(const std::string& name) {
    const std::string path =
        ::testing::TempDir() + "bridge_" + std::to_string(::getpid()) + "_" + name;
    paths.push_back(path);
    return path;
  }
  void TearDown() override {
    for (const std::string& p : paths) std::remove(p.c_str());
  }
  std::vector<std::string> paths;
};

// A receiver cycle on channel 19 (the board counts 1234 = 0x04D2), a transmitter cycle
// (37 bytes of 10101010, a count of 0), and a second receiver cycle that needs the count
// saturated: the board's 40000 does not fit 15 bits and is reported as 32767, not wrapped.
TEST_F(BridgeFixture, FullReceiverAndTransmitterCycles) {
  const std::string tester_log = Temp("tester.log");
  const std::string record = Temp("board.bin");
  const std::string capture = Temp("hci.btsnoop");
  const std::string words = Temp("words.log");
  SimProcess board(
      {"--packets-per-channel", "19:1234,5:40000", "--record", record, "--lifetime-s", "60"});
  SimProcess tester({"--play-tester",
                     "0000,5300,wait:300,C000,0000,8096,wait:200,C000,0000,4500,wait:100,C000",
                     "--tester-log", tester_log, "--tester-wait-ms", "1000", "--lifetime-s", "60"});
  ASSERT_FALSE(board.PortPath().empty());
  ASSERT_FALSE(tester.PortPath().empty());
  test::RunnerProcess bridge({"bridge", "--tester", tester.PortPath(), "--dut", board.PortPath(),
                              "--capture", capture, "--log", words});
  const std::vector<std::string> got = TesterLog(tester_log, 9);
  bridge.Signal(SIGINT);
  const test::RunOutput end = bridge.Finish(10s);
  EXPECT_EQ(end.exit_code, 0) << end.err;
  ASSERT_EQ(got.size(), 9u) << test::ReadText(tester_log);
  // command, event: LE_Test_Status success 0000; LE_Packet_Report 8000 | count
  const char* expected[][2] = {{"0000", "0000"}, {"5300", "0000"}, {"C000", "84D2"},
                               {"0000", "0000"}, {"8096", "0000"}, {"C000", "8000"},
                               {"0000", "0000"}, {"4500", "0000"}, {"C000", "FFFF"}};
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(got[i].substr(0, 9), std::string(expected[i][0]) + " " + expected[i][1]) << got[i];
  }
  // The HCI commands the board got, after the knock's Reset(s): Reset, LE Receiver Test
  // ch 19, LE Test End, Reset, LE Transmitter Test ch 0 37 bytes 0x02, LE Test End, ...
  const std::vector<std::vector<std::uint8_t>> frames = test::CommandFrames(test::ReadText(record));
  ASSERT_GE(frames.size(), 9u);
  const std::vector<std::vector<std::uint8_t>> tail(frames.end() - 9, frames.end());
  const std::vector<std::vector<std::uint8_t>> want{{0x01, 0x03, 0x0C, 0x00},
                                                    {0x01, 0x1D, 0x20, 0x01, 0x13},
                                                    {0x01, 0x1F, 0x20, 0x00},
                                                    {0x01, 0x03, 0x0C, 0x00},
                                                    {0x01, 0x1E, 0x20, 0x03, 0x00, 0x25, 0x02},
                                                    {0x01, 0x1F, 0x20, 0x00},
                                                    {0x01, 0x03, 0x0C, 0x00},
                                                    {0x01, 0x1D, 0x20, 0x01, 0x05},
                                                    {0x01, 0x1F, 0x20, 0x00}};
  EXPECT_EQ(tail, want);
  // Both sides recorded: the btsnoop capture holds each HCI command and its reply, the
  // word log each word with its time.
  EXPECT_GE(test::ReadCapture(capture).size(), 18u);
  const std::string log = test::ReadText(words);
  EXPECT_TRUE(Contains(log, "> 5300 LE_Receiver_Test ch 19")) << log;
  EXPECT_TRUE(Contains(log, "< 84D2 LE_Packet_Report 1234 packets after ")) << log;
}

// A tester that restarts in the middle of a receiver test: one byte of a command, then
// nothing for 100 ms, then its reset and a new test. The stale byte is dropped (the 5 ms
// rule), the reset reaches the board as HCI Reset, and the new test counts as before.
TEST_F(BridgeFixture, SurvivesTheTesterRestarting) {
  const std::string tester_log = Temp("tester_restart.log");
  const std::string words = Temp("words_restart.log");
  SimProcess board({"--packets-per-channel", "19:1234", "--lifetime-s", "60"});
  SimProcess tester({"--play-tester", "0000,5300,wait:100,byte:C0,wait:100,0000,5300,wait:100,C000",
                     "--tester-log", tester_log, "--lifetime-s", "60"});
  test::RunnerProcess bridge(
      {"bridge", "--tester", tester.PortPath(), "--dut", board.PortPath(), "--log", words});
  const std::vector<std::string> got = TesterLog(tester_log, 5);
  bridge.Signal(SIGINT);
  const test::RunOutput end = bridge.Finish(10s);
  EXPECT_EQ(end.exit_code, 0) << end.err;
  ASSERT_EQ(got.size(), 5u) << test::ReadText(tester_log);
  const char* expected[] = {"0000 0000", "5300 0000", "0000 0000", "5300 0000", "C000 84D2"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(got[i].substr(0, 9), expected[i]) << got[i];
  EXPECT_TRUE(Contains(test::ReadText(words), "half a command dropped")) << test::ReadText(words);
}

// A board that stops answering mid-run: the tester gets ST = 1 for the command, the bridge
// says so once, and keeps serving.
TEST_F(BridgeFixture, SaysWhenTheBoardStopsAnswering) {
  const std::string tester_log = Temp("tester_mute.log");
  SimProcess board({"--mute", "0x201F", "--lifetime-s", "60"});
  SimProcess tester({"--play-tester", "0000,4000,C000,0000", "--tester-log", tester_log,
                     "--tester-wait-ms", "2000", "--lifetime-s", "60"});
  test::RunnerProcess bridge(
      {"bridge", "--tester", tester.PortPath(), "--dut", board.PortPath(), "--timeout", "300ms"});
  const std::vector<std::string> got = TesterLog(tester_log, 4);
  EXPECT_TRUE(
      bridge.WaitForError("the board stopped answering: no reply to LE Test End within "
                          "300 ms",
                          5s));
  bridge.Signal(SIGTERM);
  const test::RunOutput end = bridge.Finish(10s);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[2].substr(0, 9), "C000 0001");
  EXPECT_EQ(got[3].substr(0, 9), "0000 0000");  // served again after the silence
  EXPECT_TRUE(Contains(end.err, "the board answers again")) << end.err;
}

// The tester's reads and the power control over a board that answers them and one that
// refuses them. Whatever the bridge already knows is answered from memory, well inside the
// Core's event deadline; each read is asked of the board once.
struct ReadsCase {
  const char* name;
  std::vector<std::string> board;
  const char* script;
  std::vector<std::string> events;  // "word event", as the tester logged them
  std::size_t reads;                // HCI reads the board was sent
  std::vector<std::uint8_t> transmitter_frame;
};

class BridgeReads : public BridgeFixture, public testing::WithParamInterface<ReadsCase> {};

TEST_P(BridgeReads, FeaturesMaximaAndPowerComeFromTheBoard) {
  const ReadsCase& c = GetParam();
  const std::string tester_log = Temp(std::string(c.name) + "_tester.log");
  const std::string record = Temp(std::string(c.name) + "_board.bin");
  std::vector<std::string> board_args = c.board;
  for (const char* a : {"--record", record.c_str(), "--lifetime-s", "60"}) board_args.push_back(a);
  SimProcess board(board_args);
  SimProcess tester({"--play-tester", c.script, "--tester-log", tester_log, "--lifetime-s", "60"});
  ASSERT_FALSE(board.PortPath().empty());
  ASSERT_FALSE(tester.PortPath().empty());
  test::RunnerProcess bridge({"bridge", "--tester", tester.PortPath(), "--dut", board.PortPath()});
  const std::vector<std::string> got = TesterLog(tester_log, c.events.size());
  bridge.Signal(SIGINT);
  const test::RunOutput end = bridge.Finish(10s);
  EXPECT_EQ(end.exit_code, 0) << end.err;
  ASSERT_EQ(got.size(), c.events.size()) << test::ReadText(tester_log);
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].substr(0, 9), c.events[i]) << got[i];
  }
  // The HCI reads (opcodes 0x2003, 0x202F, 0x204B, 0x2058) the board was sent.
  std::size_t reads = 0;
  std::vector<std::uint8_t> transmitter;
  for (const auto& frame : test::CommandFrames(test::ReadText(record))) {
    if (frame.size() < 3) continue;
    const unsigned opcode = frame[1] | (frame[2] << 8);
    if (opcode == 0x2003 || opcode == 0x202F || opcode == 0x204B || opcode == 0x2058) ++reads;
    if (opcode == 0x201E || opcode == 0x2050 || opcode == 0x207B) transmitter = frame;
  }
  EXPECT_EQ(reads, c.reads);
  EXPECT_EQ(transmitter, c.transmitter_frame);
}

INSTANTIATE_TEST_SUITE_P(
    Board, BridgeReads,
    testing::Values(
        // The simulated board: length extension, 2M, stable index, Coded, CTE both ways,
        // antenna switching, all three 1 us rates (Response 0x1FF, event 0x03FE); 17040 us
        // (event 0x4290); CTE up to 20 x 8 us (0x0028); -20..+8 dBm, so -10 is set as asked
        // (0x01EC) and the maximum is 8 dBm at maximum (0x0410). The transmitter test is v4
        // with -10 dBm (F6).
        ReadsCase{"answering",
                  {},
                  "0000,0400,0400,0504,050C,0510,09F6,8096,wait:100,C000,097F",
                  {"0000 0000", "0400 03FE", "0400 03FE", "0504 4290", "050C 4290", "0510 0028",
                   "09F6 01EC", "8096 0000", "C000 8000", "097F 0410"},
                  4,
                  {0x01, 0x7B, 0x20, 0x08, 0x00, 0x25, 0x02, 0x01, 0x00, 0x00, 0x00, 0xF6}},
        // A board that knows none of the reads: ST = 1 for each, asked again each time, and
        // the transmitter test goes out as v1 without a power.
        ReadsCase{"refusing",
                  {"--reject", "0x2003:0x01", "--reject", "0x202F:0x01", "--reject", "0x204B:0x01",
                   "--reject", "0x2058:0x01"},
                  "0000,0400,0400,0500,0510,09F6,8096,wait:100,C000",
                  {"0000 0000", "0400 0001", "0400 0001", "0500 0001", "0510 0001", "09F6 0001",
                   "8096 0000", "C000 8000"},
                  5,
                  {0x01, 0x1E, 0x20, 0x03, 0x00, 0x25, 0x02}},
        // A constant tone extension (AoD 1 us, 20 x 8 us) with four antennas there and back:
        // held, and sent with the transmitter test as v3, Antenna_IDs 0,1,2,3,2,1.
        ReadsCase{"cte_held",
                  {},
                  "0000,0654,0884,8096,wait:100,C000",
                  {"0000 0000", "0654 0000", "0884 0000", "8096 0000", "C000 8000"},
                  0,
                  {0x01, 0x50, 0x20, 0x0D, 0x00, 0x25, 0x02, 0x01, 0x14, 0x01, 0x06, 0x00, 0x01,
                   0x02, 0x03, 0x02, 0x01}}),
    [](const auto& i) { return std::string(i.param.name); });

// The answers from memory come within the Core's event deadline as the tester sees them.
TEST_F(BridgeFixture, AnswersFromMemoryComeWithinTheEventDeadline) {
  const std::string tester_log = Temp("deadline_tester.log");
  SimProcess board({"--lifetime-s", "60"});
  SimProcess tester({"--play-tester", "0000,0400,0400,0504,0504,0208,0304,010C", "--tester-log",
                     tester_log, "--lifetime-s", "60"});
  test::RunnerProcess bridge({"bridge", "--tester", tester.PortPath(), "--dut", board.PortPath()});
  const std::vector<std::string> got = TesterLog(tester_log, 8);
  bridge.Signal(SIGINT);
  bridge.Finish(10s);
  ASSERT_EQ(got.size(), 8u) << test::ReadText(tester_log);
  for (const std::size_t i : {2u, 4u, 5u, 6u, 7u}) {
    const double ms = std::stod(got[i].substr(10));
    EXPECT_LT(ms, 50.0) << got[i];
  }
}

}  // namespace
}  // namespace runner
