#pragma once
// Byte strings and the byte orders HCI (little-endian) and btsnoop
// (big-endian) use. Fields are always read and written byte by byte.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace wire {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline constexpr unsigned kByteBits = 8;
inline constexpr std::uint8_t kLowByteMask = 0xFF;

// Caller checks that at + 2 <= bytes.size().
constexpr std::uint16_t ReadLe16(ByteView bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << kByteBits));
}

inline void AppendLe16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & kLowByteMask));
  out.push_back(static_cast<std::uint8_t>(value >> kByteBits));
}

inline void AppendBe32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= static_cast<int>(kByteBits)) {
    out.push_back(static_cast<std::uint8_t>((value >> shift) & kLowByteMask));
  }
}

inline void AppendBe64(Bytes& out, std::uint64_t value) {
  for (int shift = 56; shift >= 0; shift -= static_cast<int>(kByteBits)) {
    out.push_back(static_cast<std::uint8_t>((value >> shift) & kLowByteMask));
  }
}

}  // namespace wire
