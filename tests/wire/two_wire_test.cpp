#include "wire/two_wire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wire::two_wire {
namespace {

// Command words typed from the 2-wire command format (Bluetooth Core, Vol 6 Part F, 3.3):
// bits 15-14 CMD; then Frequency/Length/PKT for the tests, Control/Parameter otherwise. The
// Parameter of Controls 0x00-0x05 is six bits in 7-2 (bits 1-0 don't care): the Core lists
// its values in ranges of four, LE 2M as 0x08-0x0B.
struct CommandCase {
  const char* name;
  std::uint16_t word;
  std::uint8_t first;
  std::uint8_t second;
};

class CommandWord : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandWord, GoesOutMostSignificantByteFirst) {
  const CommandCase& c = GetParam();
  const WordBytes bytes = BytesOf(c.word);
  EXPECT_EQ(bytes[0], c.first);
  EXPECT_EQ(bytes[1], c.second);
  EXPECT_EQ(WordOf(c.first, c.second), c.word);
}

INSTANTIATE_TEST_SUITE_P(
    Core, CommandWord,
    ::testing::Values(
        // CMD 00b, Control 0x00 Reset, Parameter 0x00
        CommandCase{"setup_reset", EncodeSetup(SetupControl::kReset, 0x00), 0x00, 0x00},
        // Control 0x01, upper two length bits 11b: 0x0C-0x0F, bits 3-2 of the Parameter
        CommandCase{"setup_upper_length_3", EncodeSetup(SetupControl::kUpperLength, 3), 0x01, 0x0C},
        CommandCase{"setup_upper_length_1", EncodeSetup(SetupControl::kUpperLength, 1), 0x01, 0x04},
        // Control 0x02 PHY: 0x04-0x07 LE 1M, 0x08-0x0B LE 2M, 0x0C-0x0F Coded S=8, 0x10-0x13
        // Coded S=2
        CommandCase{"setup_phy_1m", EncodeSetup(SetupControl::kPhy, kSetupPhy1M), 0x02, 0x04},
        CommandCase{"setup_phy_2m", EncodeSetup(SetupControl::kPhy, kSetupPhy2M), 0x02, 0x08},
        CommandCase{"setup_phy_coded_s8", EncodeSetup(SetupControl::kPhy, kSetupPhyCodedS8), 0x02,
                    0x0C},
        CommandCase{"setup_phy_coded_s2", EncodeSetup(SetupControl::kPhy, kSetupPhyCodedS2), 0x02,
                    0x10},
        // Control 0x03 modulation index: 0x00-0x03 standard, 0x04-0x07 stable
        CommandCase{"setup_stable_modulation",
                    EncodeSetup(SetupControl::kModulationIndex, kModulationStable), 0x03, 0x04},
        // Control 0x04 read test case supported features: 0x00-0x03
        CommandCase{"setup_read_features", EncodeSetup(SetupControl::kReadSupportedFeatures, 0),
                    0x04, 0x00},
        // Control 0x05 read maximum values: 0x04-0x07 supportedMaxTxTime, 0x0C-0x0F
        // supportedMaxRxTime, 0x10-0x13 the CTE length
        CommandCase{"setup_read_max_tx_time",
                    EncodeSetup(SetupControl::kReadMaximumValues, kMaxTxTime), 0x05, 0x04},
        CommandCase{"setup_read_max_rx_time",
                    EncodeSetup(SetupControl::kReadMaximumValues, kMaxRxTime), 0x05, 0x0C},
        CommandCase{"setup_read_max_cte",
                    EncodeSetup(SetupControl::kReadMaximumValues, kMaxCteLength), 0x05, 0x10},
        // Control 0x06: CTE type 10b (AoD, 2 us slots) in bits 7-6, length 0x14 in bits 4-0
        CommandCase{"setup_cte_aod2_20", EncodeSetup(SetupControl::kConstantToneExtension, 0x94),
                    0x06, 0x94},
        // Control 0x07 slot duration 0x02: 2 us
        CommandCase{"setup_slots_2us", EncodeSetup(SetupControl::kCteSlotDuration, 0x02), 0x07,
                    0x02},
        // Control 0x08: bit 7 pattern 1..N..2, bits 6-0 four antennas
        CommandCase{"setup_antennas", EncodeSetup(SetupControl::kAntennaSwitchingPattern, 0x84),
                    0x08, 0x84},
        // Control 0x09 transmit power: -10 dBm two's complement, and the maximum request
        CommandCase{"setup_power_minus_10", EncodeSetup(SetupControl::kTransmitPower, 0xF6), 0x09,
                    0xF6},
        CommandCase{"setup_power_max", EncodeSetup(SetupControl::kTransmitPower, kPowerMaximum),
                    0x09, 0x7F},
        // CMD 01b, Frequency 0, Length 0, PKT 00b: 01000000 00000000
        CommandCase{"rx_ch0", EncodeTest(CommandCode::kReceiverTest, 0, 0, kPacketPrbs9), 0x40,
                    0x00},
        // CMD 01b, Frequency 39 (100111b): 01100111 00000000
        CommandCase{"rx_ch39", EncodeTest(CommandCode::kReceiverTest, 39, 0, kPacketPrbs9), 0x67,
                    0x00},
        // CMD 10b, Frequency 19 (010011b), Length 37 (100101b), PKT 10b: 10010011 10010110
        CommandCase{"tx_ch19_len37_1010",
                    EncodeTest(CommandCode::kTransmitterTest, 19, 37, kPacket10101010), 0x93, 0x96},
        // CMD 10b, Frequency 39, Length 63, PKT 11b: 10100111 11111111
        CommandCase{"tx_ch39_len63_1111",
                    EncodeTest(CommandCode::kTransmitterTest, 39, 63, kPacket11111111), 0xA7, 0xFF},
        // CMD 10b, Frequency 1, Length 1, PKT 01b (11110000): 10000001 00000101
        CommandCase{"tx_ch1_len1_11110000",
                    EncodeTest(CommandCode::kTransmitterTest, 1, 1, kPacket11110000), 0x81, 0x05},
        // CMD 11b, Control 0x00, Parameter 0x00
        CommandCase{"test_end", EncodeTestEnd(), 0xC0, 0x00}),
    [](const auto& i) { return std::string(i.param.name); });

