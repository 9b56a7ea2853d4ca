// The real runner stopped by a signal, and left by a board that goes away, against
// simulated boards on pseudo terminals: what is left behind on the boards (their last
// command), in the report and the capture, and of the ports' locks.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runner_process.h"
#include "sim_process.h"

namespace runner {
namespace {

using sim::test::SimProcess;
using test::CommandFrames;
using test::ReadCapture;
using test::ReadText;
using test::RunnerProcess;
using test::RunOutput;
using Args = std::vector<std::string>;
using Frames = std::vector<std::vector<std::uint8_t>>;
using std::chrono::milliseconds;

constexpr std::uint16_t kTestEnd = 0x201F;
constexpr std::uint16_t kPacketsPerChannel = 1234;
// Starting a Qt program on a busy machine can take seconds.
constexpr milliseconds kStartLimit{15'000};
constexpr milliseconds kPoll{10};

std::uint16_t Opcode(const std::vector<std::uint8_t>& frame) {
  return static_cast<std::uint16_t>(frame.at(1) | frame.at(2) << 8);
}

std::size_t Count(const Frames& frames, std::uint16_t opcode) {
  std::size_t n = 0;
  for (const auto& frame : frames) n += Opcode(frame) == opcode ? 1 : 0;
  return n;
}

Frames SentIn(const std::string& capture) {
  Frames sent;
  for (const auto& frame : ReadCapture(capture)) {
    if (frame.sent) sent.push_back(frame.bytes);
  }
  return sent;
}

// The lock files naming the device, where a serial port's lock goes (the first of these
// directories that can be written).
QStringList LockFilesFor(const std::string& device) {
  const QString suffix = QLatin1Char('_') + QFileInfo(QString::fromStdString(device)).fileName();
  QStringList files;
  for (const QString& directory :
       {QStringLiteral("/var/lock"), QStringLiteral("/etc/locks"),
        QStringLiteral("/var/spool/locks"), QStringLiteral("/var/spool/uucp"), QDir::tempPath()}) {
    for (const QFileInfo& file :
         QDir(directory).entryInfoList({QStringLiteral("LCK..*")}, QDir::Files)) {
      if (file.fileName().endsWith(suffix)) files << file.absoluteFilePath();
    }
  }
  return files;
}

bool WaitUntil(const std::function<bool()>& done, milliseconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(kPoll);
  return done();
}

QJsonObject ReadJson(const std::string& path) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(ReadText(path))).object();
}

// Boards, records and temporary files of one test, gone with it.
class StopFixture : public testing::Test {
 protected:
  struct Board {
    std::string port;
    std::string record;
  };

  Board StartBoard(Args args) {
    const std::string record = TempPath("board" + std::to_string(sims_.size()) + ".bin");
    args.insert(args.end(), {"--record", record, "--lifetime-s", "60"});
    sims_.push_back(std::make_unique<SimProcess>(args));
    EXPECT_FALSE(sims_.back()->PortPath().empty()) << "the simulated board did not start";
    return {sims_.back()->PortPath(), record};
  }

  std::string TempPath(const std::string& name) {
    const std::string path =
        ::testing::TempDir() + "runner_stop_" + std::to_string(::getpid()) + "_" + name;
    std::remove(path.c_str());
    paths_.push_back(path);
    return path;
  }

  void TearDown() override {
    sims_.clear();
    for (const std::string& path : paths_) std::remove(path.c_str());
  }

