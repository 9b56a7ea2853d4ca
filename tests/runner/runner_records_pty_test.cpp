// The runner's records against real folders and a simulated board: a record that cannot be
// written is refused before the board hears anything, one that fails at the end leaves no
// partial file and gives exit code 6, and every --report is written.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runner_process.h"
#include "sim_process.h"

namespace runner {
namespace {

namespace fs = std::filesystem;
using sim::test::SimProcess;
using test::ReadText;
using test::RunOutput;
using test::RunRunner;
using Args = std::vector<std::string>;

constexpr int kExitPerFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoReply = 4;
constexpr int kExitRecordFailed = 6;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::ranges::sort(names);
  return names;
}

class RecordsOnPty : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "runner_records_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    sims_.clear();
    std::error_code error;
    fs::remove_all(folder_, error);
  }

  // A simulated board that appends every byte it receives to "board.bin".
  std::string StartBoard(Args args) {
    args.insert(args.end(), {"--lifetime-s", "60", "--record", Path("board.bin")});
    sims_.push_back(std::make_unique<SimProcess>(args));
    EXPECT_FALSE(sims_.back()->PortPath().empty()) << "the simulated board did not start";
    return sims_.back()->PortPath();
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  fs::path folder_;
  std::vector<std::unique_ptr<SimProcess>> sims_;
};

