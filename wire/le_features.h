#pragma once
// Bits of the LE_Features that HCI LE Read Local Supported Features returns (Bluetooth Core,
// Vol 6 Part B, 4.6), those that Direct Test Mode cares for; and the bits of
// Supported_Switching_Sampling_Rates from LE Read Antenna Information.

#include <cstdint>

namespace wire::le_features {

inline constexpr unsigned kDataPacketLengthExtension = 5;
inline constexpr unsigned kLe2MPhy = 8;
inline constexpr unsigned kStableModulationIndexTransmitter = 9;
inline constexpr unsigned kLeCodedPhy = 11;
inline constexpr unsigned kConnectionlessCteTransmitter = 19;
inline constexpr unsigned kConnectionlessCteReceiver = 20;
inline constexpr unsigned kAntennaSwitchingCteTransmission = 21;  // AoD
inline constexpr unsigned kAntennaSwitchingCteReception = 22;     // AoA
inline constexpr unsigned kReceivingConstantToneExtensions = 23;

// Supported_Switching_Sampling_Rates.
inline constexpr std::uint8_t kSwitching1usAodTransmission = 1U << 0;
inline constexpr std::uint8_t kSampling1usAodReception = 1U << 1;
inline constexpr std::uint8_t kSwitchingSampling1usAoaReception = 1U << 2;

}  // namespace wire::le_features
