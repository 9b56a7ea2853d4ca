// The pace at which the log and the decoded pane redraw: one redraw for a
// run of appends, and while lines keep coming no redraw sooner than the
// steady period after the last one, whoever asked for it.
#include "app/refresh_pacer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <vector>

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

// The log and the decoded pane share a pacer: whichever asked first, both are
// redrawn in one turn of the event loop, so the window paints once for both.
TEST(RefreshPacer, ViewsSharingItRedrawInOneTurn) {
  QObject log, decoded;
  constexpr auto kSteady = 100ms;
  RefreshPacer pacer({0ms, kSteady});
  pacer.Refreshing();  // busy: the next redraw is a steady period away
  int turn = 0;
  QTimer turns;
  QObject::connect(&turns, &QTimer::timeout, [&] { ++turn; });
  turns.start(1);
  std::vector<int> redrawn_in;
  pacer.Schedule(&log, [&] {
    pacer.Refreshing(&log);
    redrawn_in.push_back(turn);
  });
  QTest::qWait(30);
  pacer.Schedule(&decoded, [&] {
    pacer.Refreshing(&decoded);
    redrawn_in.push_back(turn);
  });
  EXPECT_TRUE(pacer.Pending(&log));
  EXPECT_TRUE(pacer.Pending(&decoded));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pacer.Pending(); }, kWaitMs));
  ASSERT_EQ(redrawn_in.size(), 2u);
  EXPECT_EQ(redrawn_in[0], redrawn_in[1]);
}

// One view redrawn out of turn (a resize, a clear) leaves the other's redraw due.
TEST(RefreshPacer, OneViewRedrawnOutOfTurnLeavesTheOtherDue) {
  QObject log, decoded;
  RefreshPacer pacer({0ms, 50ms});
  int decoded_redraws = 0;
  pacer.Schedule(&log, [&] { pacer.Refreshing(&log); });
  pacer.Schedule(&decoded, [&] {
    pacer.Refreshing(&decoded);
    ++decoded_redraws;
  });
  pacer.Refreshing(&log);
  EXPECT_FALSE(pacer.Pending(&log));
  EXPECT_TRUE(pacer.Pending(&decoded));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pacer.Pending(); }, kWaitMs));
  EXPECT_EQ(decoded_redraws, 1);
}

}  // namespace
}  // namespace app::test
