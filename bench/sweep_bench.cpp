// The window's 40-channel receiver sweep against the simulated controller, as an operator
// runs it: the Sweep button, the channels and a short dwell typed, Start. The board behind
// the pty counts a tester that never pauses and fills its 115200-baud line with events
// nobody asked for, so the window's thread has the sweep's replies, the stream's bytes and
// the chart to serve at once. A 5 ms timer on the window's event loop tells how late the loop
// answers meanwhile; each interval also notes how long the window's thread sat runnable
// waiting for a processor, and the target applies to the rest, the window's own stall.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "app/sweep_panel.h"
#include "app/tform2.h"
#include "bench/clock_and_memory.h"
#include "bench/machine_stall_watch.h"
#include "bench/pty_pair.h"
#include "bench/report.h"
#include "bench/sections.h"
#include "bench/thread_schedstat.h"
#include "bench/window_probe.h"
#include "commands/shared_state.h"
#include "serial/tvacomm.h"

namespace bench {
namespace {

constexpr int kPingMs = 5;
constexpr int kSettleMs = 400;
constexpr int kChannels = 40;
constexpr int kVerdictColumn = 5;
constexpr int kSweepLimitMs = 60000;
constexpr int kPollMs = 20;
constexpr double kOwnStallTarget = 50;
// A free-running tester at the 1M PHY's 625 us packet interval, and vendor events at the
// rate that fills a 115200-baud line (10 bits a byte).
constexpr const char* kBoard = "--rx-interval-us 625 --stream-bps 11520";
constexpr const char* kDwell = "50ms";

}  // namespace

void RunSweepSection(Report& report, int sweeps) {
  report.Heading(std::to_string(sweeps) + " receiver sweep(s) of 40 channels, " + kDwell +
                 " dwell, in the real window, against a flooding tester and a full line");
  rf::SharedState = {};
  TForm2 form;
  form.show();
  SimProcess board(kBoard);
  OpenOn(form, board.Path());
  Spin(kSettleMs);
  if (!form.VaComm1->Active()) {
    report.Line("the simulated controller's port did not open: section skipped");
    return;
  }
  form.SweepButton->click();
  app::SweepPanel& panel = *form.SweepWindow;
  Spin(kSettleMs);
  panel.Channels->lineEdit()->setText(QStringLiteral("0-%1").arg(kChannels - 1));
  panel.Dwell->setText(QString::fromLatin1(kDwell));
  panel.Expected->lineEdit()->setText(QStringLiteral("auto"));

  const ThreadSchedStat ui_sched;
  struct Interval {
    double late_ms;
    ThreadSchedStat::Times ui;
    Clock::time_point from, to;
  };
  const MachineStallWatch machine;
  std::vector<Interval> ticks;
  QTimer pinger;
  pinger.setTimerType(Qt::PreciseTimer);
  auto last_tick = Clock::now();
  ThreadSchedStat::Times ui_at_tick;
  QObject::connect(&pinger, &QTimer::timeout, [&] {
    const auto now = Clock::now();
    const ThreadSchedStat::Times ui = ui_sched.Read();
    ticks.push_back(
        {std::max(0.0, Millis(now - last_tick) - kPingMs),
         {ui.on_cpu_ms - ui_at_tick.on_cpu_ms, ui.run_queue_ms - ui_at_tick.run_queue_ms},
         last_tick,
         now});
    last_tick = now;
    ui_at_tick = ui;
  });

  const std::string load_before = LoadAverage();
  int passed = 0, rows = 0, unfinished = 0;
  double sweep_seconds = 0;
  for (int i = 0; i < sweeps; ++i) {
    const auto start = Clock::now();
    last_tick = start;
    ui_at_tick = ui_sched.Read();
    pinger.start(kPingMs);
    panel.StartButton->click();
    if (!panel.Running()) {
      pinger.stop();
      report.Line("the sweep refused to start: " + panel.Refusal->text().toStdString());
      return;
    }
    while (panel.Running() && Clock::now() - start < std::chrono::milliseconds(kSweepLimitMs))
      Spin(kPollMs);
    pinger.stop();
    sweep_seconds += Seconds(Clock::now() - start);
    if (panel.Running()) {
      ++unfinished;
      panel.EndNow();
    }
    rows += panel.Table->rowCount();
    for (int row = 0; row < panel.Table->rowCount(); ++row) {
      const QTableWidgetItem* verdict = panel.Table->item(row, kVerdictColumn);
      if (verdict && verdict->text().startsWith(QChar(0x2713))) ++passed;
    }
  }
  const std::string load = "load " + load_before + " before, " + LoadAverage() + " after";
  panel.close();
  form.VaComm1->Close();

  std::vector<double> late, own, own_less_stopped;
  std::size_t worst = 0;
  for (std::size_t k = 0; k < ticks.size(); ++k) {
    late.push_back(ticks[k].late_ms);
    own.push_back(std::max(0.0, ticks[k].late_ms - ticks[k].ui.run_queue_ms));
    own_less_stopped.push_back(
        std::max(0.0, own.back() - machine.StoppedMsWithin(ticks[k].from, ticks[k].to)));
    if (ticks[k].late_ms > ticks[worst].late_ms) worst = k;
  }
  std::size_t worst_own = 0;
  for (std::size_t k = 0; k < own.size(); ++k)
    if (own[k] > own[worst_own]) worst_own = k;

  report.Add("sweep.seconds_per_sweep", "s", sweep_seconds / sweeps,
             std::to_string(passed) + " of " + std::to_string(rows) + " channels passed" +
                 (unfinished ? ", " + std::to_string(unfinished) + " SWEEP(S) NOT FINISHED" : "") +
                 "; " + load);
  report.Add("sweep.channels_passed", "of 40", static_cast<double>(passed) / sweeps,
             "per sweep, the table's verdicts");
  report.Add("sweep.timer5_late_median", "ms", Median(late),
             std::to_string(ticks.size()) + " ticks of a 5 ms timer on the window's loop");
  report.Add("sweep.timer5_late_p99", "ms", Percentile(late, 99));
  report.Add("sweep.timer5_late_max", "ms", Max(late), "the machine's wait included");
  report.Add("sweep.timer5_late_max_run_queue", "ms",
             ticks.empty() ? 0.0 : ticks[worst].ui.run_queue_ms,
             "run-queue wait of the window's thread in the interval before the latest tick");
  report.Add("sweep.timer5_late_max_ui_ran", "ms", ticks.empty() ? 0.0 : ticks[worst].ui.on_cpu_ms,
             "the window's thread running in that interval; the rest it was blocked");
  report.Add("sweep.timer5_late_p99_own", "ms", Percentile(own, 99),
             "each tick's lateness less the run-queue wait in its interval");
  // A sweep that never ran, or never ended, fails the target rather than passing it empty.
  report.AddTarget(
      "sweep.timer5_late_max_own", "ms",
      ticks.empty() || unfinished ? std::numeric_limits<double>::infinity() : Max(own),
      Goal::AtMost, kOwnStallTarget,
      "latest tick less the run-queue wait in its interval (that interval ran " +
          std::to_string(ticks.empty() ? 0.0 : ticks[worst_own].ui.on_cpu_ms).substr(0, 5) +
          " ms)");
  report.Add(
      "sweep.timer5_late_max_own_machine_stopped", "ms",
      ticks.empty() ? 0.0 : machine.StoppedMsWithin(ticks[worst_own].from, ticks[worst_own].to),
      "of that interval, the time nothing on the machine ran");
  report.Add("sweep.timer5_late_max_own_less_stopped", "ms", Max(own_less_stopped),
             "each tick's own share less the machine's stops in its interval; the latest");
  report.Add("sweep.machine_stopped_longest", "ms", machine.LongestMs(),
             std::to_string(machine.Count()) + " stops of 5 ms or more over the sweeps");
}

}  // namespace bench
