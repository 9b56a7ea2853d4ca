// A long unpaced flood through the tool's real window on the X server: how
// late the event loop answers, how long a click on a button takes to show on
// the screen, and whether memory stays flat once the log drops old lines.
// The click goes in through the server (XTEST) and its effect is read back
// from the server's pixels, as a person at the screen would see it. Each
// answer and click also notes how long the window's thread sat runnable
// waiting for a processor: on a shared machine that wait is not the tool's,
// and the targets apply to the rest.

#include <time.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/log_view.h"
#include "app/qt_timer.h"
#include "app/radio_group.h"
#include "app/tform2.h"
#include "bench/clock_and_memory.h"
#include "bench/flood_check.h"
#include "bench/machine_stall_watch.h"
#include "bench/pty_pair.h"
#include "bench/report.h"
#include "bench/sections.h"
#include "bench/thread_schedstat.h"
#include "bench/window_probe.h"
#include "bench/x_display.h"
#include "commands/shared_state.h"
#include "serial/tvacomm.h"

namespace bench {
namespace {

constexpr std::uint8_t kTrigger = 0x00;
constexpr int kPingEveryMs = 10;
constexpr int kLagTimerMs = 10;
constexpr int kClickEveryMs = 400;
constexpr int kClickGiveUpMs = 5000;
constexpr int kSettleMs = 400;
constexpr int kCalibrationAttempts = 3;
constexpr int kMemoryEveryMs = 250;
constexpr int kCapSettleMs =
    1000;  // after the first dropped line, before memory counts as "at the cap"
constexpr double kPingMedianTarget = 5;
constexpr double kPingMaxTarget = 50;
constexpr double kClickMaxTarget = 100;
constexpr double kGrowthTargetMb = 4;

// Posts a call to the UI thread, waits for it to run, and notes how long that
// took and how much of it the UI thread sat runnable waiting for a processor
// (the machine's share, not the tool's) or ran; the rest it was blocked (the
// X server's replies, a lock). Calls still queued when it goes are dropped
// with it (their context).
class Pinger : public QObject {
 public:
  struct Answer {
    double wall_ms = 0;
    ThreadSchedStat::Times ui;  // the UI thread meanwhile
    Clock::time_point sent, answered;
    // Less the run-queue wait: the tool's own share.
    double OwnMs() const { return std::max(0.0, wall_ms - ui.run_queue_ms); }
  };
  // Made on the UI thread, whose scheduler record it reads.
  Pinger() : thread_([this] { Run(); }) {}
  ~Pinger() override {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    cv_.notify_one();
    thread_.join();
  }
  std::vector<Answer> Answers() {
    const std::lock_guard lock(mutex_);
    return answers_;
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(kPingEveryMs));
      const auto sent = Clock::now();
      const ThreadSchedStat::Times at_sent = ui_.Read();
      const std::uint64_t id = ++sent_;
      QMetaObject::invokeMethod(
          this,
          [this, sent, at_sent, id] {
            const auto answered = Clock::now();
            const ThreadSchedStat::Times now = ui_.Read();
            const std::lock_guard lock(mutex_);
            answers_.push_back(
                {Millis(answered - sent),
                 {now.on_cpu_ms - at_sent.on_cpu_ms, now.run_queue_ms - at_sent.run_queue_ms},
                 sent,
                 answered});
            answered_ = id;
            cv_.notify_one();
          },
          Qt::QueuedConnection);
      lock.lock();
      cv_.wait(lock, [&] { return answered_ == id || stop_; });
    }
  }

