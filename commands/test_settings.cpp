#include "commands/test_settings.h"

namespace rf {
namespace {

constexpr std::uint8_t kShortestCte = 2;
constexpr std::uint8_t kLongestCte = 20;
constexpr std::size_t kShortestPattern = 2;
constexpr std::size_t kLongestPattern = 75;
constexpr std::uint8_t kShortestSlot = 1;
constexpr std::uint8_t kLongestSlot = 2;
constexpr std::uint8_t kHighestPayload = 7;

bool IsCoded(Phy phy) {
  return phy == Phy::kCodedS8 || phy == Phy::kCodedS2;
}

// Antenna switching is done by the receiver for angle of arrival, by the transmitter for
// angle of departure.
bool SwitchesAntennas(Direction direction, CteType type) {
  return (direction == Direction::kReceiver) == (type == CteType::kAoa);
}

std::optional<std::string> CheckCte(Direction direction, const TestSettings& s) {
  const CteSettings& cte = s.cte;
  if (cte.length == 0) {
    if (!cte.antenna_ids.empty()) return "--antennas needs --cte-length";
    return std::nullopt;
  }
  if (s.version < 3) return "a constant tone extension needs --hci-version 3 or 4";
  if (cte.length < kShortestCte || cte.length > kLongestCte) {
    return "--cte-length takes 0 (none) or 2 to 20 (units of 8 us), not " +
           std::to_string(cte.length);
  }
  if (IsCoded(s.phy)) return "a constant tone extension is sent on LE 1M or LE 2M only, not Coded";
  if (direction == Direction::kReceiver && cte.type == CteType::kAoa &&
      (cte.slot_durations < kShortestSlot || cte.slot_durations > kLongestSlot)) {
    return "--slots takes 1 or 2 (us), not " + std::to_string(cte.slot_durations);
  }
  if (SwitchesAntennas(direction, cte.type) &&
      (cte.antenna_ids.size() < kShortestPattern || cte.antenna_ids.size() > kLongestPattern)) {
    return "--antennas takes 2 to 75 antenna IDs for this extension type, not " +
           std::to_string(cte.antenna_ids.size());
  }
  return std::nullopt;
}

std::optional<std::string> CheckPower(const TestSettings& s) {
  if (!s.power) return std::nullopt;
  if (s.version != kHighestTransmitterVersion) return "--power needs --hci-version 4";
  if (*s.power == kPowerMaximum || *s.power == kPowerMinimum) return std::nullopt;
  const auto dbm = static_cast<std::int8_t>(*s.power);
  if (dbm < kLowestPowerDbm || dbm > kHighestPowerDbm) {
    return "--power takes -127 to 20 (dBm), min or max, not " + std::to_string(dbm);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckChannel(int channel) {
  if (channel < 0 || channel > kHighestChannel) {
    return "channels are 0 to 39 (2402 to 2480 MHz), not " + std::to_string(channel);
  }
  return std::nullopt;
}

std::optional<std::string> CheckSettings(Direction direction, const TestSettings& s) {
  const int highest =
      direction == Direction::kReceiver ? kHighestReceiverVersion : kHighestTransmitterVersion;
  if (s.version < kLowestVersion || s.version > highest) {
    return std::string("--hci-version takes 1 to ") + std::to_string(highest) + " for " +
           (direction == Direction::kReceiver ? "the receiver test" : "the transmitter test") +
           ", not " + std::to_string(s.version);
  }
  if (s.version == 1 && s.phy != Phy::k1M)
    return "version 1 runs on LE 1M only: use --hci-version 2";
  if (s.version == 1 && s.modulation != Modulation::kStandard) {
    return "version 1 has no modulation index: use --hci-version 2";
  }
  if (direction == Direction::kTransmitter && s.modulation != Modulation::kStandard) {
    return "--modulation applies to the receiver test only";
  }
  if (direction == Direction::kReceiver && s.power)
    return "--power applies to the transmitter test only";
  if (s.payload > kHighestPayload) {
    return "--payload takes 0 to 7 or a pattern name, not " + std::to_string(s.payload);
  }
  if (s.version < 3 && (s.cte.length != 0 || !s.cte.antenna_ids.empty())) {
    return "a constant tone extension needs --hci-version 3 or 4";
  }
  if (auto error = CheckCte(direction, s)) return error;
  return CheckPower(s);
}

}  // namespace rf
