#include "wire/status_codes.h"

#include <array>
#include <cstdio>

namespace wire {
namespace {

// Indexed by code; an empty entry is reserved for future use.
constexpr std::array<std::string_view, kLastDefinedStatus + 1> kStatusNames{
    "Success",                                                           // 0x00
    "Unknown HCI Command",                                               // 0x01
    "Unknown Connection Identifier",                                     // 0x02
    "Hardware Failure",                                                  // 0x03
    "Page Timeout",                                                      // 0x04
    "Authentication Failure",                                            // 0x05
    "PIN or Key Missing",                                                // 0x06
    "Memory Capacity Exceeded",                                          // 0x07
    "Connection Timeout",                                                // 0x08
    "Connection Limit Exceeded",                                         // 0x09
    "Synchronous Connection Limit To A Device Exceeded",                 // 0x0A
    "Connection Already Exists",                                         // 0x0B
    "Command Disallowed",                                                // 0x0C
    "Connection Rejected due to Limited Resources",                      // 0x0D
    "Connection Rejected Due To Security Reasons",                       // 0x0E
    "Connection Rejected due to Unacceptable BD_ADDR",                   // 0x0F
    "Connection Accept Timeout Exceeded",                                // 0x10
    "Unsupported Feature or Parameter Value",                            // 0x11
    "Invalid HCI Command Parameters",                                    // 0x12
    "Remote User Terminated Connection",                                 // 0x13
    "Remote Device Terminated Connection due to Low Resources",          // 0x14
    "Remote Device Terminated Connection due to Power Off",              // 0x15
    "Connection Terminated By Local Host",                               // 0x16
    "Repeated Attempts",                                                 // 0x17
    "Pairing Not Allowed",                                               // 0x18
    "Unknown LMP PDU",                                                   // 0x19
    "Unsupported Remote Feature",                                        // 0x1A
    "SCO Offset Rejected",                                               // 0x1B
    "SCO Interval Rejected",                                             // 0x1C
    "SCO Air Mode Rejected",                                             // 0x1D
    "Invalid LMP Parameters / Invalid LL Parameters",                    // 0x1E
    "Unspecified Error",                                                 // 0x1F
    "Unsupported LMP Parameter Value / Unsupported LL Parameter Value",  // 0x20
    "Role Change Not Allowed",                                           // 0x21
    "LMP Response Timeout / LL Response Timeout",                        // 0x22
    "LMP Error Transaction Collision / LL Procedure Collision",          // 0x23
    "LMP PDU Not Allowed",                                               // 0x24
    "Encryption Mode Not Acceptable",                                    // 0x25
    "Link Key cannot be Changed",                                        // 0x26
    "Requested QoS Not Supported",                                       // 0x27
    "Instant Passed",                                                    // 0x28
    "Pairing With Unit Key Not Supported",                               // 0x29
    "Different Transaction Collision",                                   // 0x2A
    "",                                                                  // 0x2B
    "QoS Unacceptable Parameter",                                        // 0x2C
    "QoS Rejected",                                                      // 0x2D
    "Channel Classification Not Supported",                              // 0x2E
    "Insufficient Security",                                             // 0x2F
    "Parameter Out Of Mandatory Range",                                  // 0x30
    "",                                                                  // 0x31
    "Role Switch Pending",                                               // 0x32
    "",                                                                  // 0x33
    "Reserved Slot Violation",                                           // 0x34
    "Role Switch Failed",                                                // 0x35
    "Extended Inquiry Response Too Large",                               // 0x36
    "Secure Simple Pairing Not Supported By Host",                       // 0x37
    "Host Busy - Pairing",                                               // 0x38
    "Connection Rejected due to No Suitable Channel Found",              // 0x39
    "Controller Busy",                                                   // 0x3A
    "Unacceptable Connection Parameters",                                // 0x3B
    "Advertising Timeout",                                               // 0x3C
    "Connection Terminated due to MIC Failure",                          // 0x3D
    "Connection Failed to be Established / Synchronization Timeout",     // 0x3E
    "",  // 0x3F: previously used, no longer defined
    "Coarse Clock Adjustment Rejected but Will Try to Adjust Using Clock Dragging",  // 0x40
    "Type0 Submap Not Defined",                                                      // 0x41
    "Unknown Advertising Identifier",                                                // 0x42
    "Limit Reached",                                                                 // 0x43
    "Operation Cancelled by Host",                                                   // 0x44
    "Packet Too Long",                                                               // 0x45
    "Too Late",                                                                      // 0x46
    "Too Early",                                                                     // 0x47
    "Insufficient Channels",                                                         // 0x48
};

}  // namespace

std::optional<std::string_view> StatusName(std::uint8_t code) {
  if (code > kLastDefinedStatus || kStatusNames[code].empty()) return std::nullopt;
  return kStatusNames[code];
}

std::string StatusText(std::uint8_t code) {
  char number[8];
  std::snprintf(number, sizeof number, "0x%02X ", static_cast<unsigned>(code));
  std::string text = number;
  if (const auto name = StatusName(code)) return text + std::string(*name);
  return text + (code > kLastDefinedStatus ? "undefined status" : "reserved status");
}

}  // namespace wire