  ThreadSchedStat ui_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Answer> answers_;
  std::uint64_t sent_ = 0, answered_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

// A radio button takes clicks only on its indicator and its text, so the
// click goes to the indicator at its left; the whole button is watched.
ScreenRect GlobalRect(const QWidget* w) {
  const QPoint at = w->mapToGlobal(QPoint(0, 0));
  return {at.x(), at.y(), w->width(), w->height()};
}

// Clicks two buttons in turn and times each click until the button looks as
// it does once the click has taken effect.
class Clicker {
 public:
  // `ui_tid`: the window's thread, whose run-queue wait each click also notes.
  Clicker(std::vector<ScreenRect> targets, std::vector<std::vector<std::uint32_t>> looks,
          pid_t ui_tid)
      : targets_(std::move(targets)),
        looks_(std::move(looks)),
        ui_(ui_tid),
        thread_([this] { Run(); }) {}
  ~Clicker() { Stop(); }
  // Read once Stop() has returned.
  std::vector<double> Latencies() const { return latencies_; }
  // The window thread's run-queue wait and running time during each timed click.
  std::vector<ThreadSchedStat::Times> UiTimes() const { return waits_; }
  int Missed() const { return missed_; }
  int Unchanged() const { return unchanged_; }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  void Run() {
    ScreenProbe probe;
    std::size_t k = 0;
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kClickEveryMs));
      const std::size_t which = k++ % targets_.size();
      const ScreenRect& r = targets_[which];
      // A click that changes nothing on the screen measures nothing; it is
      // still made, so that the next one does.
      const bool measurable = probe.Pixels(r) != looks_[which];
      const auto t0 = Clock::now();
      const ThreadSchedStat::Times ui0 = ui_.Read();
      probe.Click(r.x + r.height / 2, r.y + r.height / 2);
      if (!measurable) {
        ++unchanged_;
        continue;
      }
      bool shown = false;
      while (!shown && !stop_ && Clock::now() - t0 < std::chrono::milliseconds(kClickGiveUpMs)) {
        shown = probe.Pixels(r) == looks_[which];
        if (!shown) std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
      if (shown) {
        latencies_.push_back(Millis(Clock::now() - t0));
        const ThreadSchedStat::Times ui1 = ui_.Read();
        waits_.push_back({ui1.on_cpu_ms - ui0.on_cpu_ms, ui1.run_queue_ms - ui0.run_queue_ms});
      } else if (!stop_) {
        ++missed_;
      }
      // A click still in flight when the run ends is not counted: the UI
      // thread is by then waiting for this thread, not running its loop.
    }
  }

  std::vector<ScreenRect> targets_;
  std::vector<std::vector<std::uint32_t>> looks_;
  std::vector<double> latencies_;
  std::vector<ThreadSchedStat::Times> waits_;
  ThreadSchedStat ui_;
  int missed_ = 0;
  int unchanged_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace

