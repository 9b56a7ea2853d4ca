// The timer adapter on a real QTimer: setting the enabled state or the
// interval to the value it already has must not move a running countdown.

#include "app/qt_timer.h"

#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <functional>
#include <thread>

#include "form_fixture.h"

namespace app::test {
namespace {

using namespace std::chrono_literals;

constexpr int kPeriodMs = 1000;
constexpr int kLongerPeriodMs = 1500;
constexpr auto kElapsed = 300ms;
// Room for a busy machine between the action and reading the countdown.
constexpr int kSlackMs = 150;

// What the action did to the countdown: left it running on, started it again from the full
// interval, or left no countdown at all.
enum class Countdown { Kept, Fresh, Stopped };

struct TimerCase {
  const char* name;
  bool enabled_before;
  // Runs once the timer has existed for kElapsed. The interval expected afterwards also sets the
  // lower bound for a fresh countdown.
  std::function<void(app::QtTimer&)> act;
  Countdown countdown;
  int interval_after;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const TimerCase& c, std::ostream* os) {
  *os << c.name;
}

class TimerAdapterTest : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerAdapterTest, CountdownAfterSetting) {
  const TimerCase& c = GetParam();
  app::QtTimer timer(kPeriodMs, c.enabled_before);
  // Time passes without the event loop, so no tick can interfere.
  std::this_thread::sleep_for(kElapsed);
  c.act(timer);

  EXPECT_EQ(timer.Interval(), c.interval_after);
  const int remaining = timer.RemainingTime();
  switch (c.countdown) {
    case Countdown::Kept:
      EXPECT_TRUE(timer.Enabled());
      // 1000 - 300 + 150 allows at most 850 ms, so a countdown that had started again, near 1000
      // ms, fails here.
      EXPECT_LE(remaining, kPeriodMs - static_cast<int>(kElapsed.count()) + kSlackMs);
      break;
    case Countdown::Fresh:
      EXPECT_TRUE(timer.Enabled());
      // The bound is 850 ms for the unchanged period and 1350 ms for the longer one; a countdown
      // that ran on would have at most about 700 ms left.
      EXPECT_GE(remaining, c.interval_after - kSlackMs);
      break;
    case Countdown::Stopped:
      EXPECT_FALSE(timer.Enabled());
      // QTimer reports -1 as the remaining time of an inactive timer, which differs from 0, an
      // overdue one.
      EXPECT_EQ(remaining, -1);
      break;
  }
}

// Pairs both setters with a running and a stopped timer; a new interval must not start a stopped
// one. The names become test name suffixes, so they must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Settings, TimerAdapterTest,
    ::testing::Values(
        TimerCase{"EnableRunning", true, [](app::QtTimer& t) { t.SetEnabled(true); },
                  Countdown::Kept, kPeriodMs},
        TimerCase{"SameIntervalRunning", true, [](app::QtTimer& t) { t.SetInterval(kPeriodMs); },
                  Countdown::Kept, kPeriodMs},
        TimerCase{"EnableStopped", false, [](app::QtTimer& t) { t.SetEnabled(true); },
                  Countdown::Fresh, kPeriodMs},
        TimerCase{"NewIntervalRunning", true,
                  [](app::QtTimer& t) { t.SetInterval(kLongerPeriodMs); }, Countdown::Fresh,
                  kLongerPeriodMs},
        TimerCase{"DisableRunning", true, [](app::QtTimer& t) { t.SetEnabled(false); },
                  Countdown::Stopped, kPeriodMs},
        TimerCase{"DisableStopped", false, [](app::QtTimer& t) { t.SetEnabled(false); },
                  Countdown::Stopped, kPeriodMs},
        TimerCase{"NewIntervalStopped", false,
                  [](app::QtTimer& t) { t.SetInterval(kLongerPeriodMs); }, Countdown::Stopped,
                  kLongerPeriodMs}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimerTickTest, TicksRepeatWithTheTimerAsSender) {
  constexpr int kShortPeriodMs = 20;
  app::QtTimer timer(kShortPeriodMs, true);
  // Ticks are delivered by the event loop, which first runs inside qWaitFor, so a spy attached
  // after the timer started misses none.
  QSignalSpy ticks(&timer, &app::QtTimer::OnTimer);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks.count() >= 3; }, 2000));
  EXPECT_EQ(ticks.first().first().value<QObject*>(), &timer);
  EXPECT_TRUE(timer.Enabled()) << "a tick does not stop a repeating timer";
}

}  // namespace
}  // namespace app::test
