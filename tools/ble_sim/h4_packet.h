#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace sim {

// The first byte of every packet tells the parser how the rest is framed.
inline constexpr std::uint8_t kHciCommandIndicator = 0x01;
inline constexpr std::uint8_t kHciEventIndicator = 0x04;
inline constexpr std::uint8_t kProbeOpcode = 0xCD;
inline constexpr std::uint8_t kCarrierOpcode = 0xCE;     // unmodulated carrier, pattern byte 0x00
inline constexpr std::uint8_t kSingleToneOpcode = 0xCF;  // single tone

// The detection probe never varies: these three bytes, then their checksum.
inline constexpr std::array<std::uint8_t, 3> kProbeBytes = {kProbeOpcode, 0x47, 0x30};

// Vendor packets have no length field: a fixed size and a checksum are all that frame them.
inline constexpr std::size_t kVendorBodyLength = 3;
inline constexpr std::size_t kVendorPacketLength = kVendorBodyLength + 1;

// After the indicator: opcode (2 bytes, least significant first) and parameter length (1 byte).
inline constexpr std::size_t kHciCommandHeaderLength = 3;

constexpr std::uint8_t VendorChecksum(std::span<const std::uint8_t, kVendorBodyLength> body) {
  std::uint8_t sum = 0;
  for (std::uint8_t byte : body) sum = static_cast<std::uint8_t>(sum + byte);
  return sum;
}

struct HciCommand {
  std::uint16_t opcode = 0;
  std::vector<std::uint8_t> parameters;
  bool operator==(const HciCommand&) const = default;
};

struct VendorProbe {
  bool operator==(const VendorProbe&) const = default;
};

struct CarrierCommand {
  std::uint8_t opcode = 0;  // kCarrierOpcode or kSingleToneOpcode
  std::uint8_t channel = 0;
  std::uint8_t pattern = 0;
  bool operator==(const CarrierCommand&) const = default;
};

using Packet = std::variant<HciCommand, VendorProbe, CarrierCommand>;

}  // namespace sim
