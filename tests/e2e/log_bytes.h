#pragma once
// The received side of the log read back as bytes, and the simulated controller's
// flood sequence to hold them against.

#include <cstdint>
#include <span>
#include <vector>

#include "app/comm_log.h"

namespace app::test {

// Flood byte i is i mod 251; a prime, so a lost or repeated block of any usual
// buffer size shifts the sequence visibly.
inline constexpr std::uint64_t kFloodModulus = 251;

// The bytes of every received burst in the log, joined in log order.
std::vector<std::uint8_t> ReceivedBytes(const rf::CommLog& log);

// Index of the first byte that is not the flood byte of its position; -1 when none.
std::int64_t FirstOffSequence(std::span<const std::uint8_t> bytes);

}  // namespace app::test