void RunResponsivenessSection(Report& report, const std::string& self, double seconds) {
  report.Heading("unpaced flood for " + std::to_string(static_cast<int>(seconds)) +
                 " s through the real window on the X server");
  rf::SharedState = {};
  TForm2 form;
  form.show();
  Spin(kSettleMs);

  // How each button looks once a click on it has taken effect, taken while
  // idle; a look that does not differ from the unclicked one would measure
  // nothing, so the calibration is checked and retried.
  std::vector<ScreenRect> targets{GlobalRect(form.RadioGroup1->Item(1)),
                                  GlobalRect(form.RadioGroup1->Item(0))};
  std::vector<std::vector<std::uint32_t>> looks;
  {
    ScreenProbe probe;
    if (!probe.Ok()) {
      report.Line("no XTEST on this display: section skipped");
      return;
    }
    for (int attempt = 0; attempt < kCalibrationAttempts && looks.size() != targets.size();
         ++attempt) {
      looks.clear();
      for (const auto& r : targets) {
        const auto unclicked = probe.Pixels(r);
        probe.Click(r.x + r.height / 2, r.y + r.height / 2);
        Spin(kSettleMs * (attempt + 1));
        looks.push_back(probe.Pixels(r));
        if (looks.back() == unclicked) {
          looks.clear();
          break;
        }
      }
    }
    if (looks.size() != targets.size())
      report.Line("a click on the radio buttons changed nothing on the screen");
  }

  const MachineStallWatch machine;
  SimProcess writer(self, "--child-writer 0");
  OpenOn(form, writer.Path());
  const rf::CommLog& log = form.Memo4->Log();
  FloodCheck check(rf::kReceiveBufferSize);
  QObject::connect(form.VaComm1, &TVaComm::OnRxChar, &form, [&] { check.NewLines(log); });
  QObject::connect(form.Timer1, &app::QtTimer::OnTimer, &form, [&] { check.NewLines(log); });

  std::vector<double> lag;
  std::vector<ThreadSchedStat::Times> lag_ui;
  double worst_lag_at_s = 0;
  std::vector<std::pair<Clock::time_point, Clock::time_point>> lag_span;
  const ThreadSchedStat ui_sched;
  ThreadSchedStat::Times ui_at_tick;
  QTimer lag_timer;
  lag_timer.setTimerType(Qt::PreciseTimer);
  auto last_tick = Clock::now();
  Clock::time_point flood_start{};
  QObject::connect(&lag_timer, &QTimer::timeout, [&] {
    const auto now = Clock::now();
    const double late = std::max(0.0, Millis(now - last_tick) - kLagTimerMs);
    const ThreadSchedStat::Times ui = ui_sched.Read();
    if (lag.empty() || late > Max(lag)) {
      worst_lag_at_s = Seconds(last_tick - flood_start);
    }
    lag.push_back(late);
    lag_span.emplace_back(last_tick, now);
    lag_ui.push_back({ui.on_cpu_ms - ui_at_tick.on_cpu_ms, ui.run_queue_ms - ui_at_tick.run_queue_ms});
    last_tick = now;
    ui_at_tick = ui;
  });

  struct Sample {
    double at_s;
    std::size_t rss;
    bool capped;
  };
  std::vector<Sample> memory;
  QTimer memory_timer;
  const auto t0 = Clock::now();
  QObject::connect(&memory_timer, &QTimer::timeout, [&] {
    memory.push_back({Seconds(Clock::now() - t0), ResidentBytes(), log.Dropped() > 0});
  });

  form.VaComm1->WriteBuf(&kTrigger, 1);
  last_tick = flood_start = Clock::now();
  ui_at_tick = ui_sched.Read();
  lag_timer.start(kLagTimerMs);
  memory_timer.start(kMemoryEveryMs);
  std::vector<Pinger::Answer> answers;
  std::vector<double> clicks;
  std::vector<ThreadSchedStat::Times> click_ui;
  int missed = 0, unchanged = 0;
  {
    Pinger pinger;
    std::optional<Clicker> clicker;
    if (looks.size() == targets.size()) clicker.emplace(targets, looks, ui_sched.Tid());
    Spin(static_cast<int>(seconds * 1000));
    if (clicker) {
      clicker->Stop();
      clicks = clicker->Latencies();
      click_ui = clicker->UiTimes();
      missed = clicker->Missed();
      unchanged = clicker->Unchanged();
    }
    answers = pinger.Answers();
  }
  lag_timer.stop();
  memory_timer.stop();
  const double wall = Seconds(Clock::now() - t0);
  const std::uint64_t flooded = log.BytesAppended();
  check.NewLines(log);
  const bool intact = check.Intact(log.BytesAppended());
  form.VaComm1->Close();

  double capped_at = -1;
  std::size_t rss_at_cap = 0, rss_end = memory.empty() ? 0 : memory.back().rss, rss_peak_after = 0;
  for (const auto& s : memory) {
    if (s.capped && capped_at < 0) capped_at = s.at_s;
    if (capped_at >= 0 && s.at_s >= capped_at + kCapSettleMs / 1000.0) {
      if (rss_at_cap == 0) rss_at_cap = s.rss;
      rss_peak_after = std::max(rss_peak_after, s.rss);
    }
  }

  std::vector<double> pings, ping_own;
  std::size_t slowest = 0, slowest_own = 0;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    pings.push_back(answers[i].wall_ms);
    ping_own.push_back(answers[i].OwnMs());
    if (answers[i].wall_ms > answers[slowest].wall_ms) slowest = i;
    if (answers[i].OwnMs() > answers[slowest_own].OwnMs()) slowest_own = i;
  }
  std::size_t worst_tick = 0, worst_own_tick = 0;
  std::vector<double> lag_own;
  for (std::size_t i = 0; i < lag.size(); ++i) {
    if (lag[i] > lag[worst_tick]) worst_tick = i;
    lag_own.push_back(std::max(0.0, lag[i] - lag_ui[i].run_queue_ms));
    if (lag_own[i] > lag_own[worst_own_tick]) worst_own_tick = i;
  }
  // Each own share less the time the machine itself stood still within it.
  std::vector<double> ping_own_less_stopped, lag_own_less_stopped;
  for (const Pinger::Answer& a : answers)
    ping_own_less_stopped.push_back(
        std::max(0.0, a.OwnMs() - machine.StoppedMsWithin(a.sent, a.answered)));
  for (std::size_t i = 0; i < lag.size(); ++i)
    lag_own_less_stopped.push_back(
        std::max(0.0, lag_own[i] - machine.StoppedMsWithin(lag_span[i].first, lag_span[i].second)));
  const Pinger::Answer none;
  const Pinger::Answer& slowest_ping = answers.empty() ? none : answers[slowest];
  const Pinger::Answer& slowest_own_ping = answers.empty() ? none : answers[slowest_own];
  // The steady clock is CLOCK_MONOTONIC: these match the samples of `perf record -k mono`,
  // so what the window's thread ran in the slowest stretch can be looked up afterwards.
  auto span = [](const std::pair<Clock::time_point, Clock::time_point>& s) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f to %.6f", Seconds(s.first.time_since_epoch()),
                  Seconds(s.second.time_since_epoch()));
    return std::string(text);
  };
  report.Line("slowest answer " + span({slowest_ping.sent, slowest_ping.answered}) +
              ", slowest own answer " + span({slowest_own_ping.sent, slowest_own_ping.answered}) +
              ", latest tick's interval " +
              (lag.empty() ? std::string("none") : span(lag_span[worst_tick])) +
              ", latest own tick's interval " +
              (lag.empty() ? std::string("none") : span(lag_span[worst_own_tick])) +
              " (CLOCK_MONOTONIC s, window thread " + std::to_string(ui_sched.Tid()) + ")");
  report.Add(
      "responsive.flood_bytes", "MB", static_cast<double>(flooded) / 1e6,
      std::string(intact ? "every byte logged once, in order" : "BYTES MISSING OR OUT OF ORDER") +
          ", over " + std::to_string(static_cast<int>(wall)) + " s");
  report.Add("responsive.flood_rate", "MB/s", static_cast<double>(flooded) / wall / 1e6);
  report.AddTarget("responsive.ping_median", "ms", Median(pings), Goal::AtMost, kPingMedianTarget,
                   std::to_string(pings.size()) + " calls posted to the UI thread");
  report.Add("responsive.ping_max", "ms", Max(pings), "the machine's wait included");
  report.Add("responsive.ping_max_run_queue", "ms", slowest_ping.ui.run_queue_ms,
             "the UI thread runnable but waiting for a processor during the slowest answer");
  report.Add("responsive.ping_max_ui_ran", "ms", slowest_ping.ui.on_cpu_ms,
             "the UI thread running during the slowest answer; the rest it was blocked");
  report.AddTarget("responsive.ping_max_own", "ms", Max(ping_own), Goal::AtMost, kPingMaxTarget,
                   "slowest answer less the UI thread's run-queue wait meanwhile");
  report.Add("responsive.ping_max_own_ui_ran", "ms", slowest_own_ping.ui.on_cpu_ms,
             "the UI thread running during that answer; the rest of its own share it was blocked");
  report.Add("responsive.ping_max_own_machine_stopped", "ms",
             machine.StoppedMsWithin(slowest_own_ping.sent, slowest_own_ping.answered),
             "of that answer, the time nothing on the machine ran (charged to the UI thread as "
             "running, blocked or queued)");
  report.Add("responsive.ping_max_own_less_stopped", "ms", Max(ping_own_less_stopped),
             "each answer's own share less the machine's stops within it; the slowest");
  report.Add("responsive.ping_p99", "ms", Percentile(pings, 99));
  report.Add("responsive.timer10_late_median", "ms", Median(lag), "10 ms timer");
  report.Add("responsive.timer10_late_max", "ms", Max(lag),
             "the latest tick was due " + std::to_string(worst_lag_at_s).substr(0, 5) +
                 " s into the flood");
  report.Add("responsive.timer10_late_max_run_queue", "ms",
             lag_ui.empty() ? 0.0 : lag_ui[worst_tick].run_queue_ms,
             "run-queue wait of the UI thread in the interval before the latest tick");
  report.Add("responsive.timer10_late_max_ui_ran", "ms",
             lag_ui.empty() ? 0.0 : lag_ui[worst_tick].on_cpu_ms,
             "the UI thread running in that interval; the rest it was blocked");
  report.AddTarget("responsive.timer10_late_max_own", "ms", Max(lag_own), Goal::AtMost,
                   kPingMaxTarget, "latest tick less the run-queue wait in its interval");
  report.Add("responsive.timer10_late_max_own_ui_ran", "ms",
             lag_ui.empty() ? 0.0 : lag_ui[worst_own_tick].on_cpu_ms,
             "the UI thread running in that interval; the rest of its own share it was blocked");
  report.Add("responsive.timer10_late_max_own_machine_stopped", "ms",
             lag.empty() ? 0.0
                         : machine.StoppedMsWithin(lag_span[worst_own_tick].first,
                                                   lag_span[worst_own_tick].second),
             "of that interval, the time nothing on the machine ran");
  report.Add("responsive.timer10_late_max_own_less_stopped", "ms", Max(lag_own_less_stopped),
             "each tick's own share less the machine's stops in its interval; the latest");
  report.Add("responsive.machine_stopped_longest", "ms", machine.LongestMs(),
             std::to_string(machine.Count()) + " stops of 5 ms or more, " +
                 std::to_string(static_cast<int>(machine.TotalMs())) +
                 " ms in all: a thread's 1 ms sleeps late beyond its own run-queue wait");
  // No click measured, or one never shown, fails the target rather than passing it empty.
  const bool clicks_whole = !missed && !clicks.empty();
  std::size_t worst_click = 0;
  std::vector<double> click_own;
  for (std::size_t i = 0; i < clicks.size(); ++i) {
    if (clicks[i] > clicks[worst_click]) worst_click = i;
    click_own.push_back(std::max(0.0, clicks[i] - click_ui[i].run_queue_ms));
  }
  const std::string click_note =
      std::to_string(clicks.size()) + " clicks through XTEST, read back from the screen" +
      (missed ? ", " + std::to_string(missed) + " NEVER SHOWN" : "") +
      (unchanged ? ", " + std::to_string(unchanged) + " not timed: the button already looked clicked"
                 : "");
  report.Add("responsive.click_to_screen_max", "ms",
             clicks_whole ? Max(clicks) : std::numeric_limits<double>::infinity(), click_note);
  report.Add("responsive.click_to_screen_max_run_queue", "ms",
             clicks.empty() ? 0.0 : click_ui[worst_click].run_queue_ms,
             "run-queue wait of the UI thread during the slowest click");
  report.Add("responsive.click_to_screen_max_ui_ran", "ms",
             clicks.empty() ? 0.0 : click_ui[worst_click].on_cpu_ms,
             "the UI thread running during the slowest click");
  report.AddTarget("responsive.click_to_screen_max_own", "ms",
                   clicks_whole ? Max(click_own) : std::numeric_limits<double>::infinity(),
                   Goal::AtMost, kClickMaxTarget,
                   "slowest click less the UI thread's run-queue wait meanwhile");
  report.Add("responsive.click_to_screen_median", "ms", Median(clicks));
  if (capped_at < 0 || rss_at_cap == 0) {
    report.Line("the log never reached its line cap: memory past the cap not measured");
  } else {
    report.Add("responsive.rss_at_cap", "MB", static_cast<double>(rss_at_cap) / 1e6,
               "cap reached " + std::to_string(capped_at).substr(0, 4) + " s in");
    report.Add("responsive.rss_end", "MB", static_cast<double>(rss_end) / 1e6);
    report.AddTarget("responsive.rss_growth_past_cap", "MB",
                     (static_cast<double>(rss_peak_after) - static_cast<double>(rss_at_cap)) / 1e6,
                     Goal::AtMost, kGrowthTargetMb,
                     "highest sample after the cap less the first; capped log");
  }
}

}  // namespace bench
