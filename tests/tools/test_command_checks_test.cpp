// The simulated controller's checks of the test commands, against values typed from the
// published command descriptions: every version's length, each field's lowest and highest
// legal value and the first value past them.

#include "ble_sim/test_command_checks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ble_sim/sim_controller.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct CheckCase {
  std::string name;
  std::uint16_t opcode;
  Bytes parameters;
  std::uint8_t status;
  friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

class TestCommandChecks : public testing::TestWithParam<CheckCase> {};

TEST_P(TestCommandChecks, AnswerWithThisStatus) {
  const TestCheck check = CheckTestCommand(GetParam().opcode, GetParam().parameters);
  EXPECT_EQ(check.status, GetParam().status);
  EXPECT_EQ(check.test.has_value(), GetParam().status == 0x00);
}

constexpr std::uint16_t kRx1 = 0x201D, kTx1 = 0x201E, kRx2 = 0x2033, kTx2 = 0x2034;
constexpr std::uint16_t kRx3 = 0x204F, kTx3 = 0x2050, kTx4 = 0x207B;

INSTANTIATE_TEST_SUITE_P(
    Ranges, TestCommandChecks,
    testing::Values(
        CheckCase{"Rx1HighestChannel", kRx1, {0x27}, 0x00},
        CheckCase{"Rx1ChannelPastTheBand", kRx1, {0x28}, 0x12},
        CheckCase{"Tx1Pattern7", kTx1, {0x00, 0xFF, 0x07}, 0x00},
        CheckCase{"Tx1Pattern8", kTx1, {0x00, 0x25, 0x08}, 0x12},
        CheckCase{"Rx2Coded", kRx2, {0x13, 0x03, 0x01}, 0x00},
        CheckCase{"Rx2HasNoS2Value", kRx2, {0x13, 0x04, 0x00}, 0x12},
        CheckCase{"Rx2PhyZero", kRx2, {0x13, 0x00, 0x00}, 0x12},
        CheckCase{"Rx2ModulationIndex2", kRx2, {0x13, 0x01, 0x02}, 0x12},
        CheckCase{"Tx2CodedS8", kTx2, {0x13, 0x25, 0x00, 0x03}, 0x00},
        CheckCase{"Tx2CodedS2", kTx2, {0x13, 0x25, 0x00, 0x04}, 0x00},
        CheckCase{"Tx2Phy5", kTx2, {0x13, 0x25, 0x00, 0x05}, 0x12},
        // v3 receiver: channel, PHY, index, CTE length, CTE type, slots, pattern length, IDs.
        CheckCase{"Rx3NoCte", kRx3, {0x13, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00}, 0x00},
        CheckCase{"Rx3AoaShortestCte",
                  kRx3,
                  {0x13, 0x01, 0x00, 0x02, 0x00, 0x01, 0x02, 0x00, 0x01},
                  0x00},
        CheckCase{
            "Rx3CteTooShort", kRx3, {0x13, 0x01, 0x00, 0x01, 0x00, 0x01, 0x02, 0x00, 0x01}, 0x12},
        CheckCase{
            "Rx3CteTooLong", kRx3, {0x13, 0x01, 0x00, 0x15, 0x00, 0x01, 0x02, 0x00, 0x01}, 0x12},
        CheckCase{"Rx3Slots3", kRx3, {0x13, 0x01, 0x00, 0x14, 0x00, 0x03, 0x02, 0x00, 0x01}, 0x12},
        CheckCase{"Rx3AoaOneAntenna", kRx3, {0x13, 0x01, 0x00, 0x14, 0x00, 0x01, 0x01, 0x00}, 0x12},
        // Departure: the receiver does not switch, so no pattern is needed.
        CheckCase{"Rx3AodNoPattern", kRx3, {0x13, 0x02, 0x00, 0x14, 0x02, 0x00, 0x00}, 0x00},
        CheckCase{"Rx3CteType3", kRx3, {0x13, 0x02, 0x00, 0x14, 0x03, 0x00, 0x00}, 0x12},
        CheckCase{"Rx3CteOnCoded", kRx3, {0x13, 0x03, 0x00, 0x02, 0x02, 0x00, 0x00}, 0x0C},
        CheckCase{"Rx3PatternLongerThanIds",
                  kRx3,
                  {0x13, 0x01, 0x00, 0x02, 0x00, 0x01, 0x03, 0x00, 0x01},
                  0x12},
        // v3 transmitter: channel, length, payload, PHY, CTE length, CTE type, pattern length, IDs.
        CheckCase{"Tx3AodLongestPattern", kTx3,
                  [] {
                    Bytes p{0x00, 0x25, 0x00, 0x02, 0x14, 0x01, 0x4B};
                    p.resize(p.size() + 0x4B, 0x01);
                    return p;
                  }(),
                  0x00},
        CheckCase{"Tx3AodPatternTooLong", kTx3,
                  [] {
                    Bytes p{0x00, 0x25, 0x00, 0x02, 0x14, 0x01, 0x4C};
                    p.resize(p.size() + 0x4C, 0x01);
                    return p;
                  }(),
                  0x12},
        CheckCase{"Tx3AoaNoPattern", kTx3, {0x00, 0x25, 0x00, 0x01, 0x14, 0x00, 0x00}, 0x00},
        CheckCase{"Tx3CteOnCodedS2", kTx3, {0x00, 0x25, 0x00, 0x04, 0x02, 0x00, 0x00}, 0x0C},
        CheckCase{"Tx3WithoutCteOnCodedS2", kTx3, {0x00, 0x25, 0x00, 0x04, 0x00, 0x00, 0x00}, 0x00},
        // v4 adds Transmit_Power_Level after the antenna IDs.
        CheckCase{"Tx4Minimum", kTx4, {0x27, 0xFF, 0x07, 0x03, 0x00, 0x00, 0x00, 0x7E}, 0x00},
        CheckCase{"Tx4Maximum", kTx4, {0x27, 0xFF, 0x07, 0x03, 0x00, 0x00, 0x00, 0x7F}, 0x00},
        CheckCase{"Tx4Plus20", kTx4, {0x27, 0x25, 0x00, 0x01, 0x00, 0x00, 0x00, 0x14}, 0x00},
        CheckCase{"Tx4Plus21", kTx4, {0x27, 0x25, 0x00, 0x01, 0x00, 0x00, 0x00, 0x15}, 0x12},
        CheckCase{"Tx4Minus127", kTx4, {0x27, 0x25, 0x00, 0x01, 0x00, 0x00, 0x00, 0x81}, 0x00},
        CheckCase{"Tx4Minus128", kTx4, {0x27, 0x25, 0x00, 0x01, 0x00, 0x00, 0x00, 0x80}, 0x12},
        CheckCase{"Tx4WithoutPower", kTx4, {0x27, 0x25, 0x00, 0x01, 0x00, 0x00, 0x00}, 0x12},
        CheckCase{"Tx3WithPower", kTx3, {0x27, 0x25, 0x00, 0x01, 0x00, 0x00, 0x00, 0x7F}, 0x12}),
    [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

Bytes EndTestCount(SimController& controller) {
  const Bytes reply = controller.Reply(HciCommand{0x201F, {}});
  return {reply.end() - 2, reply.end()};
}

// LE Test End reports the count of the channel the ended receiver test ran on; a board in
// transmitter mode reports 0 after sending.
TEST(TestEndCounts, FollowTheChannelAndDirectionOfTheEndedTest) {
  SimController controller(ControllerConfig{.packets_received = 7,
                                            .packets_per_channel = {{0, 1500}, {39, 0}},
                                            .transmitter_mode = true});
  controller.Reply(HciCommand{0x201D, {0x00}});
  EXPECT_EQ(EndTestCount(controller), (Bytes{0xDC, 0x05}));  // 1500
  controller.Reply(HciCommand{0x2033, {0x27, 0x02, 0x00}});
  EXPECT_EQ(EndTestCount(controller), (Bytes{0x00, 0x00}));
  controller.Reply(HciCommand{0x204F, {0x13, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}});
  EXPECT_EQ(EndTestCount(controller), (Bytes{0x07, 0x00}));  // not listed: --packets
  controller.Reply(HciCommand{0x2034, {0x00, 0x25, 0x00, 0x01}});
  EXPECT_EQ(EndTestCount(controller), (Bytes{0x00, 0x00}));  // transmitted, not received
  // A refused start leaves no test running.
  controller.Reply(HciCommand{0x201D, {0x00}});
  controller.Reply(HciCommand{0x201F, {}});
  controller.Reply(HciCommand{0x201D, {0x28}});
  EXPECT_EQ(EndTestCount(controller), (Bytes{0x07, 0x00}));
}

// The window's mode bits in Packet_Payload are the 4730 family's own: such a board takes
// them, a standard controller does not.
TEST(VendorModeBits, AreTakenByACarrierBoardOnly) {
  const HciCommand carrier{0x201E, {0x13, 0x10, 0x11}};
  SimController standard(ControllerConfig{});
  SimController board(ControllerConfig{.carrier_mode = true});
  EXPECT_EQ(standard.Reply(carrier).back(), 0x12);
  EXPECT_EQ(board.Reply(carrier).back(), 0x00);
}

}  // namespace
}  // namespace sim
