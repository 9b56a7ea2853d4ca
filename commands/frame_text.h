#pragma once
// How frames are shown to the operator: previews and log lines.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rf {

// Two upper-case hexadecimal digits, zero-padded.
std::string HexByte(std::uint8_t byte);

// Preview form: the prefix, then " XX" for each byte (no blank at the end).
std::string PreviewLine(std::string_view prefix, std::span<const std::uint8_t> bytes);

// Log form: the prefix, then "XX " for each byte (the line ends with a blank).
std::string LogLine(std::string_view prefix, std::span<const std::uint8_t> bytes);

// Appends the log form of `bytes` to `out`; lets callers reuse one buffer.
void AppendLogBytes(std::string& out, std::span<const std::uint8_t> bytes);

}  // namespace rf
