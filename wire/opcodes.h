#pragma once
// HCI command opcodes: a 6-bit group (OGF) over a 10-bit command (OCF).

#include <cstdint>

namespace wire {

inline constexpr unsigned kOgfShift = 10;
inline constexpr std::uint16_t kOgfMask = 0x3F;
inline constexpr std::uint16_t kOcfMask = 0x03FF;

constexpr std::uint16_t MakeOpcode(std::uint8_t ogf, std::uint16_t ocf) {
  return static_cast<std::uint16_t>(((ogf & kOgfMask) << kOgfShift) | (ocf & kOcfMask));
}
constexpr std::uint8_t OgfOf(std::uint16_t opcode) {
  return static_cast<std::uint8_t>(opcode >> kOgfShift);
}
constexpr std::uint16_t OcfOf(std::uint16_t opcode) {
  return static_cast<std::uint16_t>(opcode & kOcfMask);
}

inline constexpr std::uint8_t kOgfControllerBaseband = 0x03;
inline constexpr std::uint8_t kOgfInformational = 0x04;
inline constexpr std::uint8_t kOgfLeController = 0x08;

// No Operation: a Command Complete or Command Status with this opcode
// answers no command; it only returns command credits.
inline constexpr std::uint16_t kOpNoOperation = 0x0000;
inline constexpr std::uint16_t kOpReset = MakeOpcode(kOgfControllerBaseband, 0x003);
inline constexpr std::uint16_t kOpReadBdAddr = MakeOpcode(kOgfInformational, 0x009);
inline constexpr std::uint16_t kOpLeReadLocalSupportedFeatures =
    MakeOpcode(kOgfLeController, 0x003);
inline constexpr std::uint16_t kOpLeReceiverTestV1 = MakeOpcode(kOgfLeController, 0x01D);
inline constexpr std::uint16_t kOpLeTransmitterTestV1 = MakeOpcode(kOgfLeController, 0x01E);
inline constexpr std::uint16_t kOpLeTestEnd = MakeOpcode(kOgfLeController, 0x01F);
inline constexpr std::uint16_t kOpLeReadMaximumDataLength = MakeOpcode(kOgfLeController, 0x02F);
inline constexpr std::uint16_t kOpLeReceiverTestV2 = MakeOpcode(kOgfLeController, 0x033);
inline constexpr std::uint16_t kOpLeTransmitterTestV2 = MakeOpcode(kOgfLeController, 0x034);
inline constexpr std::uint16_t kOpLeReadTransmitPower = MakeOpcode(kOgfLeController, 0x04B);
inline constexpr std::uint16_t kOpLeReceiverTestV3 = MakeOpcode(kOgfLeController, 0x04F);
inline constexpr std::uint16_t kOpLeTransmitterTestV3 = MakeOpcode(kOgfLeController, 0x050);
inline constexpr std::uint16_t kOpLeReadAntennaInformation = MakeOpcode(kOgfLeController, 0x058);
inline constexpr std::uint16_t kOpLeTransmitterTestV4 = MakeOpcode(kOgfLeController, 0x07B);

static_assert(kOpReset == 0x0C03);
static_assert(kOpReadBdAddr == 0x1009);
static_assert(kOpLeReceiverTestV1 == 0x201D && kOpLeTransmitterTestV1 == 0x201E);
static_assert(kOpLeTestEnd == 0x201F);
static_assert(kOpLeReceiverTestV2 == 0x2033 && kOpLeTransmitterTestV2 == 0x2034);
static_assert(kOpLeReceiverTestV3 == 0x204F && kOpLeTransmitterTestV3 == 0x2050);
static_assert(kOpLeTransmitterTestV4 == 0x207B);
static_assert(kOpLeReadLocalSupportedFeatures == 0x2003 && kOpLeReadMaximumDataLength == 0x202F);
static_assert(kOpLeReadTransmitPower == 0x204B && kOpLeReadAntennaInformation == 0x2058);
static_assert(OgfOf(kOpLeTestEnd) == kOgfLeController && OcfOf(kOpLeTestEnd) == 0x01F);

// Transmit_Power_Level of LE Transmitter Test v4: a signed dBm value, or one
// of these two requests.
inline constexpr std::int8_t kTxPowerMinimum = 0x7E;
inline constexpr std::int8_t kTxPowerMaximum = 0x7F;

}  // namespace wire
