#pragma once
// What one test command asks of a board, as the window and the runner give it, and the checks
// that keep every value within what the command allows before anything is sent.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/test_timing.h"
#include "wire/opcodes.h"
#include "wire/rf_channel.h"

namespace rf {

enum class Direction : std::uint8_t { kReceiver, kTransmitter };

inline constexpr std::uint8_t kHighestChannel = wire::kLastRfChannel;
constexpr int ChannelMhz(int channel) {
  return static_cast<int>(wire::ChannelMhz(static_cast<unsigned>(channel)));
}

enum class Modulation : std::uint8_t { kStandard = 0, kStable = 1 };

enum class CteType : std::uint8_t { kAoa = 0, kAod1us = 1, kAod2us = 2 };

// Constant tone extension of version 3 and 4 commands. Length 0 means none.
struct CteSettings {
  std::uint8_t length = 0;  // units of 8 us: 0, or 2 to 20
  CteType type = CteType::kAoa;
  std::uint8_t slot_durations = 1;  // receiver only: 1 or 2 us
  std::vector<std::uint8_t> antenna_ids;
  bool operator==(const CteSettings&) const = default;
};

// Transmit_Power_Level of version 4: dBm from -127 to 20, or the two named settings.
inline constexpr std::int8_t kLowestPowerDbm = -127;
inline constexpr std::int8_t kHighestPowerDbm = 20;
inline constexpr std::uint8_t kPowerMinimum = static_cast<std::uint8_t>(wire::kTxPowerMinimum);
inline constexpr std::uint8_t kPowerMaximum = static_cast<std::uint8_t>(wire::kTxPowerMaximum);

struct TestSettings {
  int version = 2;  // 1 to 4 (receivers: 1 to 3)
  Phy phy = Phy::k1M;
  Modulation modulation = Modulation::kStandard;
  std::uint8_t payload = 0;  // 0 to 7
  std::uint8_t length = 37;
  CteSettings cte;
  // As sent: two's complement dBm or 0x7E/0x7F. Version 4 only; without it, the maximum.
  std::optional<std::uint8_t> power;
  bool operator==(const TestSettings&) const = default;
};

inline constexpr int kLowestVersion = 1;
inline constexpr int kHighestReceiverVersion = 3;
inline constexpr int kHighestTransmitterVersion = 4;

// Empty when `settings` make a command a board must accept; otherwise why not, naming the
// allowed values.
std::optional<std::string> CheckSettings(Direction direction, const TestSettings& settings);

std::optional<std::string> CheckChannel(int channel);

}  // namespace rf
