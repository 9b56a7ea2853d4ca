#include "commands/two_wire_bridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rf {
namespace {

// A tester's run of words; each is answered at once, or becomes one or more HCI frames whose
// replies (Command Complete status and return parameters) become the event.
struct Hci {
  wire::Bytes frame;
  std::uint8_t status = 0;
  wire::Bytes returned{};
};
struct Turn {
  std::uint16_t word;
  std::vector<Hci> asked;  // empty: answered at once
  std::uint16_t event = 0;
};

struct BridgeCase {
  const char* name;
  std::vector<Turn> turns;
};

class BridgeTranslates : public ::testing::TestWithParam<BridgeCase> {};

TEST_P(BridgeTranslates, EachWordToItsHciCommandsAndBack) {
  TwoWireBridge bridge;
  for (const Turn& t : GetParam().turns) {
    SCOPED_TRACE(testing::Message() << "word " << std::hex << t.word);
    BridgeStep step = bridge.OnCommand(t.word);
    for (const Hci& h : t.asked) {
      ASSERT_FALSE(step.event.has_value());
      EXPECT_EQ(step.hci_frame, h.frame);
      EXPECT_TRUE(bridge.Waiting());
      step = bridge.OnReply(wire::CommandReply{wire::ReplyKind::CommandComplete, 1, step.hci_opcode,
                                               h.status, h.returned});
    }
    EXPECT_TRUE(step.hci_frame.empty());
    EXPECT_EQ(step.event, t.event);
    EXPECT_FALSE(bridge.Waiting());
  }
}

// HCI frames typed from the command descriptions: 01, opcode LSB first, length, parameters.
// Events: 0x0000 success, 0x0001 error, 0x8000 | count, Response << 1.
const wire::Bytes kReset{0x01, 0x03, 0x0C, 0x00};
const wire::Bytes kTestEnd{0x01, 0x1F, 0x20, 0x00};
const wire::Bytes kReadFeatures{0x01, 0x03, 0x20, 0x00};
const wire::Bytes kReadMaximum{0x01, 0x2F, 0x20, 0x00};
const wire::Bytes kReadPower{0x01, 0x4B, 0x20, 0x00};
const wire::Bytes kReadAntennas{0x01, 0x58, 0x20, 0x00};
// LE_Features: Data Packet Length Extension (bit 5), LE 2M (8), stable modulation index
// transmitter (9), LE Coded (11), connectionless CTE transmitter (19), AoD antenna switching
// (21), receiving CTE (23).
const wire::Bytes kAllFeatures{0x20, 0x0B, 0xA8, 0x00, 0x00, 0x00, 0x00, 0x00};
// Only length extension, LE 2M and LE Coded.
const wire::Bytes kPlainFeatures{0x20, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// 251 octets, 2120 us out; 251 octets, 17040 us in.
const wire::Bytes kMaximumDataLength{0xFB, 0x00, 0x48, 0x08, 0xFB, 0x00, 0x90, 0x42};

INSTANTIATE_TEST_SUITE_P(
    Tester, BridgeTranslates,
    ::testing::Values(
        BridgeCase{"reset_is_hci_reset", {{0x0000, {{kReset}}, 0x0000}}},
        BridgeCase{"reset_refused", {{0x0000, {{kReset, 0x0C}}, 0x0001}}},
        // receiver ch 19 on LE 1M: LE Receiver Test v1; Test End 1234 packets
        BridgeCase{"receiver_cycle",
                   {{0x5300, {{{0x01, 0x1D, 0x20, 0x01, 0x13}}}, 0x0000},
                    {0xC000, {{kTestEnd, 0x00, {0xD2, 0x04}}}, 0x84D2}}},
        // 40000 packets: saturated at 32767, not wrapped to 7232
        BridgeCase{"count_saturates",
                   {{0x4000, {{{0x01, 0x1D, 0x20, 0x01, 0x00}}}, 0x0000},
                    {0xC000, {{kTestEnd, 0x00, {0x40, 0x9C}}}, 0xFFFF}}},
        // PHY 2M (0x08-0x0B) and the stable index (0x04-0x07) kept, then LE Receiver Test v2
        // ch 39 with both
        BridgeCase{"receiver_v2_values",
                   {{0x0208, {}, 0x0000},
                    {0x0304, {}, 0x0000},
                    {0x6700, {{{0x01, 0x33, 0x20, 0x03, 0x27, 0x02, 0x01}}}, 0x0000}}},
        // upper length bits 11b and low 111111b: 255 bytes; PKT 11b is 0x04; ch 1
        BridgeCase{"transmitter_255_bytes",
                   {{0x010C, {}, 0x0000},
                    {0x81FF, {{{0x01, 0x1E, 0x20, 0x03, 0x01, 0xFF, 0x04}}}, 0x0000},
                    {0xC000, {{kTestEnd, 0x00, {0x00, 0x00}}}, 0x8000}}},
        // a reset clears the kept values: the next test is v1 again
        BridgeCase{"reset_clears_values",
                   {{0x020B, {}, 0x0000},
                    {0x0000, {{kReset}}, 0x0000},
                    {0x4000, {{{0x01, 0x1D, 0x20, 0x01, 0x00}}}, 0x0000}}},
        BridgeCase{"start_rejected", {{0x4000, {{{0x01, 0x1D, 0x20, 0x01, 0x00}, 0x0C}}, 0x0001}}},
        BridgeCase{"reserved_words_fail_at_once",
                   {{0x0214, {}, 0x0001},
                    {0x0A00, {}, 0x0001},
                    {0xC004, {}, 0x0001},
                    {0x6800, {}, 0x0001}}},
        // features: length extension, 2M, Coded in Response bits 0, 1, 3: 0x000B << 1; the
        // second read is answered from what the board said
        BridgeCase{
            "features_asked_once",
            {{0x0400, {{kReadFeatures, 0x00, kPlainFeatures}}, 0x0016}, {0x0403, {}, 0x0016}}},
        // with a constant tone extension the 1 us rates come from the antenna information:
        // Response bits 0-5 from the features, 6-8 from rates 0x07: 0x01FF << 1
        BridgeCase{"features_with_cte",
                   {{0x0400,
                     {{kReadFeatures, 0x00, kAllFeatures},
                      {kReadAntennas, 0x00, {0x07, 0x04, 0x0C, 0x14}}},
                     0x03FE},
                    {0x0400, {}, 0x03FE},
                    // maximum CTE length 20 x 8 us, kept from the same answer
                    {0x0510, {}, 0x0028}}},
        // a board that has no antenna information still has its features
        BridgeCase{"features_antenna_refused",
                   {{0x0400, {{kReadFeatures, 0x00, kAllFeatures}, {kReadAntennas, 0x01}}, 0x007E},
                    {0x0510, {}, 0x0001}}},
        // refused: ST = 1, and asked again next time
        BridgeCase{"features_refused",
                   {{0x0400, {{kReadFeatures, 0x01}}, 0x0001},
                    {0x0400, {{kReadFeatures, 0x00, kPlainFeatures}}, 0x0016}}},
        // maximum values: octets as they are, times in units of 2 us
        BridgeCase{"maximum_values",
                   {{0x0504, {{kReadMaximum, 0x00, kMaximumDataLength}}, 0x0848},
                    {0x050C, {}, 0x4290},
                    {0x0500, {}, 0x01F6},
                    {0x0508, {}, 0x01F6}}},
        BridgeCase{"maximum_values_refused", {{0x0500, {{kReadMaximum, 0x01}}, 0x0001}}},
        BridgeCase{"maximum_cte_length",
                   {{0x0510, {{kReadAntennas, 0x00, {0x00, 0x02, 0x02, 0x14}}}, 0x0028}}},
        // transmit power -10 dBm on a board of -20..8 dBm: set as asked (0xF6 << 1), then LE
        // Transmitter Test v4 with it; the maximum request reports 8 dBm at maximum
        BridgeCase{"transmit_power",
                   {{0x09F6, {{kReadPower, 0x00, {0xEC, 0x08}}}, 0x01EC},
                    {0x8096,
                     {{{0x01, 0x7B, 0x20, 0x08, 0x00, 0x25, 0x02, 0x01, 0x00, 0x00, 0x00, 0xF6}}},
                     0x0000},
                    {0x097F, {}, 0x0410},
                    // -30 dBm: the board's lowest, -20, at minimum
                    {0x09E2, {}, 0x03D8}}},
        // a board without LE Read Transmit Power: ST = 1 and the next test carries no power
        BridgeCase{"transmit_power_refused",
                   {{0x09F6, {{kReadPower, 0x01}}, 0x0001},
                    {0x8096, {{{0x01, 0x1E, 0x20, 0x03, 0x00, 0x25, 0x02}}}, 0x0000}}},
        // AoD with 1 us slots, 20 x 8 us (0x40 | 0x14), four antennas there and back (0x84):
        // LE Transmitter Test v3 with Antenna_IDs 0,1,2,3,2,1
        BridgeCase{"transmitter_cte",
                   {{0x0654, {}, 0x0000},
                    {0x0884, {}, 0x0000},
                    {0x8096,
                     {{{0x01, 0x50, 0x20, 0x0D, 0x00, 0x25, 0x02, 0x01, 0x14, 0x01, 0x06, 0x00,
                        0x01, 0x02, 0x03, 0x02, 0x01}}},
                     0x0000}}},
        // AoA 2 x 8 us, 2 us slots, three antennas: LE Receiver Test v3 ch 19
        BridgeCase{"receiver_cte",
                   {{0x0602, {}, 0x0000},
                    {0x0702, {}, 0x0000},
                    {0x0803, {}, 0x0000},
                    {0x5300,
                     {{{0x01, 0x4F, 0x20, 0x0A, 0x13, 0x01, 0x00, 0x02, 0x00, 0x02, 0x03, 0x00,
                        0x01, 0x02}}},
                     0x0000},
                    // a reset drops them: v1 again
                    {0x0000, {{kReset}}, 0x0000},
                    {0x5300, {{{0x01, 0x1D, 0x20, 0x01, 0x13}}}, 0x0000}}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(BridgeSilence, ABoardThatDoesNotAnswerFailsTheCommand) {
  TwoWireBridge bridge;
  ASSERT_FALSE(bridge.OnCommand(0x4000).hci_frame.empty());
  EXPECT_EQ(bridge.OnNoReply(), 0x0001);
  EXPECT_FALSE(bridge.Waiting());
}

// What was kept of a board that then fell silent is asked again: it may be another board.
TEST(BridgeSilence, WhatWasKeptIsAskedAgainAfterASilence) {
  TwoWireBridge bridge;
  BridgeStep step = bridge.OnCommand(0x0400);
  ASSERT_EQ(step.hci_opcode, 0x2003);
  step = bridge.OnReply(wire::CommandReply{
      wire::ReplyKind::CommandComplete, 1, 0x2003, 0x00, {0x20, 0x09, 0, 0, 0, 0, 0, 0}});
  EXPECT_EQ(step.event, 0x0016);
  ASSERT_FALSE(bridge.OnCommand(0x4000).hci_frame.empty());
  EXPECT_EQ(bridge.OnNoReply(), 0x0001);
  EXPECT_EQ(bridge.OnCommand(0x0400).hci_opcode, 0x2003);
}

}  // namespace
}  // namespace rf
