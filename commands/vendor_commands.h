#pragma once
// The single-carrier mode of 4730-family boards is not HCI: it has its own
// 4-byte frames (opcode, two data bytes, 8-bit sum) and its own replies.
// Everything vendor-specific is named here, in one place.

#include <array>
#include <cstddef>
#include <cstdint>

namespace rf {

inline constexpr std::size_t kShortCommandSize = 4;
inline constexpr std::size_t kPatternCount = 8;

inline constexpr std::uint8_t kCarrierOpcode = 0xCE;     // unmodulated carrier
inline constexpr std::uint8_t kSingleToneOpcode = 0xCF;  // single tone with a pattern byte

// Pattern byte of the single-tone command, indexed by payload pattern 0..7.
// The last entry really is 0x05, not 0x55: it is what the boards expect.
inline constexpr std::array<std::uint8_t, kPatternCount> kPatternByteTable{0x77, 0xF0, 0xAA, 0xE0,
                                                                          0xFF, 0x00, 0x0F, 0x05};

// The detection probe: three fixed bytes and a checksum slot that stays 0 here;
// the transmitted copy carries the sum of the first three.
inline constexpr std::array<std::uint8_t, kShortCommandSize> kDeviceProbeFrame{0xCD, 0x47, 0x30,
                                                                              0x00};
// What a board in single-carrier mode answers the probe with.
inline constexpr std::array<std::uint8_t, 2> kDeviceIdentifier{0x47, 0x30};

inline constexpr std::int32_t kDetectionProbeCount = 20;

// Frequency report of a detected board: tag, then MHz above the base.
inline constexpr std::uint8_t kFrequencyReportTag = 0xAB;
inline constexpr int kFrequencyBaseMhz = 2400;

// 8-bit sum of the first three bytes, as the boards check it.
constexpr std::uint8_t VendorChecksum(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
  return static_cast<std::uint8_t>(b0 + b1 + b2);
}

}  // namespace rf
