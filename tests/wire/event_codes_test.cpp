/*
 * Checks the lookups that turn wire bytes into names, parameter ranges and a hardware error code.
 * Each test pairs inputs that must be found with inputs that must yield nothing.
 */
#include "wire/event_codes.h"

#include <gtest/gtest.h>

#include "wire/packet_indicator.h"

namespace wire {
namespace {

TEST(PacketIndicator, ValuesAndNames) {
  const std::vector<std::pair<std::uint8_t, const char*>> cases{
      {0x01, "HCI Command packet"},          {0x02, "HCI ACL Data packet"},
      {0x03, "HCI Synchronous Data packet"}, {0x04, "HCI Event packet"},
      {0x05, "HCI ISO Data packet"},
  };
  for (const auto& [byte, name] : cases) {
    EXPECT_TRUE(IsPacketIndicator(byte));
    EXPECT_EQ(PacketIndicatorName(byte), name);
  }
  // 0x00 and 0x06 lie just outside the range 0x01 to 0x05.
  for (std::uint8_t byte : {0x00, 0x06, 0x0E, 0xFF}) {
    EXPECT_FALSE(IsPacketIndicator(byte));
    EXPECT_TRUE(PacketIndicatorName(byte).empty());
  }
}

TEST(FindEvent, KnownCodesWithNamesAndParameterRanges) {
  struct Case {
    std::uint8_t code;
    const char* name;
    std::uint8_t min, max;
  };
  // Parameter lengths from each event's parameter list.
  for (const Case& c :
       {Case{0x0E, "HCI_Command_Complete", 3, 255}, Case{0x0F, "HCI_Command_Status", 4, 4},
        Case{0x10, "HCI_Hardware_Error", 1, 1},
        // Num_Handles, then 4 bytes per handle: 1 + 4 x 63 is the most that fits.
        Case{0x13, "HCI_Number_Of_Completed_Packets", 5, 253},
        Case{0x1A, "HCI_Data_Buffer_Overflow", 1, 1}, Case{0x3E, "HCI_LE_Meta", 1, 255},
        Case{0xFF, "Vendor Specific", 0, 255}}) {
    const auto e = FindEvent(c.code);
    // ASSERT ends the test here, because the lines below dereference the result.
    ASSERT_TRUE(e) << c.name;
    EXPECT_EQ(e->name, c.name);
    EXPECT_EQ(e->min_parameter_length, c.min) << c.name;
    EXPECT_EQ(e->max_parameter_length, c.max) << c.name;
  }
  // Both values are packet indicators too. Were 0x04 a known event, a stray 04 in front of a real
  // 04 0E event could pass as a header.
  EXPECT_FALSE(FindEvent(0x04));
  EXPECT_FALSE(FindEvent(0x05));
}

TEST(LeSubeventName, NamedCodesAndGaps) {
  const std::vector<std::pair<std::uint8_t, const char*>> named{
      {0x01, "HCI_LE_Connection_Complete"},      {0x0C, "HCI_LE_PHY_Update_Complete"},
      {0x15, "HCI_LE_Connectionless_IQ_Report"}, {0x16, "HCI_LE_Connection_IQ_Report"},
      {0x17, "HCI_LE_CTE_Request_Failed"},       {0x29, "HCI_LE_Enhanced_Connection_Complete [v2]"},
  };
  for (const auto& [code, name] : named) EXPECT_EQ(LeSubeventName(code), name);
  // 0x2A directly follows 0x29, the highest code named above.
  for (std::uint8_t code : {0x00, 0x2A, 0xFF}) EXPECT_FALSE(LeSubeventName(code)) << int{code};
}

TEST(HardwareErrorCode, OnlyAWholeHardwareErrorCarriesOne) {
  // The bytes are indicator 04, event 10, length 1 and then the code, 05.
  EXPECT_EQ(HardwareErrorCode(Bytes{0x04, 0x10, 0x01, 0x05}), 0x05);
  // In turn: cut off before the code, a length of 2 where only 1 is allowed, another event with
  // the same shape, and an ACL indicator in place of the event one.
  for (const Bytes& other : {Bytes{0x04, 0x10, 0x01}, Bytes{0x04, 0x10, 0x02, 0x05, 0x00},
                             Bytes{0x04, 0x1A, 0x01, 0x05}, Bytes{0x02, 0x10, 0x01, 0x05}}) {
    EXPECT_FALSE(HardwareErrorCode(other));
  }
}

}  // namespace
}  // namespace wire
