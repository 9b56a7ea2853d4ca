// The test command frames, against frames typed byte by byte from the command
// descriptions: indicator 01, opcode low byte first, parameter length, parameters in order.

#include "commands/test_command.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace rf {
namespace {

using Bytes = wire::Bytes;

struct FrameCase {
  std::string name;
  Direction direction;
  TestSettings settings;
  int channel;
  Bytes frame;
  friend void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }
};

class TestFrames : public testing::TestWithParam<FrameCase> {};

TEST_P(TestFrames, AreTheTypedBytes) {
  const FrameCase& c = GetParam();
  ASSERT_EQ(CheckSettings(c.direction, c.settings), std::nullopt);
  EXPECT_EQ(FrameOf(TestCommand(c.direction, c.settings, c.channel)), c.frame);
}

TestSettings With(auto change) {
  TestSettings s;
  change(s);
  return s;
}

constexpr auto kRx = Direction::kReceiver;
constexpr auto kTx = Direction::kTransmitter;

INSTANTIATE_TEST_SUITE_P(
    EveryVersion, TestFrames,
    testing::Values(
        FrameCase{"ReceiverV1",
                  kRx,
                  With([](TestSettings& s) { s.version = 1; }),
                  19,
                  {0x01, 0x1D, 0x20, 0x01, 0x13}},
        // RX_Channel, PHY 0x03 (Coded: the receiver's one value for S=8 and S=2), stable index.
        FrameCase{"ReceiverV2CodedS2",
                  kRx,
                  With([](TestSettings& s) {
                    s.phy = Phy::kCodedS2;
                    s.modulation = Modulation::kStable;
                  }),
                  39,
                  {0x01, 0x33, 0x20, 0x03, 0x27, 0x03, 0x01}},
        // + Expected_CTE_Length 0x14, type AoA, Slot_Durations 2 us, pattern of 2 IDs.
        FrameCase{"ReceiverV3AoA",
                  kRx,
                  With([](TestSettings& s) {
                    s.version = 3;
                    s.phy = Phy::k2M;
                    s.cte = {.length = 20,
                             .type = CteType::kAoa,
                             .slot_durations = 2,
                             .antenna_ids = {0x00, 0x01}};
                  }),
                  0,
                  {0x01, 0x4F, 0x20, 0x09, 0x00, 0x02, 0x00, 0x14, 0x00, 0x02, 0x02, 0x00, 0x01}},
        FrameCase{"ReceiverV3NoCte",
                  kRx,
                  With([](TestSettings& s) { s.version = 3; }),
                  19,
                  {0x01, 0x4F, 0x20, 0x07, 0x13, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00}},
        // TX_Channel, Test_Data_Length 0x25, Packet_Payload 0x01 (11110000).
        FrameCase{"TransmitterV1",
                  kTx,
                  With([](TestSettings& s) {
                    s.version = 1;
                    s.payload = 1;
                  }),
                  19,
                  {0x01, 0x1E, 0x20, 0x03, 0x13, 0x25, 0x01}},
        // PHY 0x04: Coded S=2.
        FrameCase{"TransmitterV2CodedS2",
                  kTx,
                  With([](TestSettings& s) {
                    s.phy = Phy::kCodedS2;
                    s.length = 255;
                    s.payload = 7;
                  }),
                  39,
                  {0x01, 0x34, 0x20, 0x04, 0x27, 0xFF, 0x07, 0x04}},
        FrameCase{"TransmitterV2CodedS8",
                  kTx,
                  With([](TestSettings& s) { s.phy = Phy::kCodedS8; }),
                  0,
                  {0x01, 0x34, 0x20, 0x04, 0x00, 0x25, 0x00, 0x03}},
        // + CTE_Length 2, CTE_Type AoD 1 us, Switching_Pattern_Length 3, three IDs.
        FrameCase{
            "TransmitterV3AoD",
            kTx,
            With([](TestSettings& s) {
              s.version = 3;
              s.cte = {.length = 2,
                       .type = CteType::kAod1us,
                       .slot_durations = 1,
                       .antenna_ids = {0x00, 0x01, 0x02}};
            }),
            0,
            {0x01, 0x50, 0x20, 0x0A, 0x00, 0x25, 0x00, 0x01, 0x02, 0x01, 0x03, 0x00, 0x01, 0x02}},
        // + Transmit_Power_Level: 0x7F (maximum) when none is given.
        FrameCase{"TransmitterV4DefaultMaximum",
                  kTx,
                  With([](TestSettings& s) { s.version = 4; }),
                  19,
                  {0x01, 0x7B, 0x20, 0x08, 0x13, 0x25, 0x00, 0x01, 0x00, 0x00, 0x00, 0x7F}},
        FrameCase{"TransmitterV4Minimum",
                  kTx,
                  With([](TestSettings& s) {
                    s.version = 4;
                    s.power = 0x7E;
                  }),
                  19,
                  {0x01, 0x7B, 0x20, 0x08, 0x13, 0x25, 0x00, 0x01, 0x00, 0x00, 0x00, 0x7E}},
        // -127 dBm in two's complement.
        FrameCase{"TransmitterV4Minus127",
                  kTx,
                  With([](TestSettings& s) {
                    s.version = 4;
                    s.phy = Phy::kCodedS2;
                    s.power = 0x81;
                  }),
                  19,
                  {0x01, 0x7B, 0x20, 0x08, 0x13, 0x25, 0x00, 0x04, 0x00, 0x00, 0x00, 0x81}}),
    [](const testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

TEST(OtherFrames, AreTheTypedBytes) {
  EXPECT_EQ(FrameOf(TestEndCommand()), (Bytes{0x01, 0x1F, 0x20, 0x00}));
  EXPECT_EQ(FrameOf(ResetCommand()), (Bytes{0x01, 0x03, 0x0C, 0x00}));
  EXPECT_EQ(FrameOf(ReadBdAddrCommand()), (Bytes{0x01, 0x09, 0x10, 0x00}));
}

}  // namespace
}  // namespace rf