// The fields read back from words typed by hand.
TEST(CommandFields, ReadBackFromTypedWords) {
  EXPECT_EQ(CodeOf(0x9396), CommandCode::kTransmitterTest);
  const TestFields tx = TestFieldsOf(0x9396);
  EXPECT_EQ(tx.channel, 19);
  EXPECT_EQ(tx.length, 37);
  EXPECT_EQ(tx.packet_type, kPacket10101010);
  EXPECT_EQ(CodeOf(0x6700), CommandCode::kReceiverTest);
  EXPECT_EQ(TestFieldsOf(0x6700).channel, 39);
  EXPECT_EQ(CodeOf(0xC000), CommandCode::kTestEnd);
  EXPECT_EQ(CodeOf(0x0994), CommandCode::kTestSetup);
  const SetupFields setup = SetupFieldsOf(0x0994);
  EXPECT_EQ(setup.control, 0x09);
  EXPECT_EQ(setup.parameter, 0x94);
}

// A tester may set the don't-care bits 1-0 of a short Parameter: each word of a range of four
// means the same, and the later Controls read all eight bits.
TEST(CommandFields, DontCareBitsOfShortParametersAreIgnored) {
  struct Case {
    std::uint16_t word;
    std::uint8_t control;
    std::uint8_t parameter;
  };
  for (const Case c :
       {Case{0x0003, 0x00, 0x00}, Case{0x0208, 0x02, kSetupPhy2M}, Case{0x020B, 0x02, kSetupPhy2M},
        Case{0x0213, 0x02, kSetupPhyCodedS2}, Case{0x0107, 0x01, 1},
        Case{0x0306, 0x03, kModulationStable}, Case{0x0511, 0x05, kMaxCteLength},
        Case{0x0703, 0x07, 0x03}, Case{0xC003, 0x00, 0x00}, Case{0xC004, 0x00, 0x01}}) {
    const SetupFields f = SetupFieldsOf(c.word);
    EXPECT_EQ(f.control, c.control) << std::hex << c.word;
    EXPECT_EQ(f.parameter, c.parameter) << std::hex << c.word;
  }
}

// A length of 8 bits travels as two upper bits (LE_Test_Setup 0x01) and six in the command.
TEST(CommandFields, LengthSplitsIntoUpperAndLowBits) {
  struct Case {
    unsigned length;
    std::uint8_t upper;
    std::uint8_t low;
  };
  for (const Case c : {Case{0, 0, 0}, Case{37, 0, 37}, Case{63, 0, 63}, Case{64, 1, 0},
                       Case{200, 3, 8}, Case{255, 3, 63}}) {
    EXPECT_EQ(UpperLengthBits(c.length), c.upper) << c.length;
    EXPECT_EQ(LowLengthBits(c.length), c.low) << c.length;
  }
}

// Which Control and Parameter values the Core gives a meaning; the rest are reserved.
struct ParameterCase {
  std::uint8_t control;
  std::uint8_t parameter;
  bool allowed;
};

