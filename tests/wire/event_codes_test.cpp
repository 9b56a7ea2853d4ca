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
        Case{0x10, "HCI_Hardware_Error", 1, 1}, Case{0x3E, "HCI_LE_Meta", 1, 255},
        Case{0xFF, "Vendor Specific", 0, 255}}) {
    const auto e = FindEvent(c.code);
    ASSERT_TRUE(e) << c.name;
    EXPECT_EQ(e->name, c.name);
    EXPECT_EQ(e->min_parameter_length, c.min) << c.name;
    EXPECT_EQ(e->max_parameter_length, c.max) << c.name;
  }
  EXPECT_FALSE(FindEvent(0x04));
  EXPECT_FALSE(FindEvent(0x13));
}

}  // namespace
}  // namespace wire
