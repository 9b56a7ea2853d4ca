#include "commands/rx_command.h"

#include <gtest/gtest.h>

#include "commands/tx_command.h"
#include "support/fakes.h"

namespace rf {
namespace {

using test::Bytes;
using test::FakeBench;

struct RxCase {
  const char* name;
  const char* channel_text;
  int version;
  int phy;
  Bytes frame;
};

class BuildRxCommandTest : public ::testing::TestWithParam<RxCase> {};

TEST_P(BuildRxCommandTest, BuildsTheFrame) {
  const auto& c = GetParam();
  const Frame f = BuildRxCommand(c.channel_text, c.version, c.phy);
  EXPECT_EQ(Bytes(f.bytes.begin(), f.bytes.begin() + f.size), c.frame);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, BuildRxCommandTest,
    ::testing::Values(
        //                                           H4    opcode      len   ch   [phy  mod]
        RxCase{"v1", "0x13 :Fixed 2440Mhz", 0, 1, {0x01, 0x1D, 0x20, 0x01, 0x13}},
        RxCase{"v2_2m", "0x13 :Fixed 2440Mhz", 1, 1, {0x01, 0x33, 0x20, 0x03, 0x13, 0x02, 0x00}},
        RxCase{"v2_1m", "0x13 :Fixed 2440Mhz", 1, 0, {0x01, 0x33, 0x20, 0x03, 0x13, 0x01, 0x00}},
        RxCase{"lowest", "0x00 :Fixed 2402Mhz", 0, 0, {0x01, 0x1D, 0x20, 0x01, 0x00}},
        RxCase{"highest", "0x27 :Fixed 2480Mhz", 0, 0, {0x01, 0x1D, 0x20, 0x01, 0x27}},
        RxCase{"no_colon", "0x13", 0, 0, {0x01, 0x1D, 0x20, 0x01, 0x00}},
        RxCase{"decimal_300", "300 :x", 0, 0, {0x01, 0x1D, 0x20, 0x01, 0x2C}},
        RxCase{"no_phy_selected", "0x05 :x", 1, -1, {0x01, 0x33, 0x20, 0x03, 0x05, 0x02, 0x00}},
        RxCase{
            "no_version_selected", "0x05 :x", -1, 0, {0x01, 0x33, 0x20, 0x03, 0x05, 0x01, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComboBox5ChangeTest, OwnsThePendingFrameAndEmptiesTheTransmitterPreview) {
  FakeBench b;
  b.form.Select(RadioGroupId::RadioGroup1, 1);
  Action1Execute(b.bench);  // an 8-byte transmitter frame first
  b.form.Type(TextField::ComboBox5, "0x13 :Fixed 2440Mhz");
  b.form.Select(RadioGroupId::RadioGroup1, 0);
  ComboBox5Change(b.bench);

  EXPECT_EQ(b.state.TestDirection, kDirectionReceiver);
  EXPECT_EQ(b.state.PendingLength, 5);
  EXPECT_EQ(Bytes(b.state.PendingCommand.begin(), b.state.PendingCommand.begin() + 8),
            (Bytes{0x01, 0x1D, 0x20, 0x01, 0x13, 0x10, 0x10, 0x02}))
      << "bytes past the receiver frame stay from the transmitter frame";
  EXPECT_EQ(b.state.TxCommandBuilt, 1);
  EXPECT_EQ(b.form.Lines(MemoId::Memo2), std::vector<std::string>{"RX CMD V1:  01 1D 20 01 13"});
  EXPECT_TRUE(b.form.Lines(MemoId::Memo1).empty());

  ComboBox5Change(b.bench);
  EXPECT_EQ(b.form.Lines(MemoId::Memo2).size(), 1u);
}

}  // namespace
}  // namespace rf
