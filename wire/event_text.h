#pragma once
// Events other than the replies to commands, and ACL, SCO and ISO data
// packets, in words for the decoded view (see packet_text.h).

#include <string>

#include "wire/bytes.h"

namespace wire {

// An event that is no Command Complete or Command Status, whose parameter
// length agrees with the bytes that follow.
std::string DescribeOtherEvent(ByteView packet);

// An ACL, SCO or ISO data packet, indicator first.
std::string DescribeDataPacket(ByteView packet);

// A bounded hex dump of parameters: long ones show their start only.
std::string ShownBytes(ByteView bytes);

}  // namespace wire
