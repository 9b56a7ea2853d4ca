#include "wire/command_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "wire/opcodes.h"

namespace wire {
namespace {

struct FrameCase {
  const char* name;
  std::uint16_t opcode;
  Bytes parameters;
  Bytes expected;
};

class BuildCommandTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(BuildCommandTest, FramesTheCommand) {
  const auto frame = BuildCommand(GetParam().opcode, GetParam().parameters);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(*frame, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, BuildCommandTest,
    ::testing::Values(
        //                                                  H4    opcode      len   parameters
        FrameCase{"reset", kOpReset, {}, {0x01, 0x03, 0x0C, 0x00}},
        FrameCase{"read_bd_addr", kOpReadBdAddr, {}, {0x01, 0x09, 0x10, 0x00}},
        FrameCase{"test_end", kOpLeTestEnd, {}, {0x01, 0x1F, 0x20, 0x00}},
        FrameCase{"rx_v1_ch19", kOpLeReceiverTestV1, {0x13}, {0x01, 0x1D, 0x20, 0x01, 0x13}},
        FrameCase{"tx_v2",
                  kOpLeTransmitterTestV2,
                  {0x01, 0x10, 0x10, 0x02},
                  {0x01, 0x34, 0x20, 0x04, 0x01, 0x10, 0x10, 0x02}},
        // ch, len, payload, PHY, CTE len, type, pattern len 2, antennas 0 1, power -4 dBm
        FrameCase{
            "tx_v4_antennas",
            kOpLeTransmitterTestV4,
            {0x00, 0x25, 0x00, 0x01, 0x14, 0x00, 0x02, 0x00, 0x01, 0xFC},
            {0x01, 0x7B, 0x20, 0x0A, 0x00, 0x25, 0x00, 0x01, 0x14, 0x00, 0x02, 0x00, 0x01, 0xFC}},
        FrameCase{"vendor_opcode_high_byte", 0xFC01, {0xAA}, {0x01, 0x01, 0xFC, 0x01, 0xAA}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildCommand, LongestParametersFitAndOneMoreIsRefused) {
  const Bytes longest(255, 0x5A);
  const auto frame = BuildCommand(0x2050, longest);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->size(), 4U + 255U);
  EXPECT_EQ((*frame)[3], 0xFF);
  EXPECT_FALSE(BuildCommand(0x2050, Bytes(256, 0x5A)).has_value());
}

}  // namespace
}  // namespace wire
