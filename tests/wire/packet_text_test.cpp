#include "wire/packet_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wire {
namespace {

struct Case {
  Bytes packet;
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
    {{0x04, 0x10, 0x01, 0x05}, "HCI_Hardware_Error: 05"},
    {{0x04, 0x0E, 0x06, 0x01, 0x1F},
     "HCI_Command_Complete: parameter length 6 disagrees with the 2 "
     "bytes that follow"},
    {{0x04, 0x42, 0x00}, "event 0x42"},
    {{0x02, 0x01, 0x00, 0x00, 0x00}, "HCI ACL Data packet, 5 bytes"},
    {{0x47, 0x30}, "not an H4 packet: 47 30"},
};

TEST(DescribePacket, NamesEveryCommandAndReplyWithItsFields) {
  for (const Case& c : kCases) EXPECT_EQ(DescribePacket(c.packet), c.text);
}

TEST(DescribeSkipped, CountsEveryByteAndShowsTheStartOfLongRuns) {
  EXPECT_EQ(DescribeSkipped(Bytes{0xFF}), "1 byte skipped (not H4): FF");
  EXPECT_EQ(DescribeSkipped(Bytes{0xFF, 0x00, 0x13}), "3 bytes skipped (not H4): FF 00 13");
  const Bytes long_run(20, 0xAB);
  EXPECT_EQ(DescribeSkipped(long_run),
            "20 bytes skipped (not H4): AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB ...");
}

TEST(PacketText, ChannelsMapToTheirFrequencies) {
  EXPECT_EQ(ChannelMhz(0), 2402U);
  EXPECT_EQ(ChannelMhz(19), 2440U);
  EXPECT_EQ(ChannelMhz(39), 2480U);
}

}  // namespace
}  // namespace wire
