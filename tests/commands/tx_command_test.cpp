#include "commands/tx_command.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace rf {
namespace {

using test::Bytes;
using test::FakeBench;

Bytes FrameBytes(const Frame& f) {
  return Bytes(f.bytes.begin(), f.bytes.begin() + f.size);
}

struct TxCase {
  const char* name;
  TxSelections selections;
  Bytes frame;
};

class BuildTxCommandTest : public ::testing::TestWithParam<TxCase> {};

TEST_P(BuildTxCommandTest, BuildsTheFrame) {
  EXPECT_EQ(FrameBytes(BuildTxCommand(GetParam().selections).frame), GetParam().frame);
}

constexpr int kKC = 0, kFCC = 1, kCE = 2, kV1 = 0, kV2 = 1, k1M = 0, k2M = 1;

INSTANTIATE_TEST_SUITE_P(
    Selections, BuildTxCommandTest,
    ::testing::Values(
        //      H4    opcode      len   ch    length payload [phy]
        TxCase{"startup",
               {"0x01 :Fixed 2404Mhz", "0x10: Carrier mode", "0x00: PRBS9", kFCC, kV1, k2M},
               {0x01, 0x1E, 0x20, 0x03, 0x01, 0x10, 0x10}},
        TxCase{"startup_v2_2m",
               {"0x01 :Fixed 2404Mhz", "0x10: Carrier mode", "0x00: PRBS9", kFCC, kV2, k2M},
               {0x01, 0x34, 0x20, 0x04, 0x01, 0x10, 0x10, 0x02}},
        TxCase{"single_tone",
               {"0x13 :Fixed 2440Mhz", "0x20: Single Tone mode", "0x02: x", kFCC, kV1, k2M},
               {0x01, 0x1E, 0x20, 0x03, 0x13, 0x10, 0x22}},
        TxCase{"standard_fcc",
               {"0x00 :Fixed 2402Mhz", "0x00: BLE standard mode", "0x01: x", kFCC, kV1, k2M},
               {0x01, 0x1E, 0x20, 0x03, 0x00, 0x25, 0x01}},
        TxCase{"standard_kc",
               {"0x00 :Fixed 2402Mhz", "0x00: BLE standard mode", "0x01: x", kKC, kV1, k2M},
               {0x01, 0x1E, 0x20, 0x03, 0x00, 0xFF, 0x01}},
        TxCase{"private_is_standard",
               {"0x27 :Fixed 2480Mhz", "0x30: Private 2.4G Mode", "0x04: x", kCE, kV2, k1M},
               {0x01, 0x34, 0x20, 0x04, 0x27, 0x25, 0x04, 0x01}},
        TxCase{"random_channel",
               {"0xFF :frequencies randomly", "0x10: x", "0x03: x", kFCC, kV1, k2M},
               {0x01, 0x1E, 0x20, 0x03, 0xFF, 0x10, 0x13}},
        TxCase{"sequential_channel",
               {"0xFE :frequencies sequentially", "0x10: x", "0x03: x", kFCC, kV1, k2M},
               {0x01, 0x1E, 0x20, 0x03, 0xFE, 0x10, 0x13}},
        TxCase{"kc_ignored_when_modulated",
               {"0x05 :x", "0x20: x", "0x07: x", kKC, kV1, k2M},
               {0x01, 0x1E, 0x20, 0x03, 0x05, 0x10, 0x27}},
        TxCase{"pattern7_standard",
               {"0x05 :x", "0x00: x", "0x07: x", kFCC, kV1, k2M},
               {0x01, 0x1E, 0x20, 0x03, 0x05, 0x25, 0x07}},
        TxCase{"typed_upper_0X30_not_replaced",
               {"0x05 :x", "0X30: x", "0x01: x", kFCC, kV1, k2M},
               {0x01, 0x1E, 0x20, 0x03, 0x05, 0x10, 0x31}},
        TxCase{"typed_0x030_not_replaced",
               {"0x05 :x", "0x030: x", "0x00: x", kKC, kV1, k2M},
               {0x01, 0x1E, 0x20, 0x03, 0x05, 0x10, 0x30}},
        TxCase{"no_colon_channel_is_0",
               {"0x13", "0x10: x", "0x00: x", kFCC, kV1, k2M},
               {0x01, 0x1E, 0x20, 0x03, 0x00, 0x10, 0x10}},
        TxCase{"decimal_300_low_byte",
               {"300 :x", "0x10: x", "0x00: x", kFCC, kV1, k2M},
               {0x01, 0x1E, 0x20, 0x03, 0x2C, 0x10, 0x10}},
        TxCase{"mode_0x100_modulated_no_payload_bits",
               {"0x01 :x", "0x100: x", "0x02: x", kKC, kV1, k2M},
               {0x01, 0x1E, 0x20, 0x03, 0x01, 0x10, 0x02}},
        TxCase{"no_version_selected_is_v2",
               {"0x01 :x", "0x10: x", "0x00: x", kFCC, -1, -1},
               {0x01, 0x34, 0x20, 0x04, 0x01, 0x10, 0x10, 0x02}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildTxCommandTest, PrivateModeBuildsStandardModeBytesForEverySelection) {
  for (int type = 0; type < 5; ++type) {
    for (int version : {kV1, kV2}) {
      for (int pattern = 0; pattern < 8; ++pattern) {
        const std::string p = "0x0" + std::to_string(pattern) + ": x";
        const auto priv =
            BuildTxCommand({"0x11 :x", "0x30: Private 2.4G Mode", p, type, version, k1M});
        const auto std_ =
            BuildTxCommand({"0x11 :x", "0x00: BLE standard mode", p, type, version, k1M});
        EXPECT_EQ(priv.frame, std_.frame) << type << ' ' << version << ' ' << pattern;
      }
    }
  }
}

class Action1ExecuteTest : public ::testing::Test {
 protected:
  FakeBench b;
};

TEST_F(Action1ExecuteTest, StoresThePendingFrameAndShowsOnlyItsPreview) {
  b.form.AppendLine(MemoId::Memo1, "instructions");
  b.form.AppendLine(MemoId::Memo2, "RX CMD V1:  01 1D 20 01 13");
  Action1Execute(b.bench);

  EXPECT_EQ(b.state.TxCommandBuilt, 1);
  EXPECT_EQ(b.state.TestDirection, kDirectionTransmitter);
  ASSERT_EQ(b.state.PendingLength, 7);
  EXPECT_EQ(Bytes(b.state.PendingCommand.begin(), b.state.PendingCommand.begin() + 7),
            (Bytes{0x01, 0x1E, 0x20, 0x03, 0x01, 0x10, 0x10}));
  EXPECT_EQ(b.form.Lines(MemoId::Memo1),
            std::vector<std::string>{"TX CMD V1:  01 1E 20 03 01 10 10"});
  EXPECT_TRUE(b.form.Lines(MemoId::Memo2).empty());
  EXPECT_EQ(b.state.ShortCommand, (std::array<std::uint8_t, 4>{}));
}

TEST_F(Action1ExecuteTest, AShorterFrameLeavesTheBytesBeyondItsLength) {
  b.form.Select(RadioGroupId::RadioGroup1, kV2);
  Action1Execute(b.bench);
  ASSERT_EQ(b.state.PendingLength, 8);
  b.form.Select(RadioGroupId::RadioGroup1, kV1);
  Action1Execute(b.bench);
  EXPECT_EQ(b.state.PendingLength, 7);
  EXPECT_EQ(b.state.PendingCommand[7], 0x02);  // PHY: LE 2M
  EXPECT_EQ(b.form.Lines(MemoId::Memo1).size(), 1u);
}

TEST_F(Action1ExecuteTest, RunningTwiceGivesTheSameFrameAndPreview) {
  Action1Execute(b.bench);
  const auto first = b.state;
  const auto preview = b.form.Lines(MemoId::Memo1);
  Action1Execute(b.bench);
  EXPECT_EQ(b.state.PendingCommand, first.PendingCommand);
  EXPECT_EQ(b.form.Lines(MemoId::Memo1), preview);
}

}  // namespace
}  // namespace rf
