#include "wire/command_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wire {
namespace {

// Opcodes, names and parameter lists typed from the command descriptions of
// the Bluetooth Core Specification.
struct CommandCase {
  std::uint16_t opcode;
  const char* name;
  const char* short_name;
  std::uint8_t length;
  bool variable;
  std::vector<std::string> parameters;
  std::vector<std::string> return_parameters;
};

const std::vector<CommandCase> kExpected{
    {0x0C03, "HCI_Reset", "Reset", 0, false, {}, {"Status"}},
    {0x1009, "HCI_Read_BD_ADDR", "Read BD_ADDR", 0, false, {}, {"Status", "BD_ADDR"}},
    {0x201D, "HCI_LE_Receiver_Test [v1]", "LE Receiver Test", 1, false, {"RX_Channel"}, {"Status"}},
    {0x201E,
     "HCI_LE_Transmitter_Test [v1]",
     "LE Transmitter Test",
     3,
     false,
     {"TX_Channel", "Test_Data_Length", "Packet_Payload"},
     {"Status"}},
    {0x201F, "HCI_LE_Test_End", "LE Test End", 0, false, {}, {"Status", "Num_Packets"}},
    {0x2033,
     "HCI_LE_Receiver_Test [v2]",
     "LE Receiver Test v2",
     3,
     false,
     {"RX_Channel", "PHY", "Modulation_Index"},
     {"Status"}},
    {0x2034,
     "HCI_LE_Transmitter_Test [v2]",
     "LE Transmitter Test v2",
     4,
     false,
     {"TX_Channel", "Test_Data_Length", "Packet_Payload", "PHY"},
     {"Status"}},
    {0x204F,
     "HCI_LE_Receiver_Test [v3]",
     "LE Receiver Test v3",
     7,
     true,
     {"RX_Channel", "PHY", "Modulation_Index", "Expected_CTE_Length", "Expected_CTE_Type",
      "Slot_Durations", "Switching_Pattern_Length", "Antenna_IDs[i]"},
     {"Status"}},
    {0x2050,
     "HCI_LE_Transmitter_Test [v3]",
     "LE Transmitter Test v3",
     7,
     true,
     {"TX_Channel", "Test_Data_Length", "Packet_Payload", "PHY", "CTE_Length", "CTE_Type",
      "Switching_Pattern_Length", "Antenna_IDs[i]"},
     {"Status"}},
    {0x207B,
     "HCI_LE_Transmitter_Test [v4]",
     "LE Transmitter Test v4",
     8,
     true,
     {"TX_Channel", "Test_Data_Length", "Packet_Payload", "PHY", "CTE_Length", "CTE_Type",
      "Switching_Pattern_Length", "Antenna_IDs[i]", "Transmit_Power_Level"},
     {"Status"}},
    {0x2003,
     "HCI_LE_Read_Local_Supported_Features",
     "LE Read Local Supported Features",
     0,
     false,
     {},
     {"Status", "LE_Features"}},
    {0x202F,
     "HCI_LE_Read_Maximum_Data_Length",
     "LE Read Maximum Data Length",
     0,
     false,
     {},
     {"Status", "Supported_Max_TX_Octets", "Supported_Max_TX_Time", "Supported_Max_RX_Octets",
      "Supported_Max_RX_Time"}},
    {0x204B, "HCI_LE_Read_Transmit_Power", "LE Read Transmit Power", 0, false, {},
     {"Status", "Min_TX_Power", "Max_TX_Power"}},
    {0x2058,
     "HCI_LE_Read_Antenna_Information",
     "LE Read Antenna Information",
     0,
     false,
     {},
     {"Status", "Supported_Switching_Sampling_Rates", "Num_Antennae",
      "Max_Switching_Pattern_Length", "Max_CTE_Length"}},
};

std::vector<std::string> Names(std::span<const Field> layout) {
  std::vector<std::string> names;
  for (const Field& f : layout) names.emplace_back(f.name);
  return names;
}

TEST(CommandTable, EveryCommandIsFoundWithItsNamesLengthAndLayout) {
  ASSERT_EQ(kCommands.size(), kExpected.size());
  for (const CommandCase& e : kExpected) {
    SCOPED_TRACE(e.name);
    const auto row = FindCommand(e.opcode);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->opcode, e.opcode);
    EXPECT_EQ(row->name, e.name);
    EXPECT_EQ(row->short_name, e.short_name);
    EXPECT_EQ(row->parameter_length, e.length);
    EXPECT_EQ(row->variable_length, e.variable);
    EXPECT_EQ(Names(row->parameters), e.parameters);
    EXPECT_EQ(Names(row->return_parameters), e.return_parameters);
  }
}

TEST(CommandTable, FieldWidthsAndKindsThatMatterToDecoding) {
  const auto test_end = FindCommand(0x201F);
  ASSERT_TRUE(test_end);
  EXPECT_EQ(test_end->return_parameters[1].width, 2);  // Num_Packets, 16 bits
  const auto read_addr = FindCommand(0x1009);
  ASSERT_TRUE(read_addr);
  EXPECT_EQ(read_addr->return_parameters[1].width, 6);
  EXPECT_EQ(read_addr->return_parameters[1].kind, FieldKind::Address);
  const auto v4 = FindCommand(0x207B);
  ASSERT_TRUE(v4);
  EXPECT_EQ(v4->parameters[7].kind, FieldKind::CountedList);  // counted by Switching_Pattern_Length
  EXPECT_EQ(v4->parameters[8].kind, FieldKind::Signed);       // dBm, may be negative
  EXPECT_EQ(static_cast<std::uint8_t>(kTxPowerMinimum), 0x7E);
  EXPECT_EQ(static_cast<std::uint8_t>(kTxPowerMaximum), 0x7F);
}

TEST(CommandTable, UnknownOpcodesFindNothing) {
  for (std::uint16_t opcode : {0x0000, 0x0C04, 0x201C, 0x2020, 0x207C, 0xFC01, 0xFFFF}) {
    EXPECT_FALSE(FindCommand(opcode).has_value()) << std::hex << opcode;
  }
}

TEST(MakeOpcode, GroupAndCommandBitsAreMaskedIntoPlace) {
  EXPECT_EQ(MakeOpcode(0x3F, 0x3FF), 0xFFFF);
  EXPECT_EQ(MakeOpcode(0x40 | 0x08, 0x401F), 0x201F);  // bits beyond each field are dropped
  EXPECT_EQ(OgfOf(0xFC01), 0x3F);
  EXPECT_EQ(OcfOf(0xFC01), 0x001);
}

}  // namespace
}  // namespace wire
