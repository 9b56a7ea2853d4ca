#include "ble_sim/tester_script.h"

#include <charconv>

namespace sim {
namespace {

constexpr std::string_view kWait = "wait:";
constexpr std::string_view kByte = "byte:";
constexpr std::uint64_t kLongestWaitMs = 600'000;
constexpr int kHex = 16;

}  // namespace

std::optional<std::vector<TesterStep>> ParseTesterScript(std::string_view text) {
  std::vector<TesterStep> steps;
  while (!text.empty()) {
    const auto comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    if (item.starts_with(kWait)) {
      item.remove_prefix(kWait.size());
      std::uint64_t ms = 0;
      const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), ms);
      if (item.empty() || error != std::errc() || end != item.data() + item.size() ||
          ms > kLongestWaitMs) {
        return std::nullopt;
      }
      steps.emplace_back(TesterPause{std::chrono::milliseconds(ms)});
      continue;
    }
    if (item.starts_with(kByte)) {
      item.remove_prefix(kByte.size());
      std::uint8_t value = 0;
      const auto [end, error] =
          std::from_chars(item.data(), item.data() + item.size(), value, kHex);
      if (item.size() != 2 || error != std::errc() || end != item.data() + item.size()) {
        return std::nullopt;
      }
      steps.emplace_back(TesterByte{value});
      continue;
    }
    if (item.starts_with("0x") || item.starts_with("0X")) item.remove_prefix(2);
    std::uint16_t word = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), word, kHex);
    if (item.size() != 4 || error != std::errc() || end != item.data() + item.size()) {
      return std::nullopt;
    }
    steps.emplace_back(word);
  }
  if (steps.empty()) return std::nullopt;
  return steps;
}

}  // namespace sim
