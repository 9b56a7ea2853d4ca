#include "commands/option_value.h"

#include <gtest/gtest.h>

namespace rf {
namespace {

struct NumberTextCase {
  const char* option_text;
  const char* number_text;
};

class NumberTextTest : public ::testing::TestWithParam<NumberTextCase> {};

TEST_P(NumberTextTest, CutsBeforeTheFirstColonAndTrims) {
  EXPECT_EQ(NumberText(GetParam().option_text), GetParam().number_text);
}

INSTANTIATE_TEST_SUITE_P(
    OptionTexts, NumberTextTest,
    ::testing::Values(NumberTextCase{"0x01 :Fixed 2404Mhz", "0x01"},
                      NumberTextCase{"0x10: Carrier mode", "0x10"},
                      NumberTextCase{"0x00: Pseudo-Random bit sequence 9", "0x00"},
                      NumberTextCase{"0x13", ""},             // no colon
                      NumberTextCase{":0x13", ""},            // colon first
                      NumberTextCase{" 0x13 : x", "0x13"},    // blanks around
                      NumberTextCase{"\t0x13\x01:", "0x13"},  // controls count as blanks
                      NumberTextCase{"1:2:3", "1"},           // only the first colon
                      NumberTextCase{"", ""}));

struct ParseCase {
  const char* text;
  std::int32_t value;
};

class ParseOptionValueTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseOptionValueTest, ConvertsAsTheBuildersExpect) {
  EXPECT_EQ(ParseOptionValue(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    NumberTexts, ParseOptionValueTest,
    ::testing::Values(ParseCase{"0x01", 1}, ParseCase{"0x27", 39}, ParseCase{"0xFF", 255},
                      ParseCase{"0xFE", 254}, ParseCase{"0X1A", 26}, ParseCase{"0x30", 48},
                      ParseCase{"19", 19},      // decimal without a marker
                      ParseCase{"012", 12},     // a leading zero is not octal
                      ParseCase{"0x1g", 1},     // stops at the first non-digit
                      ParseCase{"10 0x", 16},   // a marker anywhere selects base 16
                      ParseCase{"ff 0x", 255},  // ... even after the digits
                      ParseCase{"-1", -1}, ParseCase{"+7", 7}, ParseCase{"-0x10", -16},
                      ParseCase{"abc", 0}, ParseCase{"", 0}, ParseCase{"-", 0},
                      ParseCase{"0x", 0}, ParseCase{"300", 300},
                      ParseCase{"4294967296", 0},   // 2^32
                      ParseCase{"2147483648", 0},   // 2^31 overflows, not clamped
                      ParseCase{"2147483647", 2147483647},
                      ParseCase{"-2147483648", -2147483647 - 1},
                      ParseCase{"-2147483649", 0},
                      ParseCase{"0x7fffffff", 2147483647}, ParseCase{"0x80000000", 0},
                      ParseCase{"99999999999999999999999", 0},
                      ParseCase{"  42  ", 42}, ParseCase{"4 2", 4}, ParseCase{"0x0x5", 0}));

}  // namespace
}  // namespace rf
