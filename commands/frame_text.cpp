/*
 * Formats bytes as hex text in two layouts that differ in where the blank goes: before each byte
 * in previews, after each byte in log lines.
 */
#include "commands/frame_text.h"

#include "wire/hex_digits.h"

namespace rf {

using wire::AppendHexByte;

std::string HexByte(std::uint8_t byte) {
  std::string s;
  AppendHexByte(s, byte);
  return s;
}

std::string PreviewLine(std::string_view prefix, std::span<const std::uint8_t> bytes) {
  std::string line(prefix);
  // Three characters per byte, a blank and two digits, so an 8-byte frame adds 24.
  line.reserve(prefix.size() + 3 * bytes.size());
  for (auto b : bytes) {
    line.push_back(' ');
    AppendHexByte(line, b);
  }
  return line;
}

void AppendLogBytes(std::string& out, std::span<const std::uint8_t> bytes) {
  out.reserve(out.size() + 3 * bytes.size());
  for (auto b : bytes) {
    AppendHexByte(out, b);
    out.push_back(' ');
  }
}

std::string LogLine(std::string_view prefix, std::span<const std::uint8_t> bytes) {
  std::string line(prefix);
  AppendLogBytes(line, bytes);
  return line;
}

}  // namespace rf
