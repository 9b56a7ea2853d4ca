#include "commands/two_wire_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rf {
namespace {

using Words = std::vector<std::uint16_t>;

struct StepCase {
  const char* name;
  wire::Bytes frame;
  Words words;
  bool refused = false;
};

class TwoWireStepsFromHci : public ::testing::TestWithParam<StepCase> {};

TEST_P(TwoWireStepsFromHci, AreTheWordsOfTheSameTest) {
  const StepCase& c = GetParam();
  const TwoWireSteps steps = TwoWireStepsFor(c.frame);
  EXPECT_EQ(steps.words, c.words);
  EXPECT_EQ(!steps.problem.empty(), c.refused) << steps.problem;
}

// HCI frames: 01, opcode (LSB first), length, parameters. 2-wire words typed from the
// command format: 0x0000 LE_Test_Setup Reset; 0x01 upper length bits, 0x02 PHY, 0x03
// modulation index with their six-bit Parameter in bits 7-2 (LE 2M 0x0208, stable 0x0304,
// upper bits 11b 0x010C); 0x06.. CTE; 0x07.. slots; 0x08.. antennas; 0x09.. power (all eight
// bits); then the test.
INSTANTIATE_TEST_SUITE_P(
    Frames, TwoWireStepsFromHci,
    ::testing::Values(
        StepCase{"reset", {0x01, 0x03, 0x0C, 0x00}, {0x0000}},
        StepCase{"test_end", {0x01, 0x1F, 0x20, 0x00}, {0xC000}},
        // receiver v1 ch 19: 01 010011 000000 00
        StepCase{"rx_v1_ch19", {0x01, 0x1D, 0x20, 0x01, 0x13}, {0x0000, 0x5300}},
        // receiver v2 ch 39, LE 2M, stable: PHY 0x08, modulation 0x04
        StepCase{"rx_v2_2m_stable",
                 {0x01, 0x33, 0x20, 0x03, 0x27, 0x02, 0x01},
                 {0x0000, 0x0208, 0x0304, 0x6700}},
        // receiver v2 on LE Coded: Coded S=8, 0x0C
        StepCase{"rx_v2_coded", {0x01, 0x33, 0x20, 0x03, 0x00, 0x03, 0x00}, {0x0000, 0x020C, 0x4000}},
        // transmitter v1 ch 0, 37 bytes, 10101010: 10 000000 100101 10
        StepCase{"tx_v1_len37", {0x01, 0x1E, 0x20, 0x03, 0x00, 0x25, 0x02}, {0x0000, 0x8096}},
        // transmitter v2 ch 1, 255 bytes (upper bits 11b, low 111111b), 11111111 (0x04), S=2
        StepCase{"tx_v2_len255_s2",
                 {0x01, 0x34, 0x20, 0x04, 0x01, 0xFF, 0x04, 0x04},
                 {0x0000, 0x010C, 0x0210, 0x81FF}},
        // PRBS15 (0x03) has no PKT
        StepCase{"tx_prbs15_refused", {0x01, 0x34, 0x20, 0x04, 0x01, 0x25, 0x03, 0x01}, {}, true},
        // transmitter v4: no CTE, no antennas, -10 dBm (0xF6)
        StepCase{"tx_v4_power",
                 {0x01, 0x7B, 0x20, 0x08, 0x05, 0x25, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF6},
                 {0x0000, 0x0009 << 8 | 0xF6, 0x8594}},
        // transmitter v3: CTE 20 x 8 us AoD 2 us (type 2): 0x94; antennas 0,1,2,3: 0x04
        StepCase{"tx_v3_cte_antennas",
                 {0x01, 0x50, 0x20, 0x0B, 0x05, 0x25, 0x00, 0x01, 0x14, 0x02, 0x04, 0x00, 0x01,
                  0x02, 0x03},
                 {0x0000, 0x0694, 0x0804, 0x8594}},
        // receiver v3: CTE 2 x 8 us AoA, 2 us slots, antennas 0,1,2,1: pattern 1, 3 antennas
        StepCase{"rx_v3_cte_back_and_forth",
                 {0x01, 0x4F, 0x20, 0x0B, 0x05, 0x01, 0x00, 0x02, 0x00, 0x02, 0x04, 0x00, 0x01,
                  0x02, 0x01},
                 {0x0000, 0x0602, 0x0702, 0x0883, 0x4500}},
        StepCase{"antennas_out_of_order_refused",
                 {0x01, 0x50, 0x20, 0x0A, 0x05, 0x25, 0x00, 0x01, 0x14, 0x02, 0x03, 0x02, 0x01,
                  0x00},
                 {},
                 true},
        StepCase{"read_bd_addr_refused", {0x01, 0x09, 0x10, 0x00}, {}, true},
        StepCase{"cut_short_refused", {0x01, 0x33, 0x20, 0x03, 0x27}, {}, true}),
    [](const auto& i) { return std::string(i.param.name); });

struct FoldCase {
  const char* name;
  std::uint16_t opcode;
  Words words;
  Words events;
  std::uint8_t status;
  wire::Bytes parameters;
  const char* problem = "";
};

class TwoWireFold : public ::testing::TestWithParam<FoldCase> {};

TEST_P(TwoWireFold, GivesWhatCommandCompleteWouldCarry) {
  const FoldCase& c = GetParam();
  const FoldedReply reply = FoldTwoWireEvents(c.opcode, c.words, c.events);
  EXPECT_EQ(reply.status, c.status);
  EXPECT_EQ(reply.return_parameters, c.parameters);
  EXPECT_EQ(reply.problem, c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Events, TwoWireFold,
    ::testing::Values(
        // LE_Packet_Report 1234 (0x84D2): Num_Packets D2 04
        FoldCase{"test_end_count", 0x201F, {0xC000}, {0x84D2}, 0x00, {0xD2, 0x04}},
        FoldCase{"test_end_32767", 0x201F, {0xC000}, {0xFFFF}, 0x00, {0xFF, 0x7F}},
        FoldCase{"start_all_success", 0x2033, {0x0000, 0x0208, 0x6700}, {0x0000, 0x0000, 0x0000},
                 0x00, {}},
        // the PHY setup failed (ST = 1): the test word was never answered
        FoldCase{"setup_failed", 0x2033, {0x0000, 0x0208, 0x6700}, {0x0000, 0x0001}, 0x1F, {},
                 "the 2-wire board refused LE_Test_Setup PHY 0x02"},
        // a status where a report belongs, and a report where a status belongs
        FoldCase{"end_answered_with_status", 0x201F, {0xC000}, {0x0000}, 0x1F, {},
                 "the 2-wire board answered LE_Test_End with LE_Test_Status success"},
        FoldCase{"start_answered_with_report", 0x201D, {0x0000, 0x4000}, {0x0000, 0x8000}, 0x1F,
                 {}, "the 2-wire board answered LE_Receiver_Test ch 0, length 0, PRBS9 with "
                 "LE_Packet_Report 0 packets"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace rf
