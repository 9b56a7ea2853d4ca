#include "commands/short_command.h"

#include <gtest/gtest.h>

#include "commands/tx_command.h"
#include "support/fakes.h"

namespace rf {
namespace {

using test::FakeBench;

struct ShortCase {
  const char* name;
  const char* channel;
  const char* mode;
  const char* pattern;
  ShortCommandBytes expected;
};

class ShortCommandTest : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortCommandTest, BuildsOpcodeChannelPatternAndChecksum) {
  FakeBench b;
  b.state.CarrierDeviceMode = 1;
  b.form.Type(TextField::ComboBox1, GetParam().channel);
  b.form.Type(TextField::ComboBox4, GetParam().mode);
  b.form.Type(TextField::ComboBox3, GetParam().pattern);
  Action1Execute(b.bench);
  EXPECT_EQ(b.state.ShortCommand, GetParam().expected);
  const auto& memo1 = b.form.Lines(MemoId::Memo1);
  ASSERT_EQ(memo1.size(), 2u);
  EXPECT_EQ(memo1[1].rfind("短命令:  ", 0), 0u) << memo1[1];
}

INSTANTIATE_TEST_SUITE_P(
    Selections, ShortCommandTest,
    ::testing::Values(
        ShortCase{"carrier",
                  "0x13 :Fixed 2440Mhz",
                  "0x10: Carrier mode",
                  "0x05: x",
                  {0xCE, 0x13, 0x00, 0xE1}},
        ShortCase{"tone_wraps",
                  "0x13 :Fixed 2440Mhz",
                  "0x20: Single Tone mode",
                  "0x02: x",
                  {0xCF, 0x13, 0xAA, 0x8C}},
        ShortCase{"tone_pattern7",
                  "0x27 :Fixed 2480Mhz",
                  "0x20: Single Tone mode",
                  "0x07: x",
                  {0xCF, 0x27, 0x05, 0xFB}},
        ShortCase{"tone_pattern0",
                  "0x00 :Fixed 2402Mhz",
                  "0x20: Single Tone mode",
                  "0x00: x",
                  {0xCF, 0x00, 0x77, 0x46}},
        ShortCase{"carrier_random",
                  "0xFF :frequencies randomly",
                  "0x10: Carrier mode",
                  "0x00: x",
                  {0xCE, 0xFF, 0x00, 0xCD}},
        ShortCase{"tone_typed_0x0A", "0x13 :x", "0x20: x", "0x0A: x", {0xCF, 0x13, 0xAA, 0x8C}},
        ShortCase{"tone_fe",
                  "0xFE :frequencies sequentially",
                  "0x20: x",
                  "0x04: x",
                  {0xCF, 0xFE, 0xFF, 0xCC}},
        ShortCase{
            "standard_keeps_zeros", "0x13 :x", "0x00: BLE standard mode", "0x03: x", {0, 0, 0, 0}},
        ShortCase{"mode_0x110_matches_nothing", "0x13 :x", "0x110: x", "0x03: x", {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShortCommandSequenceTest, ModesWithoutShortFormKeepThePreviousBytes) {
  FakeBench b;
  b.state.CarrierDeviceMode = 1;
  b.form.Type(TextField::ComboBox1, "0x13 :x");
  b.form.Type(TextField::ComboBox3, "0x02: x");
  b.form.Type(TextField::ComboBox4, "0x20: Single Tone mode");
  Action1Execute(b.bench);
  EXPECT_EQ(b.state.ShortCommand, (ShortCommandBytes{0xCF, 0x13, 0xAA, 0x8C}));
  b.form.Type(TextField::ComboBox4, "0x10: Carrier mode");
  Action1Execute(b.bench);
  EXPECT_EQ(b.state.ShortCommand, (ShortCommandBytes{0xCE, 0x13, 0x00, 0xE1}));
  b.form.Type(TextField::ComboBox1, "0x20 :x");
  b.form.Type(TextField::ComboBox4, "0x30: Private 2.4G Mode");
  Action1Execute(b.bench);
  EXPECT_EQ(b.state.ShortCommand, (ShortCommandBytes{0xCE, 0x13, 0x00, 0xE1}));
  EXPECT_EQ(b.form.Lines(MemoId::Memo1).back(), "短命令:  CE 13 00 E1");
}

TEST(ShortCommandSequenceTest, VersionTwoAndNormalModeNeverTouchIt) {
  FakeBench b;
  b.form.Type(TextField::ComboBox4, "0x10: Carrier mode");
  Action1Execute(b.bench);  // not detected yet
  EXPECT_EQ(b.state.ShortCommand, (ShortCommandBytes{}));
  EXPECT_EQ(b.form.Lines(MemoId::Memo1).size(), 1u);

  b.state.CarrierDeviceMode = 1;
  b.form.Select(RadioGroupId::RadioGroup1, 1);
  Action1Execute(b.bench);
  EXPECT_EQ(b.state.ShortCommand, (ShortCommandBytes{}));
  EXPECT_EQ(b.form.Lines(MemoId::Memo1).size(), 1u);
}

}  // namespace
}  // namespace rf
