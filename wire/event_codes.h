#pragma once
// The HCI events the tools expect from a controller, with the parameter
// lengths a genuine one can have: the stream parser uses them to tell an
// event from line noise that happens to start with 0x04.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace wire {

inline constexpr std::uint8_t kEventCommandComplete = 0x0E;
inline constexpr std::uint8_t kEventCommandStatus = 0x0F;
inline constexpr std::uint8_t kEventHardwareError = 0x10;
inline constexpr std::uint8_t kEventLeMeta = 0x3E;
inline constexpr std::uint8_t kEventVendor = 0xFF;

inline constexpr std::uint8_t kMaxEventParameterLength = 0xFF;

struct EventInfo {
  std::uint8_t code;
  std::string_view name;  // as the Bluetooth Core Specification spells the event
  std::uint8_t min_parameter_length;
  std::uint8_t max_parameter_length;
};

inline constexpr std::array kEvents{
    // Num_HCI_Command_Packets (1), Command_Opcode (2), then the return parameters.
    EventInfo{kEventCommandComplete, "HCI_Command_Complete", 3, kMaxEventParameterLength},
    // Status (1), Num_HCI_Command_Packets (1), Command_Opcode (2).
    EventInfo{kEventCommandStatus, "HCI_Command_Status", 4, 4},
    // Hardware_Code (1).
    EventInfo{kEventHardwareError, "HCI_Hardware_Error", 1, 1},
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

}  // namespace wire
