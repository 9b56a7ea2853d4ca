#pragma once
// HCI command packets in UART (H4) framing: indicator, opcode low byte first,
// parameter length, parameters.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace rf {

inline constexpr std::uint8_t kH4CommandPacket = 0x01;
inline constexpr std::uint8_t kH4EventPacket = 0x04;

constexpr std::uint16_t MakeOpcode(std::uint8_t ogf, std::uint16_t ocf) {
  return static_cast<std::uint16_t>(((ogf & 0x3F) << 10) | (ocf & 0x03FF));
}

inline constexpr std::uint8_t kOgfControllerBaseband = 0x03;
inline constexpr std::uint8_t kOgfInformational = 0x04;
inline constexpr std::uint8_t kOgfLeController = 0x08;

inline constexpr std::uint16_t kOpReset = MakeOpcode(kOgfControllerBaseband, 0x003);
inline constexpr std::uint16_t kOpReadBdAddr = MakeOpcode(kOgfInformational, 0x009);
inline constexpr std::uint16_t kOpLeReceiverTest = MakeOpcode(kOgfLeController, 0x01D);
inline constexpr std::uint16_t kOpLeTransmitterTest = MakeOpcode(kOgfLeController, 0x01E);
inline constexpr std::uint16_t kOpLeTestEnd = MakeOpcode(kOgfLeController, 0x01F);
inline constexpr std::uint16_t kOpLeReceiverTestV2 = MakeOpcode(kOgfLeController, 0x033);
inline constexpr std::uint16_t kOpLeTransmitterTestV2 = MakeOpcode(kOgfLeController, 0x034);

static_assert(kOpReset == 0x0C03 && kOpReadBdAddr == 0x1009 && kOpLeTestEnd == 0x201F);
static_assert(kOpLeReceiverTest == 0x201D && kOpLeTransmitterTest == 0x201E);
static_assert(kOpLeReceiverTestV2 == 0x2033 && kOpLeTransmitterTestV2 == 0x2034);

// PHY parameter of the version 2 test commands.
inline constexpr std::uint8_t kPhyLe1M = 0x01;
inline constexpr std::uint8_t kPhyLe2M = 0x02;

// The longest frame the tool sends (LE Transmitter Test v2).
inline constexpr std::size_t kMaxFrameSize = 8;

// A frame of at most kMaxFrameSize bytes, held by value.
struct Frame {
  std::array<std::uint8_t, kMaxFrameSize> bytes{};
  std::size_t size = 0;

  std::span<const std::uint8_t> view() const { return {bytes.data(), size}; }
  friend bool operator==(const Frame& a, const Frame& b) {
    return a.size == b.size && std::equal(a.bytes.begin(), a.bytes.begin() + a.size, b.bytes.begin());
  }
};

// Caller keeps the parameters within kMaxFrameSize minus the 4 header bytes.
Frame HciCommand(std::uint16_t opcode, std::initializer_list<std::uint8_t> params);

}  // namespace rf
