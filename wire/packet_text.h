#pragma once
// One H4 packet in words, for the decoded view of an exchange: commands by
// name and fields, events by name with the command they answer and the
// status spelled out. Field layouts come from the command table; nothing
// here spells an opcode of its own.

#include <cstddef>
#include <cstdint>
#include <string>

#include "wire/bytes.h"

namespace wire {

// The RF channels of Bluetooth LE: channel k lies at 2402 + 2k MHz.
inline constexpr unsigned kLastRfChannel = 39;
inline constexpr unsigned kChannelBaseMhz = 2402;
inline constexpr unsigned kChannelSpacingMhz = 2;
constexpr unsigned ChannelMhz(unsigned channel) {
  return kChannelBaseMhz + kChannelSpacingMhz * channel;
}

// Packet_Payload values a standard controller accepts; above this the byte
// carries vendor mode bits that such a controller rejects.
inline constexpr std::uint8_t kLastStandardPayload = 0x07;

// "0x12 Invalid HCI Command Parameters"; "0x2B reserved status".
std::string StatusCodeText(std::uint8_t code);

// "AA:BB:CC:DD:EE:FF", most significant byte first, from the six bytes of a
// BD_ADDR as they travel (least significant first). Caller passes 6 bytes.
std::string BdAddrText(ByteView address);

// "PRBS9", "11110000", ... for 0x00..0x07; above that the vendor mode bits
// and the pattern in the low bits.
std::string PayloadText(std::uint8_t payload);

// "0x0C03", as opcodes are written.
std::string OpcodeText(std::uint16_t opcode);

// Table name of a command, or "opcode 0x1234" for one the table lacks.
std::string CommandName(std::uint16_t opcode);

// The whole packet, indicator first, in one line. Works on any bytes: a
// packet that does not fit its header is said to be malformed.
std::string DescribePacket(ByteView packet);

// "3 bytes skipped: FF 00 13"; long runs show their first bytes only.
std::string DescribeSkipped(ByteView bytes);

// "incomplete HCI Event packet, 5 bytes: 04 0E 06 01 1F" for a packet the
// stream ended inside of.
std::string DescribeIncomplete(ByteView bytes);

}  // namespace wire
