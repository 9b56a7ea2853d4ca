/*
 * Follows a packet total from the text typed into the form to the four result fields. The first
 * tests take the steps singly: converting the text to a number and formatting a float rate. The
 * later ones run the whole evaluation and the change handler of the total field against a fake
 * bench, whose form holds both the input and the results. A total that converts to zero yields
 * dashes, so texts that cannot be read as a number end up there too.
 */
#include "link/per_statistics.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace rf {
namespace {

using test::Bytes;
using test::FakeBench;

struct TotalCase {
  const char* text;
  std::int32_t value;
};

class ConvertTotalTest : public ::testing::TestWithParam<TotalCase> {};

// The typed text is added to the failure message in quotes, because leading blanks and an empty
// text would be hard to see otherwise.
TEST_P(ConvertTotalTest, ReadsLikeTheCLibraryWithBaseZero) {
  EXPECT_EQ(ConvertTotal(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// A leading 0x selects hexadecimal and a leading 0 octal, so "012" is 10, while "08" stops after
// the 0. Reading ends at the first character that does not fit, which makes "12abc" 12. A value
// outside 32 bits gives 0 instead of sticking at the limit as strtol does. The lowest value is
// written as a subtraction because 2147483648 by itself does not fit an int. Note that 65536
// converts unchanged: the limit for totals is applied by the change handler, not here.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConvertTotalTest,
    ::testing::Values(TotalCase{"10", 10}, TotalCase{"0x0A", 10}, TotalCase{"0X0a", 10},
                      TotalCase{"012", 10},  // octal
                      TotalCase{"08", 0},    // 8 is no octal digit
                      TotalCase{"12abc", 12}, TotalCase{" 25", 25}, TotalCase{"\t\n25", 25},
                      TotalCase{"", 0}, TotalCase{"abc", 0}, TotalCase{"-1", -1},
                      TotalCase{"+5", 5}, TotalCase{"65536", 65536}, TotalCase{"0x", 0},
                      TotalCase{"0xg", 0}, TotalCase{"2147483647", 2147483647},
                      TotalCase{"2147483648", 0}, TotalCase{"-2147483648", -2147483647 - 1},
                      TotalCase{"-2147483649", 0}, TotalCase{"99999999999999999999", 0},
                      TotalCase{"25 ", 25}, TotalCase{"0", 0}));

struct RateCase {
  float rate;
  const char* text;
};

class FormatRateTest : public ::testing::TestWithParam<RateCase> {};

// Rounding starts from the value the float really holds, not from the decimal fraction it was
// meant to be.
TEST_P(FormatRateTest, RoundsTheExactFloatValueHalfUp) {
  EXPECT_EQ(FormatRate(GetParam().rate, "."), GetParam().text);
}

// 0.125 is exact in binary, so it is a true tie and must go up to 0.13; rounding ties to even
// would give 0.12.
INSTANTIATE_TEST_SUITE_P(
    Rates, FormatRateTest,
    ::testing::Values(RateCase{0.0f, "0.00%"}, RateCase{100.0f, "100.00%"},
                      RateCase{Percent(1, 3), "33.33%"}, RateCase{Percent(2, 3), "66.67%"},
                      RateCase{Percent(1, 8), "12.50%"},
                      RateCase{Percent(1, 20000), "0.00%"},  // just below 0.005
                      RateCase{0.125f, "0.13%"},             // exactly halfway: up
                      RateCase{Percent(1, 16), "6.25%"}, RateCase{Percent(1, 65535), "0.00%"},
                      RateCase{Percent(65534, 65535), "100.00%"}));

TEST(FormatRateTest, UsesTheGivenDecimalSeparator) {
  EXPECT_EQ(FormatRate(Percent(1, 3), ","), "33,33%");
}

// Builds the nine-byte reply with the count low byte first, so TestEnd(0x1F, 0x4E) carries 0x4E1F,
// which is 19999. The defaults give a successful LE Test End; a case overrides the status or the
// low opcode byte to spoil one thing at a time.
Bytes TestEnd(std::uint8_t lo, std::uint8_t hi, std::uint8_t status = 0x00,
              std::uint8_t opcode_lo = 0x1F) {
  //       H4    CC    len   ncmd  opcode          status  count
  return {0x04, 0x0E, 0x06, 0x01, opcode_lo, 0x20, status, lo, hi};
}

struct ResultCase {
  const char* name;
  const char* total;
  Bytes burst;
  const char* received;
  const char* lost;
  const char* per;
  const char* success;
};

class EvaluateResultTest : public ::testing::TestWithParam<ResultCase> {};

// The total must be typed before the evaluation, which reads it from the form. The field numbers
// do not follow the order of the results: lost is in LabeledEdit4 and the error rate in
// LabeledEdit3.
TEST_P(EvaluateResultTest, FillsTheFourFields) {
  FakeBench b;
  const auto& c = GetParam();
  b.form.Type(TextField::LabeledEdit1, c.total);
  EvaluateResult(b.bench, c.burst);
  EXPECT_EQ(b.form.Text(TextField::LabeledEdit2), c.received);
  EXPECT_EQ(b.form.Text(TextField::LabeledEdit4), c.lost);
  EXPECT_EQ(b.form.Text(TextField::LabeledEdit3), c.per);
  EXPECT_EQ(b.form.Text(TextField::LabeledEdit5), c.success);
}

// These bursts also pin down how a reply is found among other bytes. In "stray_indicator_before"
// the first 0x04 would claim an event of 0x0E = 14 parameter bytes, more than the burst holds, so
// the search has to go on from the next byte. In "beside_another_event" a complete HCI_Reset reply
// comes first and must not count as a second result. The total "08" converts to 0 and therefore
// shows dashes, just like "0".
INSTANTIATE_TEST_SUITE_P(
    Bursts, EvaluateResultTest,
    ::testing::Values(
        ResultCase{"seven_of_ten", "10", TestEnd(0x07, 0x00), "7", "3", "30.00%", "70.00%"},
        ResultCase{"two_of_three", "3", TestEnd(0x02, 0x00), "2", "1", "33.33%", "66.67%"},
        ResultCase{"seven_of_eight", "8", TestEnd(0x07, 0x00), "7", "1", "12.50%", "87.50%"},
        ResultCase{"all", "10", TestEnd(0x0A, 0x00), "10", "0", "0.00%", "100.00%"},
        ResultCase{"none", "10", TestEnd(0x00, 0x00), "0", "10", "100.00%", "0.00%"},
        ResultCase{"single_precision_visible", "20000", TestEnd(0x1F, 0x4E), "19999", "1", "0.00%",
                   "100.00%"},
        ResultCase{"more_than_sent", "10", TestEnd(0x0B, 0x00), "Error", "Error", "Error", "Error"},
        ResultCase{"total_zero", "0", TestEnd(0x07, 0x00), "-", "-", "-", "-"},
        ResultCase{"total_octal_08", "08", TestEnd(0x07, 0x00), "-", "-", "-", "-"},
        ResultCase{"total_hex", "0x0A", TestEnd(0x07, 0x00), "7", "3", "30.00%", "70.00%"},
        ResultCase{"failed_status", "10", TestEnd(0x07, 0x00, 0x0C), "-", "-", "-", "-"},
        ResultCase{"other_opcode_still_counts", "10", TestEnd(0x07, 0x00, 0x00, 0x1D), "7", "3",
                   "30.00%", "70.00%"},
        // A reply in a longer burst counts when it is the only LE Test End result there.
        ResultCase{"result_then_stray_byte", "10",
                   Bytes{0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00, 0x00}, "7", "3",
                   "30.00%", "70.00%"},
        ResultCase{"stray_indicator_before", "10",
                   Bytes{0x04, 0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00}, "7", "3",
                   "30.00%", "70.00%"},
        ResultCase{"junk_before", "10",
                   Bytes{0xFF, 0x00, 0x13, 0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00},
                   "7", "3", "30.00%", "70.00%"},
        ResultCase{"beside_another_event", "10",
                   Bytes{0x04, 0x0E, 0x04, 0x01, 0x03, 0x0C, 0x00, 0x04, 0x0E, 0x06, 0x01, 0x1F,
                         0x20, 0x00, 0x07, 0x00},
                   "7", "3", "30.00%", "70.00%"},
        ResultCase{"two_results_in_one_burst", "10",
                   Bytes{0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00, 0x04, 0x0E, 0x06,
                         0x01, 0x1F, 0x20, 0x00, 0x05, 0x00},
                   "-", "-", "-", "-"},
        ResultCase{"failed_status_after_junk", "10",
                   Bytes{0xFF, 0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x0C, 0x07, 0x00}, "-", "-", "-",
                   "-"},
        // Outside the exact 9-byte form the opcode must be LE Test End's.
        ResultCase{"other_opcode_after_junk", "10",
                   Bytes{0xFF, 0x04, 0x0E, 0x06, 0x01, 0x1D, 0x20, 0x00, 0x07, 0x00}, "-", "-", "-",
                   "-"},
        ResultCase{"cut_reply_after_junk", "10",
                   Bytes{0xFF, 0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07}, "-", "-", "-", "-"},
        ResultCase{"command_complete_of_rx_test", "10",
                   Bytes{0x04, 0x0E, 0x04, 0x01, 0x1D, 0x20, 0x00}, "-", "-", "-", "-"},
        ResultCase{"wrong_length_byte", "10",
                   Bytes{0x04, 0x0E, 0x05, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x00}, "-", "-", "-", "-"},
        ResultCase{"empty_burst", "10", Bytes{}, "-", "-", "-", "-"},
        ResultCase{"max_total", "65535", TestEnd(0xFF, 0xFF), "65535", "0", "0.00%", "100.00%"}),
    [](const auto& info) { return std::string(info.param.name); });

// The text as typed and what the field must hold once the handler has run.
struct ValidationCase {
  const char* typed;
  const char* field_after;
};

class TotalValidationTest : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(TotalValidationTest, OutOfRangeBecomesZeroOtherTextsStayAsTyped) {
  FakeBench b;
  int reentries = 0;
  // Stands in for a form whose change event fires again when the handler itself sets the text. The
  // handler must therefore leave an accepted text alone: "-1" is replaced by "0", the nested call
  // finds 0 in range and writes nothing, and the chain ends after one re-entry.
  b.form.on_change = [&](TextField f) {
    if (f == TextField::LabeledEdit1) {
      ++reentries;
      LabeledEdit1Change(b.bench);
    }
  };
  b.form.Type(TextField::LabeledEdit1, GetParam().typed);
  LabeledEdit1Change(b.bench);
  EXPECT_EQ(b.form.Text(TextField::LabeledEdit1), GetParam().field_after);
  EXPECT_LE(reentries, 1) << "setting \"0\" raises the change event once and settles";
}

// The check works on the converted number, so "2147483648" stays as typed: it converts to 0, which
// is in range. "-2147483648" still fits, is negative and becomes "0".
INSTANTIATE_TEST_SUITE_P(
    Texts, TotalValidationTest,
    ::testing::Values(ValidationCase{"-1", "0"}, ValidationCase{"65536", "0"},
                      ValidationCase{"65535", "65535"}, ValidationCase{"012", "012"},
                      ValidationCase{"abc", "abc"}, ValidationCase{"2147483648", "2147483648"},
                      ValidationCase{"", ""}, ValidationCase{"-2147483648", "0"}));

}  // namespace
}  // namespace rf
