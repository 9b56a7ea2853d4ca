#pragma once
// Upper-case hexadecimal digits, as every byte the operator reads is shown.
// Formatted by hand: a flood words hundreds of thousands of lines, and a
// format call per byte was a tenth of the window's work.

#include <array>
#include <cstdint>
#include <string>

namespace wire {

inline constexpr std::array<char, 16> kHexDigits{'0', '1', '2', '3', '4', '5', '6', '7',
                                                 '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

// Appends the byte's two digits, zero-padded.
inline void AppendHexByte(std::string& out, std::uint8_t byte) {
  constexpr unsigned kNibbleBits = 4;
  constexpr unsigned kNibbleMask = 0x0F;
  out.push_back(kHexDigits[byte >> kNibbleBits]);
  out.push_back(kHexDigits[byte & kNibbleMask]);
}

}  // namespace wire
