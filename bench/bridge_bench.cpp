// The bridge's command-to-event time: a simulated 2-wire tester sends 1,000 commands through
// `ble-rf-run bridge` to a simulated HCI board, timing each from its command written to its
// event read, as a tester sees it; the median and the maximum are set against the Core's
// 50 ms event deadline.

#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/report.h"
#include "bench/sections.h"

namespace bench {
namespace {

constexpr double kDeadlineMs = 50;  // Bluetooth Core, Vol 6 Part F, 3: the event deadline
constexpr int kStartMs = 5000;
constexpr int kRunLimitMs = 120'000;

// The first line a started ble-sim prints: its port.
std::string PortOf(QProcess& sim) {
  if (!sim.waitForReadyRead(kStartMs)) return {};
  return sim.readLine().trimmed().toStdString();
}

}  // namespace

void RunBridgeSection(Report& report, int commands) {
  report.Heading("bridge: 2-wire tester -> ble-rf-run bridge -> HCI board");
  QTemporaryDir dir;
  const std::string log = dir.filePath("tester.log").toStdString();
  // Alternating LE_Test_Setup Reset (HCI Reset) and LE_Test_End (HCI LE Test End): each
  // word crosses to the board and back.
  std::string script;
  for (int i = 0; i < commands; ++i) script += std::string(i ? "," : "") + (i % 2 ? "C000" : "0000");
  QProcess board;
  board.start(RF_BENCH_SIM_PATH, {"--lifetime-s", "300"});
  QProcess tester;
  tester.start(RF_BENCH_SIM_PATH, {"--play-tester", QString::fromStdString(script),
                                   "--tester-log", QString::fromStdString(log),
                                   "--lifetime-s", "300"});
  const std::string board_port = PortOf(board);
  const std::string tester_port = PortOf(tester);
  if (board_port.empty() || tester_port.empty()) {
    report.Line("the simulated board or tester did not start");
    return;
  }
  QProcess bridge;
  bridge.start(RF_BENCH_RUNNER_PATH, {"bridge", "--tester", QString::fromStdString(tester_port),
                                      "--dut", QString::fromStdString(board_port)});
  tester.waitForFinished(kRunLimitMs);
  bridge.terminate();
  bridge.waitForFinished(kStartMs);
  board.terminate();
  board.waitForFinished(kStartMs);
  std::vector<double> times;
  std::ifstream in(log);
  int missed = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string command, event;
    double ms = 0;
    fields >> command >> event;
    if (event == "none" || !(fields >> ms)) {
      ++missed;
      continue;
    }
    times.push_back(ms);
  }
  if (times.empty()) {
    report.Line("no event came back");
    return;
  }
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  report.AddTarget("bridge.event_median", "ms", median, Goal::AtMost, kDeadlineMs,
                   std::to_string(times.size()) + " commands");
  report.AddTarget("bridge.event_max", "ms", times.back(), Goal::AtMost, kDeadlineMs,
                   std::to_string(times.size()) + " commands");
  report.Add("bridge.events_missing", "commands", missed);
}

}  // namespace bench
