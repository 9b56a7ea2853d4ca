#pragma once
// The HCI events a controller in test mode sends, with the parameter lengths
// a genuine one can have (the stream parser uses them to tell such an event
// from line noise that happens to start with 0x04), and the LE Meta
// subevents by name. Names as the Bluetooth Core spells them.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "wire/bytes.h"
#include "wire/packet_indicator.h"

namespace wire {

inline constexpr std::uint8_t kEventCommandComplete = 0x0E;
inline constexpr std::uint8_t kEventCommandStatus = 0x0F;
inline constexpr std::uint8_t kEventHardwareError = 0x10;
inline constexpr std::uint8_t kEventNumberOfCompletedPackets = 0x13;
inline constexpr std::uint8_t kEventDataBufferOverflow = 0x1A;
inline constexpr std::uint8_t kEventLeMeta = 0x3E;
inline constexpr std::uint8_t kEventVendor = 0xFF;

inline constexpr std::uint8_t kMaxEventParameterLength = 0xFF;

struct EventInfo {
  std::uint8_t code;
  std::string_view name;
  std::uint8_t min_parameter_length;
  std::uint8_t max_parameter_length;
};

// Num_Handles (1), then per handle Connection_Handle (2) and
// Num_Completed_Packets (2): at least one handle, at most as many as fit.
inline constexpr std::uint8_t kCompletedPacketsEntrySize = 4;
inline constexpr std::uint8_t kMaxCompletedPacketsLength =
    1 + (kMaxEventParameterLength - 1) / kCompletedPacketsEntrySize * kCompletedPacketsEntrySize;

inline constexpr std::array kEvents{
    // Num_HCI_Command_Packets (1), Command_Opcode (2), then the return parameters.
    EventInfo{kEventCommandComplete, "HCI_Command_Complete", 3, kMaxEventParameterLength},
    // Status (1), Num_HCI_Command_Packets (1), Command_Opcode (2).
    EventInfo{kEventCommandStatus, "HCI_Command_Status", 4, 4},
    // Hardware_Code (1).
    EventInfo{kEventHardwareError, "HCI_Hardware_Error", 1, 1},
    EventInfo{kEventNumberOfCompletedPackets, "HCI_Number_Of_Completed_Packets",
              1 + kCompletedPacketsEntrySize, kMaxCompletedPacketsLength},
    // Link_Type (1).
    EventInfo{kEventDataBufferOverflow, "HCI_Data_Buffer_Overflow", 1, 1},
    // Subevent_Code (1), then the subevent's parameters.
    EventInfo{kEventLeMeta, "HCI_LE_Meta", 1, kMaxEventParameterLength},
    EventInfo{kEventVendor, "Vendor Specific", 0, kMaxEventParameterLength},
};

constexpr std::optional<EventInfo> FindEvent(std::uint8_t code) {
  for (const EventInfo& e : kEvents) {
    if (e.code == code) return e;
  }
  return std::nullopt;
}

// The Hardware_Code of a whole HCI_Hardware_Error packet (indicator first).
constexpr std::optional<std::uint8_t> HardwareErrorCode(ByteView packet) {
  constexpr std::size_t kSize = 4;  // indicator, code, length 1, Hardware_Code
  if (packet.size() != kSize || packet[0] != kH4Event || packet[1] != kEventHardwareError ||
      packet[2] != 1) {
    return std::nullopt;
  }
  return packet[3];
}

// No event has code 0x00.
inline constexpr std::uint8_t kNoEventCode = 0x00;

inline constexpr std::uint8_t kSubeventConnectionlessIqReport = 0x15;
inline constexpr std::uint8_t kSubeventConnectionIqReport = 0x16;

// LE Meta subevent names, indexed by Subevent_Code.
inline constexpr std::array<std::string_view, 0x2A> kLeSubeventNames{
    "",                                                         // 0x00
    "HCI_LE_Connection_Complete",                               // 0x01
    "HCI_LE_Advertising_Report",                                // 0x02
    "HCI_LE_Connection_Update_Complete",                        // 0x03
    "HCI_LE_Read_Remote_Features_Complete",                     // 0x04
    "HCI_LE_Long_Term_Key_Request",                             // 0x05
    "HCI_LE_Remote_Connection_Parameter_Request",               // 0x06
    "HCI_LE_Data_Length_Change",                                // 0x07
    "HCI_LE_Read_Local_P-256_Public_Key_Complete",              // 0x08
    "HCI_LE_Generate_DHKey_Complete",                           // 0x09
    "HCI_LE_Enhanced_Connection_Complete [v1]",                 // 0x0A
    "HCI_LE_Directed_Advertising_Report",                       // 0x0B
    "HCI_LE_PHY_Update_Complete",                               // 0x0C
    "HCI_LE_Extended_Advertising_Report",                       // 0x0D
    "HCI_LE_Periodic_Advertising_Sync_Established [v1]",        // 0x0E
    "HCI_LE_Periodic_Advertising_Report [v1]",                  // 0x0F
    "HCI_LE_Periodic_Advertising_Sync_Lost",                    // 0x10
    "HCI_LE_Scan_Timeout",                                      // 0x11
    "HCI_LE_Advertising_Set_Terminated",                        // 0x12
    "HCI_LE_Scan_Request_Received",                             // 0x13
    "HCI_LE_Channel_Selection_Algorithm",                       // 0x14
    "HCI_LE_Connectionless_IQ_Report",                          // 0x15
    "HCI_LE_Connection_IQ_Report",                              // 0x16
    "HCI_LE_CTE_Request_Failed",                                // 0x17
    "HCI_LE_Periodic_Advertising_Sync_Transfer_Received [v1]",  // 0x18
    "HCI_LE_CIS_Established [v1]",                              // 0x19
    "HCI_LE_CIS_Request",                                       // 0x1A
    "HCI_LE_Create_BIG_Complete",                               // 0x1B
    "HCI_LE_Terminate_BIG_Complete",                            // 0x1C
    "HCI_LE_BIG_Sync_Established",                              // 0x1D
    "HCI_LE_BIG_Sync_Lost",                                     // 0x1E
    "HCI_LE_Request_Peer_SCA_Complete",                         // 0x1F
    "HCI_LE_Path_Loss_Threshold",                               // 0x20
    "HCI_LE_Transmit_Power_Reporting",                          // 0x21
    "HCI_LE_BIGInfo_Advertising_Report",                        // 0x22
    "HCI_LE_Subrate_Change",                                    // 0x23
    "HCI_LE_Periodic_Advertising_Sync_Established [v2]",        // 0x24
    "HCI_LE_Periodic_Advertising_Report [v2]",                  // 0x25
    "HCI_LE_Periodic_Advertising_Sync_Transfer_Received [v2]",  // 0x26
    "HCI_LE_Periodic_Advertising_Subevent_Data_Request",        // 0x27
    "HCI_LE_Periodic_Advertising_Response_Report",              // 0x28
    "HCI_LE_Enhanced_Connection_Complete [v2]",                 // 0x29
};

// The name of a subevent; nothing for a code this table lacks.
constexpr std::optional<std::string_view> LeSubeventName(std::uint8_t code) {
  if (code >= kLeSubeventNames.size() || kLeSubeventNames[code].empty()) return std::nullopt;
  return kLeSubeventNames[code];
}

}  // namespace wire
