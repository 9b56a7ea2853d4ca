#include "commands/frame_text.h"

#include <array>

namespace rf {
namespace {

constexpr std::array<char, 16> kHexDigits{'0', '1', '2', '3', '4', '5', '6', '7',
                                          '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
constexpr unsigned kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0x0F;

void AppendHex(std::string& out, std::uint8_t byte) {
  out.push_back(kHexDigits[byte >> kNibbleBits]);
  out.push_back(kHexDigits[byte & kNibbleMask]);
}

}  // namespace

std::string HexByte(std::uint8_t byte) {
  std::string s;
  AppendHex(s, byte);
  return s;
}

std::string PreviewLine(std::string_view prefix, std::span<const std::uint8_t> bytes) {
  std::string line(prefix);
  line.reserve(prefix.size() + 3 * bytes.size());
  for (auto b : bytes) {
    line.push_back(' ');
    AppendHex(line, b);
  }
  return line;
}

void AppendLogBytes(std::string& out, std::span<const std::uint8_t> bytes) {
  out.reserve(out.size() + 3 * bytes.size());
  for (auto b : bytes) {
    AppendHex(out, b);
    out.push_back(' ');
  }
}

std::string LogLine(std::string_view prefix, std::span<const std::uint8_t> bytes) {
  std::string line(prefix);
  AppendLogBytes(line, bytes);
  return line;
}

}  // namespace rf
