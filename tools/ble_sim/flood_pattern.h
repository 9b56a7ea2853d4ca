#pragma once

#include <cstdint>

namespace sim {

// 251 is prime and shares no factor with any buffer or chunk size, so a lost, repeated or
// reordered block shifts the sequence in a way a reader notices.
inline constexpr std::uint64_t kFloodModulus = 251;

constexpr std::uint8_t FloodByte(std::uint64_t index) {
  return static_cast<std::uint8_t>(index % kFloodModulus);
}

}  // namespace sim
