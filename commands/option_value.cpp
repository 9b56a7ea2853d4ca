/*
 * Extracts the number in front of an option text's colon and converts it, choosing the base here
 * and leaving sign, prefix and digits to the integer_text helpers.
 */
#include "commands/option_value.h"

#include "commands/integer_text.h"

namespace rf {
namespace {

constexpr unsigned char kBlankOrControlMax = 0x20;
constexpr int kHex = 16;
constexpr int kDecimal = 10;
constexpr std::size_t kHexPrefixLength = 2;

// The cast matters where char is signed: UTF-8 bytes from 0x80 up would compare as negative and be
// trimmed as controls.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= kBlankOrControlMax; }

bool HasHexMarker(std::string_view s) {
  return s.find("0x") != std::string_view::npos || s.find("0X") != std::string_view::npos;
}

}  // namespace

std::string_view TrimControls(std::string_view text) {
  while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
  return text;
}

std::string NumberText(std::string_view option_text) {
  const auto colon = option_text.find(':');
  if (colon == std::string_view::npos) return {};
  return std::string(TrimControls(option_text.substr(0, colon)));
}

std::int32_t ParseOptionValue(std::string_view number_text) {
  const std::string_view s = TrimControls(number_text);
  // A marker anywhere selects hexadecimal; a leading zero never means octal.
  const int base = HasHexMarker(s) ? kHex : kDecimal;
  bool negative = false;
  std::size_t pos = SkipSpaceAndSign(s, 0, negative);
  // The prefix is skipped only at the start: "0x1F" gives 31, while "10 0x2" is still read in base
  // 16 and gives 16.
  if (base == kHex && HasHexPrefixAt(s, pos)) pos += kHexPrefixLength;
  return ReadInt32Digits(s, pos, base, negative);
}

}  // namespace rf
