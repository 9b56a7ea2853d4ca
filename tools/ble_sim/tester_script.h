#pragma once
// A 2-wire tester's script for --play-tester: command words to send, each followed by a wait
// for its event, and pauses between them. "0000,5300,wait:1000,C000" sends LE_Test_Setup
// Reset, LE_Receiver_Test on channel 19, lets 1000 ms pass, and sends LE_Test_End.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace sim {

struct TesterPause {
  std::chrono::milliseconds duration{0};
  bool operator==(const TesterPause&) const = default;
};
// One byte alone, as a tester that restarts in the middle of a command leaves on the line.
struct TesterByte {
  std::uint8_t value = 0;
  bool operator==(const TesterByte&) const = default;
};
using TesterStep = std::variant<std::uint16_t, TesterPause, TesterByte>;

// Words in hex (four digits, "0x" optional), "wait:MS", "byte:XX"; comma separated. Empty when
// malformed.
std::optional<std::vector<TesterStep>> ParseTesterScript(std::string_view text);

}  // namespace sim
