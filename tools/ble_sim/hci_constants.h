#pragma once

#include <cstdint>

namespace sim {

// Opcodes the simulated controller knows (OGF << 10 | OCF).
inline constexpr std::uint16_t kOpReset = 0x0C03;
inline constexpr std::uint16_t kOpReadBdAddr = 0x1009;
inline constexpr std::uint16_t kOpLeReceiverTestV1 = 0x201D;
inline constexpr std::uint16_t kOpLeTransmitterTestV1 = 0x201E;
inline constexpr std::uint16_t kOpLeTestEnd = 0x201F;
inline constexpr std::uint16_t kOpLeReceiverTestV2 = 0x2033;
inline constexpr std::uint16_t kOpLeTransmitterTestV2 = 0x2034;
inline constexpr std::uint16_t kOpLeReceiverTestV3 = 0x204F;
inline constexpr std::uint16_t kOpLeTransmitterTestV3 = 0x2050;
inline constexpr std::uint16_t kOpLeTransmitterTestV4 = 0x207B;
// What a bridge asks of the board for a 2-wire tester's reads.
inline constexpr std::uint16_t kOpLeReadLocalSupportedFeatures = 0x2003;
inline constexpr std::uint16_t kOpLeReadMaximumDataLength = 0x202F;
inline constexpr std::uint16_t kOpLeReadTransmitPower = 0x204B;
inline constexpr std::uint16_t kOpLeReadAntennaInformation = 0x2058;

inline constexpr std::uint8_t kStatusSuccess = 0x00;
inline constexpr std::uint8_t kStatusUnknownCommand = 0x01;
inline constexpr std::uint8_t kStatusCommandDisallowed = 0x0C;
inline constexpr std::uint8_t kStatusInvalidParameters = 0x12;

inline constexpr std::uint8_t kEventCommandComplete = 0x0E;
// We always accept the next command at once, so every event grants exactly one more.
inline constexpr std::uint8_t kNumHciCommandPackets = 0x01;

}  // namespace sim
