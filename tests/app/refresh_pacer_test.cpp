// The pace at which the log and the decoded pane redraw: one redraw for a
// run of appends, and while lines keep coming no redraw sooner than the
// steady period after the last one, whoever asked for it.
#include "app/refresh_pacer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

namespace app::test {
namespace {

using namespace std::chrono_literals;

constexpr int kWaitMs = 5000;
// A coarse Qt timer may fire up to 5% early.
constexpr double kEarliestShare = 0.9;

TEST(RefreshPacer, ManyRequestsBeforeTheRedrawMakeOneRedraw) {
  QObject context;
  RefreshPacer pacer({0ms, 0ms});
  int redraws = 0;
  for (int i = 0; i < 5; ++i)
    pacer.Schedule(&context, [&] {
      pacer.Refreshing();
      ++redraws;
    });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pacer.Pending(); }, kWaitMs));
  QTest::qWait(20);  // room for a second redraw, were one scheduled
  EXPECT_EQ(redraws, 1);
}

TEST(RefreshPacer, WhileLinesKeepComingRedrawsAreASteadyPeriodApart) {
  QObject context;
  constexpr auto kSteady = 200ms;
  RefreshPacer pacer({0ms, kSteady});
  auto redraw = [&] { pacer.Refreshing(); };
  redraw();  // e.g. a direct flush: the pace counts from it as well
  QElapsedTimer asked;
  asked.start();
  pacer.Schedule(&context, redraw);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pacer.Pending(); }, kWaitMs));
  EXPECT_GE(static_cast<double>(asked.elapsed()), kEarliestShare * kSteady.count());
}

}  // namespace
}  // namespace app::test
