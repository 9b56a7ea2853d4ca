#include "link/line_pace.h"

#include <gtest/gtest.h>

#include <vector>

namespace rf {
namespace {

using std::chrono::milliseconds;

constexpr std::int64_t k115200 = 11'520;  // bytes a second at 115200 baud, 8N1
constexpr milliseconds kPeriod{100};

struct WaitCase {
  const char* name;
  std::int64_t bytes;
  milliseconds waited;
  bool outruns;
};

// What a deferred read may find on a line of 115200 baud, which brings 1152 bytes in
// 100 ms: a timer that fired late lets more arrive without the line outrunning its speed.
TEST(LinePace, AWaitedReadFindingMoreThanTheSpeedAllowsMarksTheLine) {
  const std::vector<WaitCase> cases{
      {"a steady line's 100 ms", 1152, kPeriod, false},
      {"the same with characters on the way", 1152 + 64, kPeriod, false},
      {"a late timer at a steady line", 3456, milliseconds{300}, false},
      {"a pseudo terminal's full buffer", 4095, kPeriod, true},
      {"a USB board writing at twice the speed", 2304 + 200, kPeriod, true},
      {"nothing", 0, kPeriod, false},
  };
  for (const WaitCase& c : cases) {
    LinePace pace;
    pace.SetSpeed(k115200);
    pace.WaitedRead(c.bytes, c.waited, milliseconds{1000});
    EXPECT_EQ(pace.Outrunning(), c.outruns) << c.name;
  }
}

TEST(LinePace, AnOutrunningLineIsPacedAgainOnlyAfterAWholeSpanWithinItsSpeed) {
  LinePace pace;
  pace.SetSpeed(k115200);
  pace.WaitedRead(4095, kPeriod, milliseconds{0});
  ASSERT_TRUE(pace.Outrunning());

  // Still flooding: 4 KB every 5 ms, far past 115200 baud.
  for (int ms = 5; ms <= 500; ms += 5) pace.Delivered(4095, milliseconds{ms}, kPeriod);
  EXPECT_TRUE(pace.Outrunning());

  // A short quiet moment is no whole span: a piece within the speed just after the flood.
  pace.Delivered(10, milliseconds{510}, kPeriod);
  EXPECT_TRUE(pace.Outrunning());

  // The board now keeps to its speed: 115 bytes every 10 ms.
  int ms = 510;
  while (pace.Outrunning() && ms < 1000) {
    ms += 10;
    pace.Delivered(115, milliseconds{ms}, kPeriod);
  }
  EXPECT_FALSE(pace.Outrunning());
  EXPECT_LE(ms, 510 + 2 * kPeriod.count()) << "paced again within two spans";
}

TEST(LinePace, AFloodThatStopsIsPacedAgainAtTheNextPieceAfterTheQuiet) {
  LinePace pace;
  pace.SetSpeed(k115200);
  pace.WaitedRead(4095, kPeriod, milliseconds{0});
  pace.Delivered(4095, milliseconds{2}, kPeriod);
  ASSERT_TRUE(pace.Outrunning());
  // Silence for two seconds, then a reply: what the window brought over the whole span
  // is far within the speed.
  pace.Delivered(7, milliseconds{2000}, kPeriod);
  EXPECT_FALSE(pace.Outrunning());
}

}  // namespace
}  // namespace rf
