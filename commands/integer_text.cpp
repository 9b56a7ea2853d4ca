/*
 * Converts text to a signed 32-bit integer in steps that callers chain, passing the position and
 * the sign flag along: skip blanks and sign, step over a hex prefix, read digits.
 */
#include "commands/integer_text.h"

#include <limits>

namespace rf {
namespace {
constexpr std::uint64_t kPositiveLimit = std::numeric_limits<std::int32_t>::max();
// One more than the positive limit, because -2147483648 fits and 2147483648 does not.
constexpr std::uint64_t kNegativeLimit = kPositiveLimit + 1;
constexpr int kFirstLetterDigit = 10;
}  // namespace

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') {
    v = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    v = c - 'a' + kFirstLetterDigit;
  } else if (c >= 'A' && c <= 'F') {
    v = c - 'A' + kFirstLetterDigit;
  }
  return v >= 0 && v < base ? v : -1;
}

std::size_t SkipSpaceAndSign(std::string_view s, std::size_t pos, bool& negative) {
  while (pos < s.size() && IsCSpace(s[pos])) ++pos;
  negative = false;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
  return pos;
}

bool HasHexPrefixAt(std::string_view s, std::size_t pos) {
  constexpr int kHex = 16;
  // A digit must follow the x: "0x1F" passes, while for "0xg" the caller stays on the 0 and reads
  // it as a digit.
  return pos + 2 < s.size() && s[pos] == '0' && (s[pos + 1] == 'x' || s[pos + 1] == 'X') &&
         DigitValue(s[pos + 2], kHex) >= 0;
}

std::int32_t ReadInt32Digits(std::string_view s, std::size_t pos, int base, bool negative) {
  const std::uint64_t limit = negative ? kNegativeLimit : kPositiveLimit;
  std::uint64_t magnitude = 0;
  bool overflow = false;
  for (int d; pos < s.size() && (d = DigitValue(s[pos], base)) >= 0; ++pos) {
    // Accumulation stops at the first excess, so a long run of digits cannot wrap the 64-bit
    // magnitude back into range; the loop still consumes the rest.
    if (!overflow) {
      magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
      overflow = magnitude > limit;
    }
  }
  if (overflow) return 0;
  const auto value = static_cast<std::int64_t>(magnitude);
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace rf
