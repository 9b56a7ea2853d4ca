#include "commands/two_wire_bridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rf {
namespace {

// A tester's run of words; each is answered at once or becomes one HCI frame, whose reply
// (Command Complete status, and for LE Test End the 16-bit count) becomes the event.
struct Turn {
  std::uint16_t word;
  wire::Bytes frame;  // empty: answered at once with `event`
  std::uint8_t status = 0;
  std::optional<std::uint16_t> count;
  std::uint16_t event = 0;
};

struct BridgeCase {
  const char* name;
  std::vector<Turn> turns;
};

class BridgeTranslates : public ::testing::TestWithParam<BridgeCase> {};

TEST_P(BridgeTranslates, EachWordToItsHciCommandAndBack) {
  TwoWireBridge bridge;
  for (const Turn& t : GetParam().turns) {
    const BridgeStep step = bridge.OnCommand(t.word);
    EXPECT_EQ(step.hci_frame, t.frame) << "word " << t.word;
    if (t.frame.empty()) {
      EXPECT_EQ(step.event, t.event) << "word " << t.word;
      continue;
    }
    ASSERT_FALSE(step.event.has_value());
    EXPECT_TRUE(bridge.Waiting());
    wire::Bytes rest;
    if (t.count) rest = {static_cast<std::uint8_t>(*t.count & 0xFF),
                         static_cast<std::uint8_t>(*t.count >> 8)};
    const wire::CommandReply reply{wire::ReplyKind::CommandComplete, 1, step.hci_opcode, t.status,
                                   rest};
    EXPECT_EQ(bridge.OnReply(reply), t.event) << "word " << t.word;
  }
}

// HCI frames typed from the command descriptions: 01, opcode LSB first, length, parameters.
// Events: 0x0000 success, 0x0001 error, 0x8000 | count.
INSTANTIATE_TEST_SUITE_P(
    Tester, BridgeTranslates,
    ::testing::Values(
        BridgeCase{"reset_is_hci_reset", {{0x0000, {0x01, 0x03, 0x0C, 0x00}, 0x00, {}, 0x0000}}},
        BridgeCase{"reset_refused", {{0x0000, {0x01, 0x03, 0x0C, 0x00}, 0x0C, {}, 0x0001}}},
        // receiver ch 19 on LE 1M: LE Receiver Test v1; Test End 1234 packets
        BridgeCase{"receiver_cycle",
                   {{0x5300, {0x01, 0x1D, 0x20, 0x01, 0x13}, 0x00, {}, 0x0000},
                    {0xC000, {0x01, 0x1F, 0x20, 0x00}, 0x00, 1234, 0x84D2}}},
        // 40000 packets: saturated at 32767, not wrapped to 7232
        BridgeCase{"count_saturates",
                   {{0x4000, {0x01, 0x1D, 0x20, 0x01, 0x00}, 0x00, {}, 0x0000},
                    {0xC000, {0x01, 0x1F, 0x20, 0x00}, 0x00, 40000, 0xFFFF}}},
        // PHY 2M and the stable index kept, then LE Receiver Test v2 ch 39 with both
        BridgeCase{"receiver_v2_values",
                   {{0x0208, {}, 0, {}, 0x0000},
                    {0x0304, {}, 0, {}, 0x0000},
                    {0x6700, {0x01, 0x33, 0x20, 0x03, 0x27, 0x02, 0x01}, 0x00, {}, 0x0000}}},
        // upper length bits 11b and low 111111b: 255 bytes; PKT 11b is 0x04; ch 1
        BridgeCase{"transmitter_255_bytes",
                   {{0x010C, {}, 0, {}, 0x0000},
                    {0x81FF, {0x01, 0x1E, 0x20, 0x03, 0x01, 0xFF, 0x04}, 0x00, {}, 0x0000},
                    {0xC000, {0x01, 0x1F, 0x20, 0x00}, 0x00, 0, 0x8000}}},
        // transmit power -10 dBm: LE Transmitter Test v4, no CTE, power F6
        BridgeCase{"transmitter_power",
                   {{0x09F6, {}, 0, {}, 0x0000},
                    {0x8096,
                     {0x01, 0x7B, 0x20, 0x08, 0x00, 0x25, 0x02, 0x01, 0x00, 0x00, 0x00, 0xF6},
                     0x00, {}, 0x0000}}},
        // a reset clears the kept values: the next test is v1 again
        BridgeCase{"reset_clears_values",
                   {{0x020B, {}, 0, {}, 0x0000},
                    {0x0000, {0x01, 0x03, 0x0C, 0x00}, 0x00, {}, 0x0000},
                    {0x4000, {0x01, 0x1D, 0x20, 0x01, 0x00}, 0x00, {}, 0x0000}}},
        BridgeCase{"start_rejected",
                   {{0x4000, {0x01, 0x1D, 0x20, 0x01, 0x00}, 0x0C, {}, 0x0001}}},
        BridgeCase{"reserved_words_fail_at_once",
                   {{0x0214, {}, 0, {}, 0x0001},
                    {0x0A00, {}, 0, {}, 0x0001},
                    {0xC004, {}, 0, {}, 0x0001},
                    {0x6800, {}, 0, {}, 0x0001}}},
        BridgeCase{"reads_not_bridged",
                   {{0x0400, {}, 0, {}, 0x0001}, {0x0500, {}, 0, {}, 0x0001}}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(BridgeSilence, ABoardThatDoesNotAnswerFailsTheCommand) {
  TwoWireBridge bridge;
  ASSERT_FALSE(bridge.OnCommand(0x4000).hci_frame.empty());
  EXPECT_EQ(bridge.OnNoReply(), 0x0001);
  EXPECT_FALSE(bridge.Waiting());
}

}  // namespace
}  // namespace rf
