// Lost packets, PER and success as the runner's stdout and reports print them, for the
// totals a sweep can expect: the window's own rounding, and no wrap beyond its 16-bit field.

#include "sweep/packet_figures.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "link/per_statistics.h"

namespace sweep {
namespace {

enum class Found { kNothing, kMoreThanExpected, kFigures };

struct FiguresCase {
  std::string name;
  std::uint64_t received;
  std::uint64_t expected;
  Found found;
  std::uint64_t lost = 0;
  std::string per{};
  std::string success{};
  friend void PrintTo(const FiguresCase& c, std::ostream* os) { *os << c.name; }
};

class PacketFiguresTest : public testing::TestWithParam<FiguresCase> {};

TEST_P(PacketFiguresTest, PrintAsTheReportsShowThem) {
  const FiguresCase& c = GetParam();
  const std::optional<PacketFigures> figures = FiguresFor(c.received, c.expected);
  ASSERT_EQ(figures.has_value(), c.found != Found::kNothing);
  if (!figures) return;
  EXPECT_EQ(figures->more_than_expected, c.found == Found::kMoreThanExpected);
  if (figures->more_than_expected) return;
  EXPECT_EQ(figures->lost, c.lost);
  EXPECT_EQ(rf::FormatRate(figures->per, "."), c.per);
  EXPECT_EQ(rf::FormatRate(figures->success, "."), c.success);
  if (c.expected <= static_cast<std::uint64_t>(rf::kMaxTotal)) {
    // Within the window's field the runner gives the window's very figures.
    const rf::PerFigures window = rf::ComputePer(static_cast<std::int32_t>(c.expected),
                                                 static_cast<std::int32_t>(c.received));
    EXPECT_EQ(figures->per, window.per);
    EXPECT_EQ(figures->success, window.success);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Totals, PacketFiguresTest,
    testing::Values(
        FiguresCase{"all_received", 1500, 1500, Found::kFigures, 0, "0.00%", "100.00%"},
        FiguresCase{"none_received", 0, 1500, Found::kFigures, 1500, "100.00%", "0.00%"},
        FiguresCase{"thirds", 1, 3, Found::kFigures, 2, "66.67%", "33.33%"},
        FiguresCase{"exact_halves_round_up", 1590, 1600, Found::kFigures, 10, "0.63%", "99.38%"},
        FiguresCase{"just_below_half_cent", 19999, 20000, Found::kFigures, 1, "0.00%", "100.00%"},
        FiguresCase{"one_more_than_sent", 1501, 1500, Found::kMoreThanExpected},
        FiguresCase{"nothing_expected", 0, 0, Found::kNothing},
        FiguresCase{"received_but_nothing_expected", 5, 0, Found::kNothing},
        FiguresCase{"beyond_16_bits", 65537, 100000, Found::kFigures, 34463, "34.46%", "65.54%"},
        FiguresCase{"one_lost_of_the_most_expected", 99'999'999, 100'000'000, Found::kFigures, 1,
                    "0.00%", "100.00%"},
        FiguresCase{"day_long_dwell", 138'000'000, 138'240'000, Found::kFigures, 240'000, "0.17%",
                    "99.83%"},
        FiguresCase{"beyond_32_bits", 1'000'000'000, 5'000'000'000, Found::kFigures, 4'000'000'000,
                    "80.00%", "20.00%"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace sweep
