#pragma once
// One H4 packet in words, for the decoded view of an exchange: commands by
// name and fields, events by name with the command they answer and the
// status spelled out, data packets by their header. Field layouts come from
// the command table; nothing here spells an opcode of its own.

#include <cstddef>
#include <cstdint>
#include <string>

#include "wire/bytes.h"
#include "wire/rf_channel.h"
#include "wire/value_text.h"

namespace wire {

// The whole packet, indicator first, in one line. Works on any bytes: a
// packet that does not fit its header is said to be malformed.
std::string DescribePacket(ByteView packet);

// "3 bytes skipped (not H4): FF 00 13"; long runs show their first bytes only.
std::string DescribeSkipped(ByteView bytes);

// "incomplete HCI Event packet, 5 bytes: 04 0E 06 01 1F" for a packet the
// stream ended inside of.
std::string DescribeIncomplete(ByteView bytes);

}  // namespace wire
