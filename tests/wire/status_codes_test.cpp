/*
 * Checks controller status codes against a table kept in the test, separate from the lookup under
 * test. One test goes through the table and expects each name, a second goes through all other
 * byte values and expects no name, so together they cover the full range 0x00 to 0xFF. A third
 * checks the display text, which must be usable even for codes that have no name. A code added to
 * the lookup therefore needs its row here too, or the second test fails.
 */
#include "wire/status_codes.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace wire {
namespace {

// The Bluetooth Core Specification's list of controller error codes, typed
// row by row (reserved codes left out).
const std::vector<std::pair<std::uint8_t, const char*>> kTypedTable{
    {0x00, "Success"},
    {0x01, "Unknown HCI Command"},
    {0x02, "Unknown Connection Identifier"},
    {0x03, "Hardware Failure"},
    {0x04, "Page Timeout"},
    {0x05, "Authentication Failure"},
    {0x06, "PIN or Key Missing"},
    {0x07, "Memory Capacity Exceeded"},
    {0x08, "Connection Timeout"},
    {0x09, "Connection Limit Exceeded"},
    {0x0A, "Synchronous Connection Limit To A Device Exceeded"},
    {0x0B, "Connection Already Exists"},
    {0x0C, "Command Disallowed"},
    {0x0D, "Connection Rejected due to Limited Resources"},
    {0x0E, "Connection Rejected Due To Security Reasons"},
    {0x0F, "Connection Rejected due to Unacceptable BD_ADDR"},
    {0x10, "Connection Accept Timeout Exceeded"},
    {0x11, "Unsupported Feature or Parameter Value"},
    {0x12, "Invalid HCI Command Parameters"},
    {0x13, "Remote User Terminated Connection"},
    {0x14, "Remote Device Terminated Connection due to Low Resources"},
    {0x15, "Remote Device Terminated Connection due to Power Off"},
    {0x16, "Connection Terminated By Local Host"},
    {0x17, "Repeated Attempts"},
    {0x18, "Pairing Not Allowed"},
    {0x19, "Unknown LMP PDU"},
    {0x1A, "Unsupported Remote Feature"},
    {0x1B, "SCO Offset Rejected"},
    {0x1C, "SCO Interval Rejected"},
    {0x1D, "SCO Air Mode Rejected"},
    {0x1E, "Invalid LMP Parameters / Invalid LL Parameters"},
    {0x1F, "Unspecified Error"},
    {0x20, "Unsupported LMP Parameter Value / Unsupported LL Parameter Value"},
    {0x21, "Role Change Not Allowed"},
    {0x22, "LMP Response Timeout / LL Response Timeout"},
    {0x23, "LMP Error Transaction Collision / LL Procedure Collision"},
    {0x24, "LMP PDU Not Allowed"},
    {0x25, "Encryption Mode Not Acceptable"},
    {0x26, "Link Key cannot be Changed"},
    {0x27, "Requested QoS Not Supported"},
    {0x28, "Instant Passed"},
    {0x29, "Pairing With Unit Key Not Supported"},
    {0x2A, "Different Transaction Collision"},
    {0x2C, "QoS Unacceptable Parameter"},
    {0x2D, "QoS Rejected"},
    {0x2E, "Channel Classification Not Supported"},
    {0x2F, "Insufficient Security"},
    {0x30, "Parameter Out Of Mandatory Range"},
    {0x32, "Role Switch Pending"},
    {0x34, "Reserved Slot Violation"},
    {0x35, "Role Switch Failed"},
    {0x36, "Extended Inquiry Response Too Large"},
    {0x37, "Secure Simple Pairing Not Supported By Host"},
    {0x38, "Host Busy - Pairing"},
    {0x39, "Connection Rejected due to No Suitable Channel Found"},
    {0x3A, "Controller Busy"},
    {0x3B, "Unacceptable Connection Parameters"},
    {0x3C, "Advertising Timeout"},
    {0x3D, "Connection Terminated due to MIC Failure"},
    {0x3E, "Connection Failed to be Established / Synchronization Timeout"},
    {0x40, "Coarse Clock Adjustment Rejected but Will Try to Adjust Using Clock Dragging"},
    {0x41, "Type0 Submap Not Defined"},
    {0x42, "Unknown Advertising Identifier"},
    {0x43, "Limit Reached"},
    {0x44, "Operation Cancelled by Host"},
    {0x45, "Packet Too Long"},
    {0x46, "Too Late"},
    {0x47, "Too Early"},
    {0x48, "Insufficient Channels"},
};

TEST(StatusName, EveryDefinedCodeHasItsName) {
  for (const auto& [code, name] : kTypedTable) {
    const auto got = StatusName(code);
    // ASSERT is needed because the next line dereferences the optional. The int makes the stream
    // print a number; a std::uint8_t would come out as a character.
    ASSERT_TRUE(got.has_value()) << std::hex << int{code};
    EXPECT_EQ(*got, name) << std::hex << int{code};
  }
}

// The codes expected to have no name are worked out from the gaps in the table: 0x2B, 0x31, 0x33,
// 0x3F and everything from 0x49 up.
TEST(StatusName, ReservedAndUndefinedCodesHaveNone) {
  std::set<int> defined;
  for (const auto& row : kTypedTable) defined.insert(row.first);
  // The counter is an int so that the loop can end: a std::uint8_t would wrap from 0xFF to 0x00
  // and never exceed the limit.
  for (int code = 0; code <= 0xFF; ++code) {
    if (defined.count(code) == 0) {
      EXPECT_FALSE(StatusName(static_cast<std::uint8_t>(code)).has_value()) << std::hex << code;
    }
  }
}

// Codes without a name fall into two kinds. Gaps inside the table's range, such as 0x2B and 0x3F,
// read "reserved status"; 0x49, the first value past the last row, and 0xFF read "undefined
// status". The number is always expected with two hex digits, as in 0x00.
TEST(StatusText, NameAndNumberForEveryKindOfCode) {
  const std::vector<std::pair<std::uint8_t, const char*>> cases{
      {0x00, "0x00 Success"},
      {0x12, "0x12 Invalid HCI Command Parameters"},
      {0x0C, "0x0C Command Disallowed"},
      {0x2B, "0x2B reserved status"},
      {0x3F, "0x3F reserved status"},
      {0x49, "0x49 undefined status"},
      {0xFF, "0xFF undefined status"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(StatusText(code), text);
}

}  // namespace
}  // namespace wire
