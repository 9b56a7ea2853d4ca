// One packet of each H4 type a controller sends and each event it sends in
// test mode, typed byte by byte from the Bluetooth Core (Vol 4, Part A for
// the indicators, Part E 5.4 for the packet headers, 7.7 for the events).
// Sent back to back as one stream, each comes out whole, in order, and in
// words that carry the Core's names and fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wire/h4_stream.h"
#include "wire/packet_text.h"

namespace wire {
namespace {

struct PacketCase {
  const char* name;
  Bytes bytes;
  std::string text;
};

Bytes IqSamples(std::size_t pairs) {
  Bytes samples;
  for (std::size_t i = 0; i < pairs; ++i) {
    samples.push_back(static_cast<std::uint8_t>(i));         // I_Sample
    samples.push_back(static_cast<std::uint8_t>(0x80 + i));  // Q_Sample
  }
  return samples;
}

Bytes Cat(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

const std::vector<PacketCase>& Cases() {
  static const std::vector<PacketCase> cases{
      {"acl",
       {0x02, /*handle 0x001, PB 10b, BC 00b*/ 0x01, 0x20, /*length*/ 0x04, 0x00,
        /*data*/ 0xAA, 0xBB, 0xCC, 0xDD},
       "HCI ACL Data packet: Connection_Handle 0x0001, PB_Flag 0b10, BC_Flag 0b00, "
       "Data_Total_Length 4: AA BB CC DD"},
      {"sco",
       {0x03, /*handle 0x002, Packet_Status_Flag 00b*/ 0x02, 0x00, /*length*/ 0x03,
        /*data*/ 0x11, 0x22, 0x33},
       "HCI Synchronous Data packet: Connection_Handle 0x0002, Packet_Status_Flag 0b00, "
       "Data_Total_Length 3: 11 22 33"},
      {"iso",
       {0x05, /*handle 0x060, PB 10b (complete SDU), TS 0*/ 0x60, 0x20, /*length*/ 0x08, 0x00,
        /*Packet_Sequence_Number*/ 0x01, 0x00, /*ISO_SDU_Length 4, status 00b*/ 0x04, 0x00,
        /*SDU*/ 0xDE, 0xAD, 0xBE, 0xEF},
       "HCI ISO Data packet: Connection_Handle 0x0060, PB_Flag 0b10, TS_Flag 0, "
       "ISO_Data_Load_Length 8: 01 00 04 00 DE AD BE EF"},
      {"command_complete",
       {0x04, 0x0E, /*length*/ 0x04, /*Num_HCI_Command_Packets*/ 0x01, /*opcode*/ 0x03, 0x0C,
        /*Status*/ 0x00},
       "HCI_Command_Complete for HCI_Reset (0x0C03): 0x00 Success"},
      {"command_status",
       {0x04, 0x0F, /*length*/ 0x04, /*Status*/ 0x00, /*Num_HCI_Command_Packets*/ 0x01,
        /*opcode*/ 0x4F, 0x20},
       "HCI_Command_Status for HCI_LE_Receiver_Test [v3] (0x204F): 0x00 Success"},
      {"no_operation",
       {0x04, 0x0E, /*length*/ 0x03, /*Num_HCI_Command_Packets*/ 0x05, /*opcode*/ 0x00, 0x00},
       "HCI_Command_Complete for No Operation (0x0000): Num_HCI_Command_Packets 5"},
      {"hardware_error",
       {0x04, 0x10, /*length*/ 0x01, /*Hardware_Code*/ 0x03},
       "HCI_Hardware_Error: Hardware_Code 0x03"},
      {"number_of_completed_packets",
       {0x04, 0x13, /*length*/ 0x09, /*Num_Handles*/ 0x02, /*Connection_Handle[0]*/ 0x01, 0x00,
        /*Num_Completed_Packets[0]*/ 0x02, 0x00, /*Connection_Handle[1]*/ 0x40, 0x00,
        /*Num_Completed_Packets[1]*/ 0x01, 0x00},
       "HCI_Number_Of_Completed_Packets: Num_Handles 2, Connection_Handle 0x0001 "
       "Num_Completed_Packets 2, Connection_Handle 0x0040 Num_Completed_Packets 1"},
      {"data_buffer_overflow",
       {0x04, 0x1A, /*length*/ 0x01, /*Link_Type: ACL*/ 0x01},
       "HCI_Data_Buffer_Overflow: Link_Type 0x01 (ACL)"},
      {"connectionless_iq_report",
       Cat({0x04, 0x3E, /*length 13 + 2 x 9*/ 0x1F, /*Subevent_Code*/ 0x15,
            /*Sync_Handle: receiver test*/ 0xFF, 0x0F, /*Channel_Index*/ 0x13,
            /*RSSI -454 (0.1 dBm)*/ 0x3A, 0xFE, /*RSSI_Antenna_ID*/ 0x00, /*CTE_Type*/ 0x00,
            /*Slot_Durations*/ 0x01, /*Packet_Status*/ 0x00, /*Periodic_Event_Counter*/ 0x00, 0x00,
            /*Sample_Count*/ 0x09},
           IqSamples(9)),
       "HCI_LE_Connectionless_IQ_Report: Sync_Handle 0x0FFF, Channel_Index 19, RSSI -45.4 dBm, "
       "CTE_Type AoA, Slot_Durations 1 us, Packet_Status 0x00, Sample_Count 9"},
      {"connection_iq_report",
       Cat({0x04, 0x3E, /*length 14 + 2 x 9*/ 0x20, /*Subevent_Code*/ 0x16,
            /*Connection_Handle*/ 0x40, 0x00, /*RX_PHY*/ 0x02, /*Data_Channel_Index*/ 0x0C,
            /*RSSI -256 (0.1 dBm)*/ 0x00, 0xFF, /*RSSI_Antenna_ID*/ 0x01, /*CTE_Type*/ 0x02,
            /*Slot_Durations*/ 0x02, /*Packet_Status*/ 0x01, /*Connection_Event_Counter*/ 0x05,
            0x00, /*Sample_Count*/ 0x09},
           IqSamples(9)),
       "HCI_LE_Connection_IQ_Report: Connection_Handle 0x0040, RX_PHY LE 2M, "
       "Data_Channel_Index 12, RSSI -25.6 dBm, CTE_Type AoD 2 us, Slot_Durations 2 us, "
       "Packet_Status 0x01, Sample_Count 9"},
      {"cte_request_failed",
       {0x04, 0x3E, /*length*/ 0x04, /*Subevent_Code*/ 0x17, /*Status*/ 0x00,
        /*Connection_Handle*/ 0x40, 0x00},
       "HCI_LE_CTE_Request_Failed: 00 40 00"},
      {"le_scan_timeout",
       {0x04, 0x3E, /*length*/ 0x01, /*Subevent_Code*/ 0x11},
       "HCI_LE_Scan_Timeout"},
      {"le_subevent_unnamed",
       {0x04, 0x3E, /*length*/ 0x02, /*Subevent_Code*/ 0x7A, 0x01},
       "HCI_LE_Meta subevent 0x7A: 01"},
      {"vendor",
       {0x04, 0xFF, /*length*/ 0x03, 0x01, 0x02, 0x03},
       "Vendor Specific event 0xFF: 01 02 03"},
      // HCI_Disconnection_Complete: Status, Connection_Handle, Reason; not named here.
      {"other_event",
       {0x04, 0x05, /*length*/ 0x04, 0x00, 0x40, 0x00, 0x13},
       "event 0x05, 4 parameter bytes: 00 40 00 13"},
      {"event_without_parameters", {0x04, 0x42, 0x00}, "event 0x42, no parameters"},
  };
  return cases;
}

TEST(ControllerPackets, EachComesOutWholeAndInTheCoresWords) {
  Bytes stream;
  for (const PacketCase& c : Cases()) stream = Cat(stream, c.bytes);
  H4StreamParser parser(kFromController);
  std::vector<H4Item> items;
  for (std::uint8_t byte : stream) {  // as a slow line delivers them
    for (H4Item& item : parser.Feed(ByteView(&byte, 1))) items.push_back(std::move(item));
  }
  EXPECT_TRUE(parser.Finish().empty());
  ASSERT_EQ(items.size(), Cases().size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const PacketCase& c = Cases()[i];
    EXPECT_EQ(items[i], (H4Item{H4ItemKind::Packet, c.bytes})) << c.name;
    EXPECT_EQ(DescribePacket(items[i].bytes), c.text) << c.name;
  }
}

TEST(ControllerPackets, ReportsWhoseCountsDisagreeWithTheirBytesSaySo) {
  const struct {
    Bytes bytes;
    std::string text;
  } cases[] = {
      {Cat({0x04, 0x3E, 0x1D, 0x15, 0xFF, 0x0F, 0x13, 0x3A, 0xFE, 0x00, 0x00, 0x01, 0x00, 0x00,
            0x00, 0x09},
           IqSamples(8)),
       "HCI_LE_Connectionless_IQ_Report: Sync_Handle 0x0FFF, Channel_Index 19, RSSI -45.4 dBm, "
       "CTE_Type AoA, Slot_Durations 1 us, Packet_Status 0x00, Sample_Count 9 disagrees with "
       "the 16 sample bytes that follow"},
      {{0x04, 0x3E, 0x03, 0x15, 0xFF, 0x0F},
       "HCI_LE_Connectionless_IQ_Report: 3 parameter bytes, fewer than its 13: 15 FF 0F"},
      {{0x04, 0x13, 0x05, 0x02, 0x01, 0x00, 0x02, 0x00},
       "HCI_Number_Of_Completed_Packets: Num_Handles 2 disagrees with the 4 bytes that follow: "
       "01 00 02 00"},
      {{0x02, 0x01, 0x20, 0x05, 0x00, 0xAA},
       "HCI ACL Data packet: Connection_Handle 0x0001, PB_Flag 0b10, BC_Flag 0b00, "
       "Data_Total_Length 5 disagrees with the 1 bytes that follow"},
      {{0x05, 0x01}, "HCI ISO Data packet too short: 05 01"},
  };
  for (const auto& c : cases) EXPECT_EQ(DescribePacket(c.bytes), c.text);
}

}  // namespace
}  // namespace wire
