#include "ble_sim/bd_addr.h"

#include <charconv>

namespace sim {
namespace {

constexpr std::size_t kDigitsPerByte = 2;
constexpr std::size_t kCharsPerGroup = kDigitsPerByte + 1;  // two digits and a colon
constexpr std::size_t kTextLength = std::tuple_size_v<BdAddr> * kCharsPerGroup - 1;
constexpr int kHexBase = 16;

}  // namespace

std::optional<BdAddr> ParseBdAddr(std::string_view text) {
  if (text.size() != kTextLength) return std::nullopt;
  BdAddr address{};
  for (std::size_t i = 0; i < address.size(); ++i) {
    const std::size_t start = i * kCharsPerGroup;
    const std::size_t separator = start + kDigitsPerByte;
    if (separator < text.size() && text[separator] != ':') return std::nullopt;
    const char* first = text.data() + start;
    const char* last = first + kDigitsPerByte;
    // from_chars stops early on a non-digit ("0x", "1:"): only a full pair is a byte.
    const auto [end, error] = std::from_chars(first, last, address[i], kHexBase);
    if (error != std::errc() || end != last) return std::nullopt;
  }
  return address;
}

}  // namespace sim