  std::vector<std::unique_ptr<SimProcess>> sims_;
  std::vector<std::string> paths_;
};

// --- A signal at each phase of a sweep ------------------------------------------------

enum class Phase {
  kInDwell,         // 3 s into nothing: the stop must not wait the dwell out
  kAwaitingStart,   // the board answers late; the stop comes before the start's reply
  kBetweenChannels  // the stop comes while the last LE Test End of channel 0 is answered
};

enum class Layout {
  kOneBoard,
  kTwoBoards,  // a receiving board and a transmitting board (--tx-port)
  kParallel,   // two boards under test, each on its own thread
};

struct StopCase {
  const char* name;
  Phase phase;
  int signal;
  Layout layout;
};

class SignalStop : public StopFixture, public testing::WithParamInterface<StopCase> {};

TEST_P(SignalStop, EndsTheTestOnEveryBoardWritesWhatWasDoneAndReleasesThePorts) {
  const StopCase& c = GetParam();
  // A late board keeps the runner waiting for each reply.
  Args board_options = {"--packets", std::to_string(kPacketsPerChannel)};
  if (c.phase != Phase::kInDwell) board_options.insert(board_options.end(), {"--delay-ms", "700"});
  std::vector<Board> boards = {StartBoard(board_options)};
  if (c.layout != Layout::kOneBoard) boards.push_back(StartBoard(board_options));
  const std::string report = TempPath("stop.json");
  const std::string capture = TempPath("stop.btsnoop");
  Args args = {"sweep",
               "--port",
               boards[0].port,
               "--channels",
               "0,19,39",
               "--dwell",
               c.phase == Phase::kInDwell ? "3s" : "100ms",
               "--timeout",
               "5s",
               "--report",
               report,
               "--capture",
               capture};
  if (c.layout == Layout::kTwoBoards) args.insert(args.end(), {"--tx-port", boards[1].port});
  if (c.layout == Layout::kParallel) args.insert(args.end(), {"--port", boards[1].port});

  RunnerProcess runner(args);
  if (c.phase == Phase::kBetweenChannels) {
    // Channel 0's last LE Test End (the second the board got) is out; its reply is late.
    ASSERT_TRUE(
        WaitUntil([&] { return Count(CommandFrames(ReadText(boards[0].record)), kTestEnd) >= 2; },
                  kStartLimit));
    std::this_thread::sleep_for(milliseconds(150));
  } else {
    ASSERT_TRUE(runner.WaitForError("ch 19 (2440 MHz)", kStartLimit));
    // Into the dwell, or into the wait for the start's late reply.
    std::this_thread::sleep_for(milliseconds(c.phase == Phase::kInDwell ? 400 : 250));
  }
  for (const Board& board : boards) {
    EXPECT_FALSE(LockFilesFor(board.port).isEmpty()) << "no lock held while running";
  }
  runner.Signal(c.signal);
  const RunOutput run = runner.Finish(milliseconds(10'000));

  EXPECT_EQ(run.exit_code, 128 + c.signal) << run.out << run.err;
  // Not the dwell waited out, nor a reply timeout: at most the late board's replies.
  EXPECT_LT(run.took, milliseconds(2'600)) << run.err;
  const QJsonObject json = ReadJson(report);
  EXPECT_TRUE(json["incomplete"].toBool()) << run.out;
  const std::string signal_name = c.signal == SIGINT    ? "SIGINT"
                                  : c.signal == SIGTERM ? "SIGTERM"
                                                        : "SIGHUP";
  EXPECT_EQ(json["incomplete_reason"].toString().toStdString(), "stopped by " + signal_name);
  EXPECT_EQ(json["exit_code"].toInt(), 128 + c.signal);
  const QJsonArray reported = json["boards"].toArray();
  ASSERT_EQ(reported.size(), c.layout == Layout::kParallel ? 2 : 1);
  for (const QJsonValue& board : reported) {
    const QJsonArray channels = board["channels"].toArray();
    ASSERT_EQ(channels.size(), 3) << run.out;
    EXPECT_EQ(channels[0]["outcome"].toString(), "measured") << run.out;
    EXPECT_EQ(channels[0]["packets_received"].toInt(), kPacketsPerChannel);
    for (int i : {1, 2}) {
      EXPECT_EQ(channels[i]["outcome"].toString(), "not-run") << run.out;
      EXPECT_EQ(channels[i]["reason"].toString().toStdString(), "stopped by " + signal_name);
    }
  }
  EXPECT_NE(run.out.find("incomplete: stopped by " + signal_name), std::string::npos) << run.out;

  for (std::size_t b = 0; b < boards.size(); ++b) {
    const Frames received = CommandFrames(ReadText(boards[b].record));
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(Opcode(received.back()), kTestEnd) << "board " << b << " left running";
    EXPECT_TRUE(LockFilesFor(boards[b].port).isEmpty()) << "board " << b;
    // The capture holds what each board got, no more, no less.
    const std::string stem = capture.substr(0, capture.size() - std::string(".btsnoop").size());
    const std::string board_capture = c.layout == Layout::kOneBoard              ? capture
                                      : c.layout == Layout::kTwoBoards && b == 0 ? capture
                                      : c.layout == Layout::kTwoBoards
                                          ? stem + "-tx.btsnoop"
                                          : stem + "-" + std::to_string(b + 1) + ".btsnoop";
    EXPECT_EQ(SentIn(board_capture), received) << "board " << b;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Phases, SignalStop,
    testing::Values(
        StopCase{"DwellSigint", Phase::kInDwell, SIGINT, Layout::kOneBoard},
        StopCase{"ReplySigterm", Phase::kAwaitingStart, SIGTERM, Layout::kOneBoard},
        StopCase{"BetweenSighup", Phase::kBetweenChannels, SIGHUP, Layout::kOneBoard},
        StopCase{"DwellSigtermTwoBoards", Phase::kInDwell, SIGTERM, Layout::kTwoBoards},
        StopCase{"ReplySighupTwoBoards", Phase::kAwaitingStart, SIGHUP, Layout::kTwoBoards},
        StopCase{"BetweenSigintTwoBoards", Phase::kBetweenChannels, SIGINT, Layout::kTwoBoards},
        StopCase{"DwellSighupParallel", Phase::kInDwell, SIGHUP, Layout::kParallel},
        StopCase{"ReplySigintParallel", Phase::kAwaitingStart, SIGINT, Layout::kParallel}),
    [](const auto& info) { return std::string(info.param.name); });

// A board that never answers its last LE Test End would hold a clean stop up to the reply
// timeout; the operator's second Ctrl+C does not wait for it.
TEST_F(StopFixture, ASecondSignalQuitsAtOnce) {
  const Board board = StartBoard({"--mute", "0x201F"});
  RunnerProcess runner({"sweep", "--port", board.port, "--channels", "0,1", "--dwell", "5s",
                        "--timeout", "20s", "--report", TempPath("twice.json")});
  // The clearing LE Test End goes unanswered, so the runner waits for its reply.
  ASSERT_TRUE(
      WaitUntil([&] { return !CommandFrames(ReadText(board.record)).empty(); }, kStartLimit));
  std::this_thread::sleep_for(milliseconds(300));
  runner.Signal(SIGINT);
  std::this_thread::sleep_for(milliseconds(300));
  runner.Signal(SIGINT);
  const RunOutput run = runner.Finish(milliseconds(5'000));
  EXPECT_EQ(run.exit_code, 130) << run.err;
  EXPECT_LT(run.took, milliseconds(1'000));
}

// A plan stopped in its first step: that step's test ended on the board, the later step
// never started, and the one plan report says so.
TEST_F(StopFixture, APlanStoppedMidStepEndsTheTestAndMarksTheRestNotRun) {
  const Board board = StartBoard({"--packets", std::to_string(kPacketsPerChannel)});
  const std::string plan = TempPath("plan.json");
  {
    std::FILE* file = std::fopen(plan.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(R"({"steps": [
        {"name": "rx", "direction": "rx", "channels": "0,19", "dwell": "3s"},
        {"name": "tx", "direction": "tx", "channels": "39", "dwell": "1s"}]})",
               file);
    std::fclose(file);
  }
  const std::string report = TempPath("plan-report.json");
  RunnerProcess runner({"plan", plan, "--port", board.port, "--report", report});
  ASSERT_TRUE(runner.WaitForError("ch 0 (2402 MHz)", kStartLimit));
  std::this_thread::sleep_for(milliseconds(400));
  runner.Signal(SIGTERM);
  const RunOutput run = runner.Finish(milliseconds(10'000));

  EXPECT_EQ(run.exit_code, 128 + SIGTERM) << run.out << run.err;
  EXPECT_LT(run.took, milliseconds(2'600)) << "the dwell was waited out: " << run.err;
  const QJsonObject json = ReadJson(report);
  EXPECT_TRUE(json["incomplete"].toBool()) << run.out;
  EXPECT_EQ(json["incomplete_reason"].toString().toStdString(), "stopped by SIGTERM");
  const QJsonArray steps = json["steps"].toArray();
  ASSERT_EQ(steps.size(), 2);
  for (const QJsonValue& step : steps) {
    for (const QJsonValue& b : step["report"]["boards"].toArray()) {
      for (const QJsonValue& channel : b["channels"].toArray()) {
        EXPECT_EQ(channel["outcome"].toString(), "not-run") << run.out;
      }
    }
  }
  EXPECT_NE(run.out.find("incomplete: stopped by SIGTERM"), std::string::npos) << run.out;
  const Frames received = CommandFrames(ReadText(board.record));
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(Opcode(received.back()), kTestEnd) << "the board was left running";
  EXPECT_TRUE(LockFilesFor(board.port).isEmpty());
}

// --- A board that vanishes in the middle of a dwell -----------------------------------

enum class Vanishing { kBoardUnderTest, kBoardUnderTestBesideTransmitter, kTransmitter };

struct VanishCase {
  const char* name;
  Vanishing who;
};

class VanishingBoard : public StopFixture, public testing::WithParamInterface<VanishCase> {};

TEST_P(VanishingBoard, EndsItsRunAtOnceWithExit3AndTheRestNotRun) {
  const Vanishing who = GetParam().who;
  // Read BD_ADDR, channel 0 (clear, start, end), channel 1's clear and start: gone 300 ms
  // into channel 1's dwell, whichever board it is.
  const Args vanishing = {
      "--vanish-after-commands", "6", "--vanish-delay-ms", "300", "--packets", "1500"};
  const Args staying = {"--packets", "1500"};
  const Board dut = StartBoard(who == Vanishing::kTransmitter ? staying : vanishing);
  std::optional<Board> tx;
  if (who != Vanishing::kBoardUnderTest) {
    tx = StartBoard(who == Vanishing::kTransmitter ? vanishing : staying);
  }
  const std::string report = TempPath("vanish.json");
  const std::string capture = TempPath("vanish.btsnoop");
  Args args = {"sweep",     "--port", dut.port,   "--channels", "0-9",       "--dwell", "2s",
               "--timeout", "2s",     "--report", report,       "--capture", capture};
  if (tx) args.insert(args.end(), {"--tx-port", tx->port});
  const RunOutput run = test::RunRunner(args);

  EXPECT_EQ(run.exit_code, 3) << run.out << run.err;
  // Channel 0's dwell, 300 ms of channel 1's and the start: not 8 more dwells, nor a
  // timeout for each of 8 channels.
  EXPECT_LT(run.took, milliseconds(5'000)) << run.err;
  const QJsonObject json = ReadJson(report);
  const QJsonObject board = json["boards"].toArray()[0].toObject();
  const std::string lost = who == Vanishing::kTransmitter ? tx->port : dut.port;
  EXPECT_EQ(
      board["port_error"].toString().toStdString().rfind("Connection to " + lost + " lost", 0), 0U)
      << board["port_error"].toString().toStdString();
  const QJsonArray channels = board["channels"].toArray();
  ASSERT_EQ(channels.size(), 10);
  EXPECT_EQ(channels[0]["packets_received"].toInt(), 1500);
  const std::string reason =
      who == Vanishing::kTransmitter ? "transmitting board's port lost" : "port lost";
  for (int i = 1; i < 10; ++i) {
    EXPECT_EQ(channels[i]["outcome"].toString(), "not-run") << i;
    EXPECT_EQ(channels[i]["reason"].toString().toStdString(), reason) << i;
  }
  EXPECT_TRUE(json["incomplete"].toBool());

  // What the capture says was sent is what the board got: nothing that never left.
  EXPECT_EQ(SentIn(capture), CommandFrames(ReadText(dut.record)));
  if (tx) {
    const std::string tx_capture = capture.substr(0, capture.size() - 8) + "-tx.btsnoop";
    EXPECT_EQ(SentIn(tx_capture), CommandFrames(ReadText(tx->record)));
    // The board that stays is not left running its test.
    const Board& staying_board = who == Vanishing::kTransmitter ? dut : *tx;
    const Frames got = CommandFrames(ReadText(staying_board.record));
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(Opcode(got.back()), kTestEnd);
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, VanishingBoard,
                         testing::Values(VanishCase{"Alone", Vanishing::kBoardUnderTest},
                                         VanishCase{"BesideATransmitter",
                                                    Vanishing::kBoardUnderTestBesideTransmitter},
                                         VanishCase{"TheTransmitter", Vanishing::kTransmitter}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace runner
