#include "commands/option_value.h"

#include <limits>

namespace rf {
namespace {

constexpr unsigned char kBlankOrControlMax = 0x20;
constexpr std::uint64_t kPositiveLimit = std::numeric_limits<std::int32_t>::max();
constexpr std::uint64_t kNegativeLimit = kPositiveLimit + 1;

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= kBlankOrControlMax; }

// White space as the C library's conversion skips it.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v >= 0 && v < base ? v : -1;
}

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
  std::string_view s = TrimControls(number_text);
  const int base = HasHexMarker(s) ? 16 : 10;

  std::size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (base == 16 && i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') &&
      i + 2 < s.size() && DigitValue(s[i + 2], base) >= 0) {
    i += 2;
  }

  const std::uint64_t limit = negative ? kNegativeLimit : kPositiveLimit;
  std::uint64_t magnitude = 0;
  bool overflow = false;
  for (int d; i < s.size() && (d = DigitValue(s[i], base)) >= 0; ++i) {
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
