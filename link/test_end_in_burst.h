#pragma once
// Where the LE Test End result sits in a received burst. A burst of exactly
// the reply's 9 bytes is read as it always was; any other burst gives its
// result only when the stream parser finds exactly one LE Test End Command
// Complete with status 0 in it (after a stray byte, or beside another event).

#include <cstdint>
#include <span>

namespace rf {

// The bytes to evaluate as the result: the one reply found, or the burst
// itself when there is none or more than one.
std::span<const std::uint8_t> TestEndReplyIn(std::span<const std::uint8_t> burst);

}  // namespace rf
