// Test packet timing against values worked by hand from the packet formats: uncoded
// preamble + access address + header + payload + CRC at 1 or 2 Mbit/s; Coded with its fixed
// 376 us head and the rest at 8 or 2 us per bit; interval = ceil((L + 249) / 625) * 625 us.

#include "commands/test_timing.h"

#include <gtest/gtest.h>

#include <numeric>
#include <ostream>
#include <string>

namespace rf {
namespace {

struct TimingCase {
  std::string name;
  Phy phy;
  std::uint8_t length;
  std::uint8_t cte;
  long duration_us;
  long interval_us;
  friend void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }
};

class PacketTiming : public testing::TestWithParam<TimingCase> {};

TEST_P(PacketTiming, MatchesTheWorkedValues) {
  const TimingCase& c = GetParam();
  const Micros duration = PacketDuration(c.phy, c.length, c.cte);
  EXPECT_EQ(duration.count(), c.duration_us);
  EXPECT_EQ(PacketInterval(duration).count(), c.interval_us);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedValues, PacketTiming,
    testing::Values(
        // (1 + 4 + 2 + 37 + 3) bytes * 8 us = 376 us; 376 + 249 = 625 exactly: one slot.
        TimingCase{"Le1M37", Phy::k1M, 37, 0, 376, 625},
        TimingCase{"Le1MEmpty", Phy::k1M, 0, 0, 80, 625},
        // 2120 + 249 = 2369 -> 4 slots.
        TimingCase{"Le1M255", Phy::k1M, 255, 0, 2120, 2500},
        // (2 + 4 + 2 + 37 + 3) bytes * 4 us = 192 us.
        TimingCase{"Le2M37", Phy::k2M, 37, 0, 192, 625},
        // 1064 + 249 = 1313 -> 3 slots.
        TimingCase{"Le2M255", Phy::k2M, 255, 0, 1064, 1875},
        // 376 + ((2 + 37 + 3) * 8 + 3) bits * 8 us = 376 + 2712 = 3088; 3337 -> 6 slots.
        TimingCase{"CodedS8_37", Phy::kCodedS8, 37, 0, 3088, 3750},
        // 376 + ((2 + 255 + 3) * 8 + 3) * 8 = 376 + 16664 = 17040; 17289 -> 28 slots.
        TimingCase{"CodedS8_255", Phy::kCodedS8, 255, 0, 17040, 17500},
        // 376 + 339 bits * 2 us = 1054; 1303 -> 3 slots.
        TimingCase{"CodedS2_37", Phy::kCodedS2, 37, 0, 1054, 1875},
        TimingCase{"CodedS2Empty", Phy::kCodedS2, 0, 0, 462, 1250},
        // A 160 us extension and its info byte: 384 + 160 = 544; 793 -> 2 slots.
        TimingCase{"Le1M37WithCte20", Phy::k1M, 37, 20, 544, 1250}),
    [](const testing::TestParamInfo<TimingCase>& info) { return info.param.name; });

TEST(PacketsIn, CountsWholePacketsOnly) {
  EXPECT_EQ(PacketsIn(Micros(1'000'000), Micros(625)), 1600U);
  EXPECT_EQ(PacketsIn(Micros(624), Micros(625)), 0U);
  EXPECT_EQ(PacketsIn(Micros(41'000'000), Micros(625)), 65600U);  // past 65535
}

struct SplitCase {
  std::string name;
  long dwell_us;
  long interval_us;
  std::size_t segments;
  std::uint32_t max_count = kMaxCountablePackets;
  friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class DwellSplit : public testing::TestWithParam<SplitCase> {};

// Every segment stays below the 16-bit count, and together they last the whole dwell.
TEST_P(DwellSplit, KeepsEachCountBelowTheWrapAndAddsUpToTheDwell) {
  const SplitCase& c = GetParam();
  const auto parts = SplitDwell(Micros(c.dwell_us), Micros(c.interval_us), c.max_count);
  ASSERT_EQ(parts.size(), c.segments);
  EXPECT_EQ(std::accumulate(parts.begin(), parts.end(), Micros(0)).count(), c.dwell_us);
  for (const Micros& part : parts) {
    EXPECT_LT(PacketsIn(part, Micros(c.interval_us)), c.max_count);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Dwells, DwellSplit,
    testing::Values(SplitCase{"TenSecondsWhole", 10'000'000, 625, 1},
                    // 38 s at 1600/s is 60,800 packets: under the wrap with room to spare.
                    SplitCase{"ThirtyEightSecondsWhole", 38'000'000, 625, 1},
                    // 41 s is 65,600 packets: the count would wrap.
                    SplitCase{"FortyOneSecondsInTwo", 41'000'000, 625, 2},
                    // 40 s is 64,000: fits the counter, but not the margin for a fast tester.
                    SplitCase{"FortySecondsInTwo", 40'000'000, 625, 2},
                    SplitCase{"TenMinutesInSixteen", 600'000'000, 625, 16},
                    SplitCase{"FastTesterOneSecond", 1'000'000, 10, 2},
                    SplitCase{"ZeroDwell", 0, 625, 1},
                    // The 2-wire LE_Packet_Report counts to 32767 (15 bits): 19 s is 30,400
                    // packets and fits; 20 s is 32,000, inside the count but not the margin.
                    SplitCase{"TwoWireNineteenSecondsWhole", 19'000'000, 625, 1, 32767},
                    SplitCase{"TwoWireTwentySecondsInTwo", 20'000'000, 625, 2, 32767},
                    SplitCase{"TwoWireFortyOneSecondsInThree", 41'000'000, 625, 3, 32767}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

}  // namespace
}  // namespace rf