TEST(SetupParameters, ReservedValuesAreRefused) {
  const std::vector<ParameterCase> cases{
      {0x00, 0x00, true},  {0x00, 0x01, false},                       // reset
      {0x01, 0x03, true},  {0x01, 0x04, false},                       // upper length bits
      {0x02, 0x00, false}, {0x02, 0x01, true},  {0x02, 0x04, true},   // PHY
      {0x02, 0x05, false},                                            //
      {0x03, 0x01, true},  {0x03, 0x02, false},                       // modulation index
      {0x04, 0x00, true},  {0x04, 0x01, false},                       // read features
      {0x05, 0x04, true},  {0x05, 0x05, false},                       // read maximum values
      {0x06, 0x00, true},  {0x06, 0x02, true},  {0x06, 0x01, false},  // CTE: length 1
      {0x06, 0x15, false}, {0x06, 0x22, false},                       // length 21, bit 5 set
      {0x06, 0xC2, false}, {0x06, 0x54, true},                        // type 11b, AoD 1 us
      {0x07, 0x00, false}, {0x07, 0x01, true},  {0x07, 0x03, false},  // slot duration
      {0x08, 0x00, false}, {0x08, 0x80, false}, {0x08, 0x4B, true},   // antennas: 0, 0, 75
      {0x08, 0xCB, true},  {0x08, 0x4C, false},                       // 75 back and forth, 76
      {0x09, 0x14, true},  {0x09, 0x15, false},                       // +20 dBm, +21 dBm
      {0x09, 0x81, true},  {0x09, 0x80, false},                       // -127 dBm, -128 dBm
      {0x09, 0x7E, true},  {0x09, 0x7F, true},                        // minimum, maximum
      {0x0A, 0x00, false}, {0x3F, 0x00, false},                       // reserved controls
  };
  for (const ParameterCase& c : cases) {
    EXPECT_EQ(ParameterAllowed(c.control, c.parameter), c.allowed)
        << "control " << int(c.control) << " parameter " << int(c.parameter);
  }
}

// Event words typed from the event format: bit 15 EV; LE_Test_Status has Response in bits
// 14-1 and ST in bit 0, LE_Packet_Report the count in bits 14-0.
struct EventCase {
  const char* name;
  std::uint8_t first;
  std::uint8_t second;
  Event event;
};

class EventWord : public ::testing::TestWithParam<EventCase> {};

TEST_P(EventWord, DecodesAndEncodes) {
  const EventCase& c = GetParam();
  const std::uint16_t word = WordOf(c.first, c.second);
  EXPECT_EQ(DecodeEvent(word), c.event);
  const std::uint16_t again = c.event.code == EventCode::kPacketReport
                                  ? EncodePacketReport(c.event.packets)
                                  : EncodeTestStatus(c.event.error, c.event.response);
  EXPECT_EQ(again, word);
}

INSTANTIATE_TEST_SUITE_P(
    Core, EventWord,
    ::testing::Values(
        EventCase{"status_success", 0x00, 0x00, {EventCode::kTestStatus, false, 0, 0}},
        EventCase{"status_error", 0x00, 0x01, {EventCode::kTestStatus, true, 0, 0}},
        // 251 octets (0xFB) in bits 14-1: 0x01F6
        EventCase{"status_max_octets_251", 0x01, 0xF6, {EventCode::kTestStatus, false, 251, 0}},
        // the widest Response, 0x3FFF, with ST set
        EventCase{"status_full_response", 0x7F, 0xFF, {EventCode::kTestStatus, true, 0x3FFF, 0}},
        EventCase{"report_0", 0x80, 0x00, {EventCode::kPacketReport, false, 0, 0}},
        EventCase{"report_1", 0x80, 0x01, {EventCode::kPacketReport, false, 0, 1}},
        // 1234 = 0x04D2
        EventCase{"report_1234", 0x84, 0xD2, {EventCode::kPacketReport, false, 0, 1234}},
        // the largest 15-bit count, 32767
        EventCase{"report_32767", 0xFF, 0xFF, {EventCode::kPacketReport, false, 0, 32767}}),
    [](const auto& i) { return std::string(i.param.name); });

// A count beyond 15 bits cannot reach the EV bit: the report stays a report.
TEST(EventWord, CountNeverSpillsIntoTheEventBit) {
  EXPECT_EQ(EncodePacketReport(0x8000), 0x8000);
  EXPECT_EQ(EncodePacketReport(0xFFFF), 0xFFFF);
  EXPECT_EQ(DecodeEvent(EncodePacketReport(0x8001)).code, EventCode::kPacketReport);
  // and a Response beyond 14 bits cannot make a status look like a report
  EXPECT_EQ(DecodeEvent(EncodeTestStatus(false, 0xFFFF)).code, EventCode::kTestStatus);
}

