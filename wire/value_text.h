#pragma once
// One way to write each value that travels in an HCI packet, for every
// program that shows one: the window, its decoded view, the runner and its
// reports all format through these.

#include <cstdint>
#include <string>

#include "wire/bytes.h"
#include "wire/phy.h"

namespace wire {

// Packet_Payload values a standard controller accepts; above this the byte
// carries vendor mode bits that such a controller rejects.
inline constexpr std::uint8_t kLastStandardPayload = 0x07;

// "0x1F".
std::string HexByteText(unsigned value);
// "0x0C03", as opcodes are written.
std::string OpcodeText(std::uint16_t opcode);
// "04 0E 04": bytes as they travel.
std::string HexBytesText(ByteView bytes);

// "AA:BB:CC:DD:EE:FF", most significant byte first, from the six bytes of a
// BD_ADDR as they travel (least significant first).
std::string BdAddrText(ByteView address);

// The short name of a command for status lines and reports ("LE Test End"),
// "command 0x1234" for one the command table lacks.
std::string CommandShortName(std::uint16_t opcode);

// "19 (2440 MHz)"; a value past the last RF channel by its hex and what it is.
std::string ChannelText(std::uint8_t channel);
// "LE 1M", "LE Coded S=8" ...; "0x05 (reserved)".
std::string PhyText(std::uint8_t phy, TestRole role);
// "PRBS9", "11110000", ... for 0x00..0x07; above that the vendor mode bits
// and the pattern in the low bits.
std::string PayloadText(std::uint8_t payload);
// "AoA", "AoD 1 us", "AoD 2 us".
std::string CteTypeText(std::uint8_t type);
// "1 us", "2 us": the switching and sampling slots.
std::string SlotDurationsText(std::uint8_t slots);
// "-127 dBm", "20 dBm"; 0x7E and 0x7F are requests for the minimum and the maximum.
std::string TransmitPowerText(std::int8_t level);

}  // namespace wire
