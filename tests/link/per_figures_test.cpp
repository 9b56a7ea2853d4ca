// The packet error rate and the result texts as values: no window, no port.
#include <gtest/gtest.h>

#include "link/per_statistics.h"
#include "support/fakes.h"

namespace rf {
namespace {

using test::Bytes;

// One total and received count with the four texts they must give, in the order received, lost,
// error rate, success rate.
struct FiguresCase {
  const char* name;
  std::int32_t total;
  std::int32_t received;
  ResultTexts shown;
};

class PerFiguresTest : public ::testing::TestWithParam<FiguresCase> {};

TEST_P(PerFiguresTest, TextsFollowFromTotalAndReceived) {
  const auto& c = GetParam();
  const PerFigures figures = ComputePer(c.total, c.received);
  EXPECT_EQ(PerTexts(figures, "."), c.shown);
  // With more received than sent the difference is negative and the cast to unsigned would wrap to
  // a huge number, so the sum and the rate are compared only for possible counts.
  if (!figures.counted_more_than_sent) {
    EXPECT_EQ(figures.received + figures.lost, c.total);
    EXPECT_EQ(figures.per, Percent(static_cast<std::uint32_t>(c.total - c.received),
                                   static_cast<std::uint32_t>(c.total)));
  }
}

// The rates are rounded to two decimals for display, so 0.00% does not prove that nothing was
// lost: 1 lost of 20000 is 0.005%, which as a float lies just below the half and rounds down.
// Likewise 65534 lost of 65535 is about 99.998% and shows as 100.00%. A count above the total
// turns all four texts into "Error", even when it exceeds it by just one.
INSTANTIATE_TEST_SUITE_P(
    Figures, PerFiguresTest,
    ::testing::Values(
        FiguresCase{"all_received", 10, 10, {"10", "0", "0.00%", "100.00%"}},
        FiguresCase{"none_received", 10, 0, {"0", "10", "100.00%", "0.00%"}},
        FiguresCase{"thirds", 3, 1, {"1", "2", "66.67%", "33.33%"}},
        FiguresCase{"eighth", 8, 7, {"7", "1", "12.50%", "87.50%"}},
        FiguresCase{"just_below_half_cent", 20000, 19999, {"19999", "1", "0.00%", "100.00%"}},
        FiguresCase{"largest_total", 65535, 1, {"1", "65534", "100.00%", "0.00%"}},
        FiguresCase{"one_more_than_sent", 10, 11, {"Error", "Error", "Error", "Error"}},
        FiguresCase{"count_beyond_any_total", 1, 0xFFFF, {"Error", "Error", "Error", "Error"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The separator replaces the decimal point in both rates and leaves the two counts alone.
TEST(PerTextsTest, RatesUseTheGivenSeparator) {
  EXPECT_EQ(PerTexts(ComputePer(3, 1), ","), (ResultTexts{"1", "2", "66,67%", "33,33%"}));
}

struct BurstCase {
  const char* name;
  Bytes burst;
  std::int32_t total;
  ResultTexts shown;
};

// Dashes mean that there is no result to show. They are kept apart from "Error", which stands for
// a readable count that exceeds the total.
const ResultTexts kDashes{"-", "-", "-", "-"};

class EvaluateBurstTest : public ::testing::TestWithParam<BurstCase> {};

// The total comes in as a number here, so parsing of typed text plays no part in these cases.
TEST_P(EvaluateBurstTest, ShowsFiguresOnlyForAStatusZeroCommandComplete) {
  EXPECT_EQ(EvaluateBurst(GetParam().burst, GetParam().total, "."), GetParam().shown);
}

// The count is the last two bytes of the event, low byte first: 0x07 0x00 is 7, and 0x00 0x01 is
// 256, which of 300 leaves 44 lost or 14.67%. A burst of exactly nine bytes is accepted whatever
// its opcode, but in a longer one the opcode has to be that of LE Test End. Two such results in
// one burst give dashes, since neither can be preferred. The case names become part of the test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Bursts, EvaluateBurstTest,
    ::testing::Values(
        BurstCase{"reply",
                  {0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00},
                  10,
                  {"7", "3", "30.00%", "70.00%"}},
        BurstCase{"count_high_byte",
                  {0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x00, 0x01},
                  300,
                  {"256", "44", "14.67%", "85.33%"}},
        BurstCase{"other_opcode_still_counts",
                  {0x04, 0x0E, 0x06, 0x01, 0x03, 0x0C, 0x00, 0x07, 0x00},
                  10,
                  {"7", "3", "30.00%", "70.00%"}},
        BurstCase{"total_zero", {0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00}, 0, kDashes},
        BurstCase{
            "error_status", {0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x0C, 0x07, 0x00}, 10, kDashes},
        BurstCase{"not_command_complete",
                  {0x04, 0x0F, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00},
                  10,
                  kDashes},
        BurstCase{
            "not_an_event", {0x02, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00}, 10, kDashes},
        BurstCase{"wrong_parameter_length",
                  {0x04, 0x0E, 0x05, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00},
                  10,
                  kDashes},
        BurstCase{"one_byte_short", {0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07}, 10, kDashes},
        // Outside the exact 9 bytes the reply counts when it is the only LE Test
        // End result in the burst.
        BurstCase{"reply_then_stray_byte",
                  {0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00, 0x00},
                  10,
                  {"7", "3", "30.00%", "70.00%"}},
        BurstCase{"junk_then_reply",
                  {0xFF, 0x00, 0x13, 0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00},
                  10,
                  {"7", "3", "30.00%", "70.00%"}},
        BurstCase{"other_opcode_after_junk",
                  {0xFF, 0x04, 0x0E, 0x06, 0x01, 0x03, 0x0C, 0x00, 0x07, 0x00},
                  10,
                  kDashes},
        BurstCase{"two_replies",
                  {0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00, 0x04, 0x0E, 0x06, 0x01,
                   0x1F, 0x20, 0x00, 0x05, 0x00},
                  10,
                  kDashes},
        BurstCase{"empty", {}, 10, kDashes},
        BurstCase{"more_than_sent",
                  {0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x0B, 0x00},
                  10,
                  {"Error", "Error", "Error", "Error"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rf
