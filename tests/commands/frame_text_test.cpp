#include "commands/frame_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace rf {
namespace {

TEST(HexByteTest, TwoUpperCaseDigitsZeroPadded) {
  EXPECT_EQ(HexByte(0x00), "00");
  EXPECT_EQ(HexByte(0x0A), "0A");
  EXPECT_EQ(HexByte(0xFF), "FF");
  EXPECT_EQ(HexByte(0xC3), "C3");
}

TEST(LineFormTest, PreviewHasTwoBlanksAfterTheColonAndNoneAtTheEnd) {
  const std::vector<std::uint8_t> frame{0x01, 0x1E, 0x20, 0x03, 0x01, 0x10, 0x10};
  EXPECT_EQ(PreviewLine("TX CMD V1: ", frame), "TX CMD V1:  01 1E 20 03 01 10 10");
  EXPECT_EQ(PreviewLine("RX CMD V2: ", {}), "RX CMD V2: ");
}

TEST(LineFormTest, LogLineFollowsThePrefixDirectlyAndEndsWithABlank) {
  const std::vector<std::uint8_t> reset{0x01, 0x03, 0x0C, 0x00};
  EXPECT_EQ(LogLine("send Reset cmd->", reset), "send Reset cmd->01 03 0C 00 ");
  const std::vector<std::uint8_t> two{0x01, 0x1E};
  EXPECT_EQ(LogLine("send Tx cmd->", two), "send Tx cmd->01 1E ");
  EXPECT_EQ(LogLine("Recv:", std::vector<std::uint8_t>{0xFF}), "Recv:FF ");
}

}  // namespace
}  // namespace rf