// Maximum values: the octets as they are, the times in units of 2 us, so LE Coded's 17040 us
// (event 0x4290) fits the 14-bit Response.
TEST(EventWord, MaximumTimesCountTwoMicroseconds) {
  struct Case {
    std::uint8_t which;
    std::uint16_t event;
    unsigned value;
  };
  for (const Case c : {Case{kMaxTxOctets, 0x01FE, 255}, Case{kMaxRxOctets, 0x0036, 27},
                       Case{kMaxTxTime, 0x4290, 17040}, Case{kMaxRxTime, 0x0848, 2120},
                       Case{kMaxRxTime, 0x0148, 328}, Case{kMaxCteLength, 0x0028, 20}}) {
    const Event e = DecodeEvent(c.event);
    EXPECT_EQ(e.code, EventCode::kTestStatus);
    EXPECT_FALSE(e.error);
    EXPECT_EQ(MaximumValueOf(c.which, e.response), c.value) << std::hex << c.event;
    EXPECT_EQ(EncodeTestStatus(false, MaximumResponse(c.which, c.value)), c.event) << c.value;
  }
}

// Transmit power: the level set in event bits 8-1 (two's complement), bit 9 at the board's
// minimum, bit 10 at its maximum.
TEST(EventWord, TransmitPowerResponse) {
  struct Case {
    std::uint16_t event;
    PowerResponse power;
  };
  for (const Case c : {Case{0x0000, {0, false, false}}, Case{0x0410, {8, false, true}},
                       Case{0x03D8, {-20, true, false}}, Case{0x01EC, {-10, false, false}},
                       Case{0x0028, {20, false, false}}, Case{0x0302, {-127, true, false}}}) {
    const Event e = DecodeEvent(c.event);
    EXPECT_EQ(DecodePowerResponse(e.response), c.power) << std::hex << c.event;
    EXPECT_EQ(EncodeTestStatus(false, EncodePowerResponse(c.power)), c.event)
        << std::hex << c.event;
  }
}

// Supported features: 2M (Response bit 1) and Coded (Response bit 3) read as event bits 2
// and 4, 0x0014.
TEST(EventWord, FeaturesAreNamed) {
  EXPECT_EQ(FeaturesText(DecodeEvent(0x0014).response), "LE 2M PHY, LE Coded PHY");
  EXPECT_EQ(FeaturesText(DecodeEvent(0x0002).response), "Data Packet Length Extension");
  // The highest feature, event bit 9: AoA reception with 1 us switching and sampling.
  EXPECT_EQ(FeaturesText(DecodeEvent(0x0200).response),
            "1 us switching and sampling (AoA receiver)");
  EXPECT_EQ(FeaturesText(0), "none");
}

TEST(Texts, NameCommandsAndEvents) {
  struct Case {
    std::string text;
    const char* expected;
  };
  const std::vector<Case> cases{
      {CommandText(0x9396), "LE_Transmitter_Test ch 19, length 37, 10101010"},
      {CommandText(0x4000), "LE_Receiver_Test ch 0, length 0, PRBS9"},
      {CommandText(0x6800), "LE_Receiver_Test ch 40 (reserved), length 0, PRBS9"},
      {CommandText(0xC000), "LE_Test_End"},
      {CommandText(0xC001), "LE_Test_End"},
      {CommandText(0xC004), "LE_Test_End (reserved control 0x00 parameter 0x01)"},
      {CommandText(0x0208), "LE_Test_Setup PHY 0x02"},
      {CommandText(0x0214), "LE_Test_Setup PHY 0x05 (reserved)"},
      {CommandText(0x0915), "LE_Test_Setup Transmit power 0x15 (reserved)"},
      {CommandText(0x0A00), "LE_Test_Setup reserved control 0x0A"},
      {EventText(0x0000), "LE_Test_Status success"},
      {EventText(0x0001), "LE_Test_Status error"},
      {EventText(0x84D2), "LE_Packet_Report 1234 packets"},
      // read as the command that asked: event 0x4290 after a read of supportedMaxTxTime
      {EventText(0x4290, 0x0504), "LE_Test_Status success, supportedMaxTxTime 17040 us"},
      {EventText(0x01F6, 0x050B), "LE_Test_Status success, supportedMaxRxOctets 251"},
      {EventText(0x0028, 0x0510), "LE_Test_Status success, maximum CTE length 20 x 8 us"},
      {EventText(0x0014, 0x0400), "LE_Test_Status success, features: LE 2M PHY, LE Coded PHY"},
      {EventText(0x03D8, 0x09E2), "LE_Test_Status success, transmit power -20 dBm (minimum)"},
      {EventText(0x0001, 0x0504), "LE_Test_Status error"},
      {EventText(0x0000, 0x0208), "LE_Test_Status success"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace
}  // namespace wire::two_wire
