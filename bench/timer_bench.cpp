// The burst window (Timer1) and the probe period (Timer2) measured on the
// real event loop through the real port, in the real window. They measure
// different things: Timer1's figures are absolute lateness, from a burst's
// first byte to the tick that ends its window, set beside a bare Qt
// program's 300 ms single-shot timer run in turn with it (what any Qt
// program gets on this machine right now); Timer2's are tick-to-tick, the
// distance of each period from nominal, so early and late both count. The
// 99th percentiles are reported with the load the machine had meanwhile.

#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QTimerEvent>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "app/log_view.h"
#include "app/qt_timer.h"
#include "app/tform2.h"
#include "bench/clock_and_memory.h"
#include "bench/pty_pair.h"
#include "bench/report.h"
#include "bench/sections.h"
#include "bench/window_probe.h"
#include "bench/x_display.h"
#include "commands/shared_state.h"
#include "serial/tvacomm.h"

namespace bench {
namespace {
constexpr int kBurstWindowMs = 300;
constexpr int kProbeMs = 1000;
constexpr int kGapMs = 200;
constexpr double kMedianTargetMs = 1;
// Bursts in the window, then as many bare timers, in turn.
constexpr int kRounds = 4;

// Notes when Timer1's own QTimer delivers its tick, before any handler runs:
// the window is the timer's, and the evaluation that the tick starts is
// reported on its own. Timer1's QTimer is the window's only precise timer
// with its interval.
class TickWatch : public QObject {
 public:
  std::vector<Clock::time_point> ticks;
  std::set<const QObject*> timers;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Timer) {
      const auto* timer = qobject_cast<const QTimer*>(watched);
      if (timer && timer->interval() == kBurstWindowMs && timer->timerType() == Qt::PreciseTimer &&
          static_cast<QTimerEvent*>(event)->timerId() == timer->timerId()) {
        ticks.push_back(Clock::now());
        timers.insert(timer);
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

std::vector<double> Distances(const std::vector<double>& values, double nominal) {
  std::vector<double> out;
  for (double v : values) out.push_back(std::abs(v - nominal));
  return out;
}

std::vector<double> Less(const std::vector<double>& values, double nominal) {
  std::vector<double> out;
  for (double v : values) out.push_back(v - nominal);
  return out;
}

// Appends how late each of `count` timers of the bare program fired.
void BareTimers(int count, std::vector<double>& lateness) {
  const std::string command = std::string(RF_BENCH_BARE_TIMER_PATH) + " " + std::to_string(count);
  FILE* child = popen(command.c_str(), "r");
  if (!child) return;
  double late = 0;
  while (std::fscanf(child, "%lf", &late) == 1) lateness.push_back(late);
  pclose(child);
}
}  // namespace

void RunTimerSection(Report& report, int bursts, int probes) {
  report.Heading("timers on the real event loop, through the real port");
  const std::string load_before = LoadAverage();
  rf::SharedState = {};
  TForm2 form;
  form.show();
  PtyPair pty;
  OpenOn(form, pty.Path());
  // The evaluation's result shows first as the burst's line in the log, which nothing else
  // draws into while a burst's window is open: the log's first damage on the server after
  // the tick is that line reaching the screen.
  Spin(kGapMs);
  const QPoint log_at = form.Memo4->viewport()->mapTo(&form, QPoint(0, 0));
  DamageWatch screen(form.winId(), {log_at.x(), log_at.y(), form.Memo4->viewport()->width(),
                                    form.Memo4->viewport()->height()});
  // Anything of the window drawn after the tick, the decoded pane's line included.
  DamageWatch whole(form.winId(), {0, 0, form.width(), form.height()});
  std::vector<double> on_screen, screen_after_tick, any_after_tick;
  int early_damage = 0, never_shown = 0;

  std::vector<double> windows, evaluations;
  Clock::time_point first_rx{};
  TickWatch watch;
  qApp->installEventFilter(&watch);
  QObject::connect(form.VaComm1, &TVaComm::OnRxChar, [&] {
    if (first_rx == Clock::time_point{}) first_rx = Clock::now();
  });
  // Runs after the window's own tick handler.
  Clock::time_point burst_rx{};
  QObject::connect(form.Timer1, &app::QtTimer::OnTimer, [&] {
    if (watch.ticks.empty()) return;
    windows.push_back(Millis(watch.ticks.back() - first_rx));
    evaluations.push_back(Millis(Clock::now() - watch.ticks.back()));
    burst_rx = first_rx;
    first_rx = {};
  });
  const std::uint8_t reply[] = {0x04, 0x0E, 0x04, 0x01, 0x03, 0x0C, 0x00};
  std::vector<double> bare;
  for (int round = 0; round < kRounds; ++round) {
    const int share = bursts / kRounds + (round < bursts % kRounds ? 1 : 0);
    for (int i = 0; i < share; ++i) {
      const std::size_t evaluated = windows.size();
      screen.Mark(Clock::now());
      // The whole window is looked at from the burst window's nominal end on: what it draws
      // while the burst is open (the status line, a caret) is not the result.
      whole.Mark(Clock::now() + std::chrono::milliseconds(kBurstWindowMs));
      ::write(pty.Master(), reply, sizeof reply);
      Spin(kBurstWindowMs + kGapMs);
      if (windows.size() == evaluated) continue;
      const auto damage = screen.FirstDamageSinceMark();
      const auto any = whole.FirstDamageSinceMark();
      if (any && *any >= watch.ticks.back())
        any_after_tick.push_back(Millis(*any - watch.ticks.back()));
      if (!damage) {
        ++never_shown;
      } else if (*damage < watch.ticks.back()) {
        ++early_damage;  // something else drew into the log: not this burst's line
      } else {
        on_screen.push_back(Millis(*damage - burst_rx) - kBurstWindowMs);
        screen_after_tick.push_back(Millis(*damage - watch.ticks.back()));
      }
    }
    BareTimers(share, bare);
  }
  qApp->removeEventFilter(&watch);

  std::vector<Clock::time_point> ticks;
  QObject::connect(form.Timer2, &app::QtTimer::OnTimer, [&] { ticks.push_back(Clock::now()); });
  form.Button7Click(nullptr);
  Spin(probes * kProbeMs + 2 * kGapMs);
  form.VaComm1->Close();
  const std::string load = "load " + load_before + " before, " + LoadAverage() + " after";

  std::vector<double> periods, drift;
  for (std::size_t k = 1; k < ticks.size(); ++k) {
    periods.push_back(Millis(ticks[k] - ticks[k - 1]));
    // How far tick k has wandered from the first tick plus k periods.
    drift.push_back(Millis(ticks[k] - ticks[0]) - static_cast<double>(k * kProbeMs));
  }
  const auto lateness = Less(windows, kBurstWindowMs);
  const auto period_errors = Distances(periods, kProbeMs);
  const double tool_late = Median(lateness), bare_late = Median(bare);
  report.Add("timers.timer1_lateness_median", "ms", tool_late,
             "burst's first byte to Timer1's tick, less 300 ms; " +
                 std::to_string(windows.size()) + " bursts");
  report.Add("timers.bare_timer_lateness_median", "ms", bare_late,
             "a bare Qt program's 300 ms single-shot timer; " + std::to_string(bare.size()) +
                 " timers, run in turn with the bursts");
  report.AddTarget("timers.timer1_lateness_over_bare", "ms",
                   windows.empty() || bare.empty() ? std::numeric_limits<double>::infinity()
                                                   : tool_late - bare_late,
                   Goal::AtMost, kMedianTargetMs, "Timer1's median lateness less the bare one's");
  report.Add("timers.timer1_lateness_p99", "ms", Percentile(lateness, 99), load);
  report.Add("timers.bare_timer_lateness_p99", "ms", Percentile(bare, 99));
  const std::string screen_note =
      std::to_string(on_screen.size()) + " bursts' lines seen in the log's X DAMAGE reports" +
      (never_shown ? ", " + std::to_string(never_shown) + " NEVER SHOWN" : "") +
      (early_damage
           ? ", " + std::to_string(early_damage) + " left out: the log drew before the tick"
           : "");
  report.Add("timers.timer1_screen_lateness_median", "ms",
             on_screen.empty() ? std::numeric_limits<double>::infinity() : Median(on_screen),
             "burst's first byte to its line on the X server, less 300 ms; " + screen_note);
  report.Add("timers.timer1_screen_lateness_p99", "ms", Percentile(on_screen, 99));
  report.Add("timers.timer1_screen_after_tick_median", "ms", Median(screen_after_tick),
             "Timer1's tick to the evaluation's line on the X server");
  report.Add("timers.timer1_window_change_after_tick_median", "ms", Median(any_after_tick),
             "Timer1's tick to the window's first change on the X server after it; " +
                 std::to_string(any_after_tick.size()) + " bursts");
  report.Add("timers.timer1_evaluation_median", "ms", Median(evaluations),
             "the tick's handler: log line, evaluation, decoded pane; " +
                 std::to_string(watch.timers.size()) + " timer(s) watched");
  report.AddTarget("timers.timer2_tick_to_tick_median_error", "ms",
                   std::abs(Median(periods) - kProbeMs), Goal::AtMost, kMedianTargetMs,
                   "median " + std::to_string(Median(periods)).substr(0, 7) + " ms of " +
                       std::to_string(periods.size()) + " periods");
  report.Add("timers.timer2_tick_to_tick_p99_error", "ms", Percentile(period_errors, 99), load);
  report.Add("timers.timer2_tick_to_tick_worst_error", "ms", Max(period_errors));
  report.Add("timers.timer2_drift_at_last_tick", "ms", drift.empty() ? 0.0 : drift.back());
}

}  // namespace bench
