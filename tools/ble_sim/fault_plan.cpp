#include "ble_sim/fault_plan.h"

#include <charconv>

namespace sim {
namespace {

constexpr std::size_t kHexDigitsPerByte = 2;
constexpr int kHexBase = 16;
constexpr int kDecimalBase = 10;

template <typename Number>
std::optional<Number> ParseDigits(std::string_view text, int base) {
  Number value = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value, base);
  if (text.empty() || error != std::errc() || end != last) return std::nullopt;
  return value;
}

template <typename Number>
std::optional<Number> ParseHex(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  return ParseDigits<Number>(text, kHexBase);
}

// Splits "A:B" at its only colon.
std::optional<std::pair<std::string_view, std::string_view>> SplitPair(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  return std::pair{text.substr(0, colon), text.substr(colon + 1)};
}

}  // namespace

std::optional<std::uint16_t> ParseOpcode(std::string_view text) {
  return ParseHex<std::uint16_t>(text);
}

std::optional<Rejection> ParseRejection(std::string_view text) {
  const auto parts = SplitPair(text);
  if (!parts) return std::nullopt;
  const auto opcode = ParseOpcode(parts->first);
  const auto status = ParseHex<std::uint8_t>(parts->second);
  if (!opcode || !status) return std::nullopt;
  return Rejection{*opcode, *status};
}

std::optional<JunkBefore> ParseJunkBefore(std::string_view text) {
  const auto parts = SplitPair(text);
  if (!parts) return std::nullopt;
  const auto opcode = ParseOpcode(parts->first);
  std::string_view digits = parts->second;
  if (!opcode || digits.empty() || digits.size() % kHexDigitsPerByte != 0) return std::nullopt;
  JunkBefore junk{*opcode, {}};
  for (std::size_t at = 0; at < digits.size(); at += kHexDigitsPerByte) {
    const std::string_view pair = digits.substr(at, kHexDigitsPerByte);
    if (pair.starts_with("0x") || pair.starts_with("0X")) return std::nullopt;
    const auto byte = ParseHex<std::uint8_t>(pair);
    if (!byte) return std::nullopt;
    junk.bytes.push_back(*byte);
  }
  return junk;
}

std::optional<LateReply> ParseLateReply(std::string_view text, bool by_ordinal,
                                        std::uint64_t max_delay_ms) {
  const auto parts = SplitPair(text);
  if (!parts) return std::nullopt;
  const auto delay = ParseDigits<std::uint64_t>(parts->second, kDecimalBase);
  if (!delay || *delay == 0 || *delay > max_delay_ms) return std::nullopt;
  LateReply late{.delay = std::chrono::milliseconds(*delay)};
  if (by_ordinal) {
    late.ordinal = ParseDigits<std::uint64_t>(parts->first, kDecimalBase);
    if (!late.ordinal || *late.ordinal == 0) return std::nullopt;
  } else {
    late.opcode = ParseOpcode(parts->first);
    if (!late.opcode) return std::nullopt;
  }
  return late;
}

}  // namespace sim