// Every path that cannot take a record is refused before a byte goes to the board. Running
// as root ignores permission bits, so each case fails for root too.
TEST_F(RecordsOnPty, ABadRecordPathIsRefusedBeforeAnythingIsSent) {
  const std::string port = StartBoard({"--packets", "1500"});
  const std::string second = StartBoard({"--packets", "1500"});
  fs::create_directory(Path("folder.json"));
  fs::create_directory(Path("cap-2.btsnoop"));
  { std::ofstream(Path("plain")) << "a file, not a folder"; }
  const std::string long_name = std::string(250, 'n') + ".json";  // 255: no room for the copy
  const struct {
    const char* name;
    Args options;
    std::string named;  // the path the refusal must name
  } cases[] = {
      {"missing folder", {"--report", Path("gone/run.json")}, Path("gone/run.json")},
      {"report is a folder", {"--report", Path("folder.json")}, Path("folder.json")},
      {"capture is a folder", {"--capture", folder_.string()}, folder_.string()},
      {"name too long", {"--report", Path(long_name)}, Path(long_name)},
      {"folder is a file", {"--report", Path("plain/run.csv")}, Path("plain/run.csv")},
      {"folder takes no files even for root", {"--report", "/proc/run.json"}, "/proc/run.json"},
      {"second of several reports",
       {"--report", Path("ok.json"), "--report", Path("gone/r.csv")},
       Path("gone/r.csv")},
      {"same file twice",
       {"--report", Path("a.json"), "--report", folder_.string() + "/./a.json"},
       folder_.string() + "/./a.json"},
      // CapturePathFor's name for the second board is taken by a folder.
      {"second board's capture",
       {"--port", second, "--capture", Path("cap.btsnoop")},
       Path("cap-2.btsnoop")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Args args = {"sweep", "--port", port, "--channels", "0", "--dwell", "100ms"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunOutput run = RunRunner(args);
    EXPECT_EQ(run.exit_code, kExitUsage) << run.out << run.err;
    EXPECT_TRUE(Contains(run.err, "'" + c.named + "'")) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
  // Single commands check their capture the same way.
  const RunOutput reset = RunRunner({"reset", "--port", port, "--capture", Path("gone/r.snoop")});
  EXPECT_EQ(reset.exit_code, kExitUsage);
  EXPECT_TRUE(ReadText(Path("board.bin")).empty()) << "the board was sent something";
  EXPECT_FALSE(fs::exists(Path("ok.json")));
}

// Files may grow to `bytes` in the runner's process, as if the disk filled up there.
std::function<void()> LimitFilesTo(rlim_t bytes) {
  return [bytes] {
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the process
  };
}

// 3000 bytes: the CSV report fits, the JSON and HTML reports fail part-way through.
constexpr rlim_t kCsvFitsOthersDont = 3000;

TEST_F(RecordsOnPty, ARecordThatFailsPartWayLeavesNoFileAndGivesExit6) {
  const struct {
    const char* name;
    Args board;
    Args options;
    int exit_code;  // what the run found, ranked against the lost record
  } cases[] = {
      {"all passed", {"--packets", "1500"}, {}, kExitRecordFailed},
      {"PER failed ranks below a lost record",
       {"--packets", "100"},
       {"--expected", "1600", "--per-limit", "5"},
       kExitRecordFailed},
      {"no reply ranks above it", {"--mute", "0x2033"}, {"--timeout", "300ms"}, kExitNoReply},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sims_.clear();
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    const std::string port = StartBoard(c.board);
    Args args = {"sweep",
                 "--port",
                 port,
                 "--channels",
                 "0",
                 "--dwell",
                 "100ms",
                 "--report",
                 Path("run.json"),
                 "--report",
                 Path("run.csv"),
                 "--report",
                 Path("run.html"),
                 "--capture",
                 Path("run.btsnoop")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunOutput run = RunRunner(
        args, std::chrono::milliseconds(30'000),
        test::RunHooks{.in_child = LimitFilesTo(kCsvFitsOthersDont), .while_running = {}});
    EXPECT_EQ(run.exit_code, c.exit_code) << run.out << run.err;
    EXPECT_TRUE(Contains(run.err, "cannot write " + Path("run.json"))) << run.err;
    EXPECT_TRUE(Contains(run.err, "cannot write " + Path("run.html") + ": File too large"))
        << run.err;
    // Neither a cut-short file under the final name nor a temporary copy is left behind.
    EXPECT_EQ(FilesIn(folder_), (std::vector<std::string>{"board.bin", "run.btsnoop", "run.csv"}));
    const std::string csv = ReadText(Path("run.csv"));
    EXPECT_TRUE(csv.ends_with(",\r\n")) << csv;  // the last row whole, its empty tx_address too
    EXPECT_TRUE(Contains(csv, "\r\n/dev/")) << csv;
    // The summary still reaches stdout, as the one record left of the figures.
    EXPECT_TRUE(Contains(run.out, "ch 0 | 2402 MHz")) << run.out;
  }
}

// A single command's capture goes the same way: a late reply gives time to remove the folder
// after the check; the reply is still printed, and the capture named as lost.
TEST_F(RecordsOnPty, ASingleCommandsCaptureThatFailsGivesExit6) {
  const std::string port = StartBoard({"--delay-ms", "500"});
  const fs::path captures = folder_ / "captures";
  fs::create_directory(captures);
  const std::string capture = (captures / "reset.btsnoop").string();
  const auto remove_once_sent = [&] {
    for (int i = 0; i < 200 && ReadText(Path("board.bin")).empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    fs::remove_all(captures);
  };
  const RunOutput run =
      RunRunner({"reset", "--port", port, "--capture", capture}, std::chrono::milliseconds(30'000),
                test::RunHooks{.in_child = {}, .while_running = remove_once_sent});
  EXPECT_EQ(run.exit_code, kExitRecordFailed) << run.out << run.err;
  EXPECT_TRUE(Contains(run.out, "Reset: 0x00 Success")) << run.out;
  EXPECT_TRUE(Contains(run.err, "cannot write " + capture)) << run.err;
  EXPECT_FALSE(fs::exists(captures));
}

// The folder goes away in the middle of the dwell, after the check passed.
TEST_F(RecordsOnPty, AFolderRemovedDuringTheRunGivesExit6) {
  const std::string port = StartBoard({"--packets", "1500"});
  const fs::path reports = folder_ / "reports";
  fs::create_directory(reports);
  const std::string report = (reports / "run.json").string();
  const auto remove_once_sending = [&] {
    // The runner has passed its checks once the board receives something.
    for (int i = 0; i < 200 && ReadText(Path("board.bin")).empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    fs::remove_all(reports);
  };
  const RunOutput run = RunRunner(
      {"sweep", "--port", port, "--channels", "0,1", "--dwell", "500ms", "--report", report},
      std::chrono::milliseconds(30'000),
      test::RunHooks{.in_child = {}, .while_running = remove_once_sending});
  EXPECT_FALSE(ReadText(Path("board.bin")).empty());
  EXPECT_EQ(run.exit_code, kExitRecordFailed) << run.out << run.err;
  EXPECT_TRUE(Contains(run.err, "cannot write " + report)) << run.err;
  EXPECT_FALSE(fs::exists(reports));
  EXPECT_TRUE(Contains(run.out, "exit code 6")) << run.out;
}

// Each --report in its own format, with the lab's words and both boards' addresses.
TEST_F(RecordsOnPty, EveryReportIsWrittenWithBothAddresses) {
  const std::string receiver = StartBoard({"--packets", "1590"});
  const std::string transmitter = StartBoard({"--transmitter", "--bdaddr", "11:22:33:44:55:66"});
  const RunOutput run =
      RunRunner({"sweep",         "--port",      receiver,        "--tx-port",      transmitter,
                 "--channels",    "19",          "--dwell",       "0.25s",          "--expected",
                 "auto",          "--per-limit", "30.8",          "--dut",          "DUT <7>",
                 "--operator",    "Ann",         "--report",      Path("run.json"), "--report",
                 Path("run.csv"), "--report",    Path("run.html")});
  EXPECT_EQ(run.exit_code, kExitPerFailed) << run.out << run.err;  // 1590 of 400 sent
  const QJsonObject json =
      QJsonDocument::fromJson(QByteArray::fromStdString(ReadText(Path("run.json")))).object();
  const QJsonObject board = json["boards"].toArray()[0].toObject();
  EXPECT_EQ(board["address"].toString(), "00:1B:DC:47:30:01");
  EXPECT_EQ(board["tx_address"].toString(), "11:22:33:44:55:66");
  EXPECT_EQ(json["dut"].toString(), "DUT <7>");
  EXPECT_EQ(json["command_line"].toArray()[1].toString(), "sweep");
  EXPECT_FALSE(json["host"].toString().isEmpty());
  EXPECT_EQ(json["settings"].toObject()["dwell_ms"].toInt(), 250);
  EXPECT_TRUE(Contains(ReadText(Path("run.json")), "\"per_limit_percent\": 30.8,"));
  const std::string csv = ReadText(Path("run.csv"));
  EXPECT_TRUE(Contains(csv, "# board_1_tx: " + transmitter + " BD_ADDR 11:22:33:44:55:66\r\n"))
      << csv;
  EXPECT_TRUE(Contains(csv, "# per_limit: 30.8%\r\n")) << csv;
  const std::string html = ReadText(Path("run.html"));
  EXPECT_TRUE(Contains(html, "<td>DUT &lt;7&gt;</td>")) << html;
  EXPECT_TRUE(Contains(html, "(BD_ADDR 11:22:33:44:55:66)"));
}

}  // namespace
}  // namespace runner
