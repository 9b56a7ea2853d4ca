#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace sim {

// A device address in the order people write it: most significant byte first.
using BdAddr = std::array<std::uint8_t, 6>;

inline constexpr BdAddr kDefaultBdAddr = {0x00, 0x1B, 0xDC, 0x47, 0x30, 0x01};

// Accepts exactly "AA:BB:CC:DD:EE:FF" (either letter case).
std::optional<BdAddr> ParseBdAddr(std::string_view text);

}  // namespace sim
