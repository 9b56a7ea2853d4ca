#pragma once
// H4 (UART transport) packet indicators: the byte in front of every HCI packet.

#include <cstdint>
#include <string_view>

namespace wire {

enum class PacketIndicator : std::uint8_t {
  Command = 0x01,
  Acl = 0x02,
  Sco = 0x03,
  Event = 0x04,
  Iso = 0x05,
};

inline constexpr std::uint8_t kH4Command = static_cast<std::uint8_t>(PacketIndicator::Command);
inline constexpr std::uint8_t kH4Acl = static_cast<std::uint8_t>(PacketIndicator::Acl);
inline constexpr std::uint8_t kH4Sco = static_cast<std::uint8_t>(PacketIndicator::Sco);
inline constexpr std::uint8_t kH4Event = static_cast<std::uint8_t>(PacketIndicator::Event);
inline constexpr std::uint8_t kH4Iso = static_cast<std::uint8_t>(PacketIndicator::Iso);

constexpr bool IsPacketIndicator(std::uint8_t byte) {
  return byte >= kH4Command && byte <= kH4Iso;
}

// "HCI Command packet", "HCI ACL Data packet", ...; empty for a byte that is no indicator.
constexpr std::string_view PacketIndicatorName(std::uint8_t byte) {
  switch (byte) {
    case kH4Command:
      return "HCI Command packet";
    case kH4Acl:
      return "HCI ACL Data packet";
    case kH4Sco:
      return "HCI Synchronous Data packet";
    case kH4Event:
      return "HCI Event packet";
    case kH4Iso:
      return "HCI ISO Data packet";
    default:
      return {};
  }
}

}  // namespace wire
