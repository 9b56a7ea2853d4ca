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
  SimProcess board({"--packets-per-channel", "19:1234,5:40000", "--record", record,
                    "--lifetime-s", "60"});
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
    EXPECT_EQ(got[i].substr(0, 9), std::string(expected[i][0]) + " " + expected[i][1])
        << got[i];
  }
  // The HCI commands the board got, after the knock's Reset(s): Reset, LE Receiver Test
  // ch 19, LE Test End, Reset, LE Transmitter Test ch 0 37 bytes 0x02, LE Test End, ...
  const std::vector<std::vector<std::uint8_t>> frames = test::CommandFrames(test::ReadText(record));
  ASSERT_GE(frames.size(), 9u);
  const std::vector<std::vector<std::uint8_t>> tail(frames.end() - 9, frames.end());
  const std::vector<std::vector<std::uint8_t>> want{
      {0x01, 0x03, 0x0C, 0x00},       {0x01, 0x1D, 0x20, 0x01, 0x13},
      {0x01, 0x1F, 0x20, 0x00},       {0x01, 0x03, 0x0C, 0x00},
      {0x01, 0x1E, 0x20, 0x03, 0x00, 0x25, 0x02},
      {0x01, 0x1F, 0x20, 0x00},       {0x01, 0x03, 0x0C, 0x00},
      {0x01, 0x1D, 0x20, 0x01, 0x05}, {0x01, 0x1F, 0x20, 0x00}};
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
  test::RunnerProcess bridge({"bridge", "--tester", tester.PortPath(), "--dut", board.PortPath(),
                              "--log", words});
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
  test::RunnerProcess bridge({"bridge", "--tester", tester.PortPath(), "--dut", board.PortPath(),
                              "--timeout", "300ms"});
  const std::vector<std::string> got = TesterLog(tester_log, 4);
  EXPECT_TRUE(bridge.WaitForError("the board stopped answering: no reply to LE Test End within "
                                  "300 ms",
                                  5s));
  bridge.Signal(SIGTERM);
  const test::RunOutput end = bridge.Finish(10s);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[2].substr(0, 9), "C000 0001");
  EXPECT_EQ(got[3].substr(0, 9), "0000 0000");  // served again after the silence
  EXPECT_TRUE(Contains(end.err, "the board answers again")) << end.err;
}

}  // namespace
}  // namespace runner
