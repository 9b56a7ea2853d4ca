/*
 * Pins down the exact text shown for HCI packets, for bytes that are not H4, and for channel
 * frequencies. The packet cases live in one table of raw bytes and expected sentences, which a
 * single test walks, so a new command or reply needs only a new row. Comparison is by the whole
 * string, so any change of wording, spacing or punctuation in the text shows up here.
 */
#include "wire/packet_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wire {
namespace {

// One row pairs a whole packet, indicator byte first, with its description. Rows also cover
// malformed input: a length byte that disagrees with what follows, reserved values, and bytes that
// are no packet at all still get a text.
struct Case {
  // Multi-byte fields are low byte first. Opcode bytes 03 0C read as 0x0C03, a count of 07 01 is
  // 0x0107 or 263, and a BD_ADDR is sent in the reverse of its printed order. In the ACL row, 01
  // 00 is the 16-bit value 0x0001, whose low 12 bits give the handle and whose top four give the
  // two flags, here both 00b.
  Bytes packet;
  // An empty antenna list still leaves its label and the blank after it, which is why some rows
  // read "Antenna_IDs[i] , Transmit_Power_Level". The power byte is signed: 0x81 is 129 - 256 =
  // -127 dBm, while 0x7E and 0x7F are named as minimum and maximum instead of being shown in dBm.
  std::string text;
};

// Every frame the window sends, and what a controller says back.
const std::vector<Case> kCases{
    // Commands.
    {{0x01, 0x03, 0x0C, 0x00}, "HCI_Reset (0x0C03)"},
    {{0x01, 0x09, 0x10, 0x00}, "HCI_Read_BD_ADDR (0x1009)"},
    {{0x01, 0x1F, 0x20, 0x00}, "HCI_LE_Test_End (0x201F)"},
    {{0x01, 0x1D, 0x20, 0x01, 0x13},
     "HCI_LE_Receiver_Test [v1] (0x201D): RX_Channel 19 (2440 MHz)"},
    {{0x01, 0x33, 0x20, 0x03, 0x27, 0x02, 0x00},
     "HCI_LE_Receiver_Test [v2] (0x2033): RX_Channel 39 (2480 MHz), PHY LE 2M, "
     "Modulation_Index standard"},
    {{0x01, 0x1E, 0x20, 0x03, 0x00, 0x25, 0x03},
     "HCI_LE_Transmitter_Test [v1] (0x201E): TX_Channel 0 (2402 MHz), Test_Data_Length 37 bytes, "
     "Packet_Payload PRBS15"},
    // The window's default transmitter frame: the carrier mode rides in the payload byte.
    {{0x01, 0x1E, 0x20, 0x03, 0x01, 0x10, 0x10},
     "HCI_LE_Transmitter_Test [v1] (0x201E): TX_Channel 1 (2404 MHz), Test_Data_Length 16 bytes, "
     "Packet_Payload 0x10 = vendor mode bits 0x10 + PRBS9; a standard controller rejects this "
     "Packet_Payload"},
    {{0x01, 0x34, 0x20, 0x04, 0xFF, 0x25, 0x21, 0x01},
     "HCI_LE_Transmitter_Test [v2] (0x2034): TX_Channel 0xFF (vendor: hop randomly), "
     "Test_Data_Length 37 bytes, Packet_Payload 0x21 = vendor mode bits 0x20 + 11110000, PHY LE "
     "1M; "
     "a standard controller rejects this Packet_Payload"},
    {{0x01, 0x1D, 0x20, 0x02, 0x13, 0x00},
     "HCI_LE_Receiver_Test [v1] (0x201D): RX_Channel 19 (2440 MHz), 1 more bytes: 00"},
    {{0x01, 0x1D, 0x20, 0x05, 0x13},
     "HCI_LE_Receiver_Test [v1] (0x201D): parameter length 5 disagrees with the 1 bytes that "
     "follow"},
    {{0x01, 0x01, 0xFC, 0x01, 0xAA}, "opcode 0xFC01 (not a command of this tool): AA"},
    // The constant tone extension and the power by the Core's names for their values.
    {{0x01, 0x4F, 0x20, 0x09, /*ch*/ 0x08, /*PHY*/ 0x02, /*modulation*/ 0x01, /*CTE length*/ 0x02,
      /*CTE type*/ 0x00, /*slots*/ 0x02, /*pattern length*/ 0x02, /*antennas*/ 0x04, 0x05},
     "HCI_LE_Receiver_Test [v3] (0x204F): RX_Channel 8 (2418 MHz), PHY LE 2M, Modulation_Index "
     "stable, Expected_CTE_Length 2, Expected_CTE_Type AoA, Slot_Durations 2 us, "
     "Switching_Pattern_Length 2, Antenna_IDs[i] 04 05"},
    {{0x01, 0x4F, 0x20, 0x07, 0x08, 0x01, 0x00, 0x02, /*CTE type*/ 0x03, /*slots*/ 0x03, 0x00},
     "HCI_LE_Receiver_Test [v3] (0x204F): RX_Channel 8 (2418 MHz), PHY LE 1M, Modulation_Index "
     "standard, Expected_CTE_Length 2, Expected_CTE_Type 0x03 (reserved), Slot_Durations 0x03 "
     "(reserved), Switching_Pattern_Length 0, Antenna_IDs[i] "},
    {{0x01, 0x50, 0x20, 0x08, /*ch*/ 0x07, /*length*/ 0xC8, /*payload*/ 0x02, /*PHY*/ 0x02,
      /*CTE length*/ 0x14, /*CTE type*/ 0x01, /*pattern length*/ 0x01, /*antenna*/ 0x00},
     "HCI_LE_Transmitter_Test [v3] (0x2050): TX_Channel 7 (2416 MHz), Test_Data_Length 200 "
     "bytes, Packet_Payload 10101010, PHY LE 2M, CTE_Length 20, CTE_Type AoD 1 us, "
     "Switching_Pattern_Length 1, Antenna_IDs[i] 00"},
    {{0x01, 0x7B, 0x20, 0x08, 0x00, 0xFF, 0x00, 0x01, 0x00, /*CTE type*/ 0x02, 0x00,
      /*power*/ 0x7E},
     "HCI_LE_Transmitter_Test [v4] (0x207B): TX_Channel 0 (2402 MHz), Test_Data_Length 255 "
     "bytes, Packet_Payload PRBS9, PHY LE 1M, CTE_Length 0, CTE_Type AoD 2 us, "
     "Switching_Pattern_Length 0, Antenna_IDs[i] , Transmit_Power_Level 0x7E (minimum)"},
    {{0x01, 0x7B, 0x20, 0x08, 0x01, 0x25, 0x03, 0x03, 0x00, 0x00, 0x00, /*power*/ 0x7F},
     "HCI_LE_Transmitter_Test [v4] (0x207B): TX_Channel 1 (2404 MHz), Test_Data_Length 37 bytes, "
     "Packet_Payload PRBS15, PHY LE Coded S=8, CTE_Length 0, CTE_Type AoA, "
     "Switching_Pattern_Length 0, Antenna_IDs[i] , Transmit_Power_Level 0x7F (maximum)"},
    {{0x01, 0x7B, 0x20, 0x08, 0x27, 0x25, 0x00, 0x04, 0x00, 0x00, 0x00, /*power*/ 0x81},
     "HCI_LE_Transmitter_Test [v4] (0x207B): TX_Channel 39 (2480 MHz), Test_Data_Length 37 "
     "bytes, Packet_Payload PRBS9, PHY LE Coded S=2, CTE_Length 0, CTE_Type AoA, "
     "Switching_Pattern_Length 0, Antenna_IDs[i] , Transmit_Power_Level -127 dBm"},
    // Replies.
    {{0x04, 0x0E, 0x04, 0x01, 0x03, 0x0C, 0x00},
     "HCI_Command_Complete for HCI_Reset (0x0C03): 0x00 Success"},
    {{0x04, 0x0E, 0x0A, 0x01, 0x09, 0x10, 0x00, 0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA},
     "HCI_Command_Complete for HCI_Read_BD_ADDR (0x1009): 0x00 Success, BD_ADDR AA:BB:CC:DD:EE:FF"},
    {{0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07, 0x01},
     "HCI_Command_Complete for HCI_LE_Test_End (0x201F): 0x00 Success, Num_Packets 263"},
    {{0x04, 0x0E, 0x04, 0x01, 0x1D, 0x20, 0x12},
     "HCI_Command_Complete for HCI_LE_Receiver_Test [v1] (0x201D): "
     "0x12 Invalid HCI Command Parameters"},
    {{0x04, 0x0E, 0x04, 0x01, 0x34, 0x20, 0x01},
     "HCI_Command_Complete for HCI_LE_Transmitter_Test [v2] (0x2034): 0x01 Unknown HCI Command"},
    {{0x04, 0x0E, 0x04, 0x01, 0x1F, 0x20, 0x0C},
     "HCI_Command_Complete for HCI_LE_Test_End (0x201F): 0x0C Command Disallowed"},
    {{0x04, 0x0F, 0x04, 0x0C, 0x01, 0x1F, 0x20},
     "HCI_Command_Status for HCI_LE_Test_End (0x201F): 0x0C Command Disallowed"},
    {{0x04, 0x0E, 0x04, 0x01, 0x1D, 0x20, 0x2B},
     "HCI_Command_Complete for HCI_LE_Receiver_Test [v1] (0x201D): 0x2B reserved status"},
    {{0x04, 0x0E, 0x04, 0x01, 0x1F, 0x20, 0x00},
     "HCI_Command_Complete for HCI_LE_Test_End (0x201F): 0x00 Success, Num_Packets missing"},
    {{0x04, 0x10, 0x01, 0x05}, "HCI_Hardware_Error: Hardware_Code 0x05"},
    {{0x04, 0x0E, 0x06, 0x01, 0x1F},
     "HCI_Command_Complete: parameter length 6 disagrees with the 2 "
     "bytes that follow"},
    {{0x04, 0x42, 0x00}, "event 0x42, no parameters"},
    {{0x02, 0x01, 0x00, 0x00, 0x00},
     "HCI ACL Data packet: Connection_Handle 0x0001, PB_Flag 0b00, BC_Flag 0b00, "
     "Data_Total_Length 0"},
    {{0x47, 0x30}, "not an H4 packet: 47 30"},
};

// A payload byte with vendor mode bits is split before it is named: 0x21 gives mode bits 0x20 and
// pattern 1, 11110000, and the text then adds that a standard controller rejects it. A length
// mismatch takes the place of the fields, as in the row whose header announces 5 parameter bytes
// while 1 follows.
TEST(DescribePacket, NamesEveryCommandAndReplyWithItsFields) {
  // EXPECT lets the loop go on after a mismatch, so one run lists every row that differs.
  for (const Case& c : kCases) EXPECT_EQ(DescribePacket(c.packet), c.text);
}

TEST(DescribeSkipped, CountsEveryByteAndShowsTheStartOfLongRuns) {
  // A single byte takes the singular "byte"; the next case needs the plural.
  EXPECT_EQ(DescribeSkipped(Bytes{0xFF}), "1 byte skipped (not H4): FF");
  EXPECT_EQ(DescribeSkipped(Bytes{0xFF, 0x00, 0x13}), "3 bytes skipped (not H4): FF 00 13");
  // Parentheses matter: they make 20 copies of 0xAB, where braces would make a run of just two
  // bytes, 14 AB.
  const Bytes long_run(20, 0xAB);
  // The count is of the full run, 20, but only the first 16 bytes are printed before the dots.
  EXPECT_EQ(DescribeSkipped(long_run),
            "20 bytes skipped (not H4): AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB ...");
}

// Channels are 2 MHz apart starting at 2402 MHz, so channel 19 is 2402 + 2 x 19 = 2440. The first
// and last channels, 0 and 39, are checked as well.
TEST(PacketText, ChannelsMapToTheirFrequencies) {
  EXPECT_EQ(ChannelMhz(0), 2402U);
  EXPECT_EQ(ChannelMhz(19), 2440U);
  EXPECT_EQ(ChannelMhz(39), 2480U);
}

}  // namespace
}  // namespace wire
