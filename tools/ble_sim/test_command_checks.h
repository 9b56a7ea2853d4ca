#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace sim {

enum class TestDirection { kReceiver, kTransmitter };

// What a test command that passed its checks asks the radio to do.
struct StartedTest {
  TestDirection direction = TestDirection::kReceiver;
  std::uint8_t channel = 0;
  bool operator==(const StartedTest&) const = default;
};

struct TestCheck {
  std::uint8_t status = 0;          // 0: accepted
  std::optional<StartedTest> test;  // set when accepted
};

// Whether `opcode` is one of the LE Receiver/Transmitter Test commands (any version).
bool IsTestCommand(std::uint16_t opcode);

// Checks one test command's parameters as a controller that keeps to the published ranges
// does: wrong length or a value out of range is 0x12, a constant tone extension on the Coded
// PHY is 0x0C (the PHY has none).
TestCheck CheckTestCommand(std::uint16_t opcode, std::span<const std::uint8_t> parameters);

}  // namespace sim
