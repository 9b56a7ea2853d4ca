#include "ble_sim/sim_options.h"

#include <charconv>
#include <limits>
#include <map>
#include <utility>

namespace sim {
namespace {

constexpr std::uint64_t kMaxDelayMs = 60'000;
constexpr std::uint64_t kMaxVanishCommands = 1'000'000;
constexpr std::uint64_t kMaxFloodBytes = std::uint64_t{1} << 30;
constexpr std::uint64_t kMaxStreamBytesPerSecond = 10'000'000;
constexpr std::uint64_t kMaxLifetimeS = 7 * 24 * 3600;
constexpr std::uint64_t kMaxTesterIntervalUs = 1'000'000;
constexpr std::uint64_t kHundredthsPerPercent = 100;
constexpr std::size_t kLossDecimals = 2;
constexpr std::uint64_t kMinBaud = 50;
constexpr std::uint64_t kMaxBaud = 4'000'000;

std::optional<std::uint64_t> ParseNumber(std::string_view text, std::uint64_t min,
                                         std::uint64_t max) {
  std::uint64_t value = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (text.empty() || error != std::errc() || end != last || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

// "0:1500,19:1490,39:0": each channel once.
std::optional<std::map<std::uint8_t, std::uint16_t>> ParseChannelCounts(std::string_view text) {
  constexpr std::uint64_t kHighestChannel = 39;
  std::map<std::uint8_t, std::uint16_t> counts;
  while (!text.empty()) {
    const auto comma = text.find(',');
    const std::string_view entry = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    if (comma != std::string_view::npos && text.empty()) return std::nullopt;
    const auto colon = entry.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto channel = ParseNumber(entry.substr(0, colon), 0, kHighestChannel);
    const auto count =
        ParseNumber(entry.substr(colon + 1), 0, std::numeric_limits<std::uint16_t>::max());
    if (!channel || !count) return std::nullopt;
    if (!counts.emplace(static_cast<std::uint8_t>(*channel), static_cast<std::uint16_t>(*count))
             .second) {
      return std::nullopt;
    }
  }
  if (counts.empty()) return std::nullopt;
  return counts;
}

// "5", "2.5" or "0.25" percent, in hundredths of a percent, at most 100 %.
std::optional<std::uint32_t> ParseLoss(std::string_view text) {
  const auto point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  if (point != std::string_view::npos && (fraction.empty() || fraction.size() > kLossDecimals)) {
    return std::nullopt;
  }
  const auto percent = ParseNumber(whole, 0, kWholeLoss / kHundredthsPerPercent);
  std::uint64_t hundredths = 0;
  if (!fraction.empty()) {
    const auto digits = ParseNumber(fraction, 0, kHundredthsPerPercent - 1);
    if (!digits) return std::nullopt;
    hundredths = fraction.size() == 1 ? *digits * 10 : *digits;
  }
  if (!percent) return std::nullopt;
  const std::uint64_t loss = *percent * kHundredthsPerPercent + hundredths;
  if (loss > kWholeLoss) return std::nullopt;
  return static_cast<std::uint32_t>(loss);
}

// Walks the argument list; each option that takes a value consumes the next argument.
class OptionReader {
 public:
  explicit OptionReader(std::span<const std::string_view> args) : args_(args) {}

  OptionsOrError Read() {
    while (error_.empty() && next_ < args_.size()) ReadArgument(args_[next_++]);
    if (error_.empty()) CheckFloodCompanions();
    if (error_.empty()) CheckTester();
    if (error_.empty()) CheckVanishCompanion();
    if (error_.empty() && options_.tester_script && options_.tester_log.empty()) {
      error_ = "--play-tester needs --tester-log";
    }
    if (!error_.empty()) return {std::nullopt, error_};
    return {options_, {}};
  }

 private:
  // "--packets=5" as "--packets 5", the way getopt_long reads a long option.
  void ReadArgument(std::string_view argument) {
    const std::size_t equals = argument.find('=');
    if (!argument.starts_with("--") || equals == std::string_view::npos) {
      ReadOne(argument);
      return;
    }
    const std::string_view name = argument.substr(0, equals);
    attached_ = argument.substr(equals + 1);
    ReadOne(name);
    if (error_.empty() && attached_) error_ = std::string(name) + " takes no value";
    attached_.reset();
  }

  void ReadOne(std::string_view name) {
    if (name == "--help") {
      options_.show_help = true;
    } else if (name == "--version") {
      options_.show_version = true;
    } else if (name == "--carrier") {
      options_.controller.carrier_mode = true;
    } else if (name == "--verbose") {
      options_.verbose = true;
    } else if (name == "--transmitter") {
      options_.controller.transmitter_mode = true;
    } else if (name == "--packets-per-channel") {
      const auto value = TakeValue(name);
      const auto counts = value ? ParseChannelCounts(*value) : std::nullopt;
      if (counts) options_.controller.packets_per_channel = *counts;
      if (value && !counts) {
        error_ =
            "--packets-per-channel takes CHANNEL:COUNT,... with channels 0..39 and counts "
            "0..65535, not '" +
            std::string(*value) + "'";
      }
    } else if (name == "--protocol") {
      const auto value = TakeValue(name);
      if (value == "hci") options_.protocol = SimProtocol::kHci;
      else if (value == "2wire") options_.protocol = SimProtocol::kTwoWire;
      else if (value) error_ = "--protocol takes hci or 2wire, not '" + std::string(*value) + "'";
    } else if (name == "--play-tester") {
      const auto value = TakeValue(name);
      if (value) options_.tester_script = ParseTesterScript(*value);
      if (value && !options_.tester_script) {
        error_ = "--play-tester takes words and waits such as 0000,5300,wait:1000,C000, not '" +
                 std::string(*value) + "'";
      }
    } else if (name == "--tester-log") {
      const auto value = TakeValue(name);
      if (value && value->empty()) Fail(name, *value);
      if (value) options_.tester_log = *value;
    } else if (name == "--tester-wait-ms") {
      const auto n = TakeNumber(name, 1, kMaxDelayMs);
      if (n) options_.tester_wait = std::chrono::milliseconds(*n);
    } else if (name == "--baud") {
      const auto n = TakeNumber(name, kMinBaud, kMaxBaud);
      if (n) options_.baud = static_cast<std::uint32_t>(*n);
    } else if (name == "--exit-after-flood") {
      exit_after_flood_ = true;
    } else if (name == "--bdaddr") {
      const auto value = TakeValue(name);
      const auto address = value ? ParseBdAddr(*value) : std::nullopt;
      if (address) options_.controller.address = *address;
      if (value && !address) Fail(name, *value);
    } else if (name == "--reject") {
      const auto value = TakeValue(name);
      const auto rejection = value ? ParseRejection(*value) : std::nullopt;
      if (rejection) options_.controller.faults.rejections.push_back(*rejection);
      if (value && !rejection) Fail(name, *value);
    } else if (name == "--mute") {
      const auto value = TakeValue(name);
      const auto opcode = value ? ParseOpcode(*value) : std::nullopt;
      if (opcode) options_.controller.faults.muted.push_back(*opcode);
      if (value && !opcode) Fail(name, *value);
    } else if (name == "--junk-before") {
      const auto value = TakeValue(name);
      const auto junk = value ? ParseJunkBefore(*value) : std::nullopt;
      if (junk) options_.controller.faults.junk.push_back(*junk);
      if (value && !junk) Fail(name, *value);
    } else if (name == "--late" || name == "--late-nth") {
      const auto value = TakeValue(name);
      const auto late =
          value ? ParseLateReply(*value, name == "--late-nth", kMaxDelayMs) : std::nullopt;
      if (late) options_.controller.faults.late.push_back(*late);
      if (value && !late) Fail(name, *value);
    } else if (name == "--rx-interval-us") {
      const auto n = TakeNumber(name, 1, kMaxTesterIntervalUs);
      if (n) tester_.interval = std::chrono::microseconds(*n);
    } else if (name == "--rx-loss") {
      const auto value = TakeValue(name);
      const auto loss = value ? ParseLoss(*value) : std::nullopt;
      if (loss) tester_.loss = *loss;
      if (value && !loss) Fail(name, *value);
      loss_given_ = loss_given_ || loss.has_value();
    } else if (name == "--record") {
      const auto value = TakeValue(name);
      if (value && value->empty()) Fail(name, *value);
      if (value) options_.record_path = *value;
    } else if (name == "--packets") {
      const auto n = TakeNumber(name, 0, std::numeric_limits<std::uint16_t>::max());
      if (n) options_.controller.packets_received = static_cast<std::uint16_t>(*n);
    } else if (name == "--stream-bps") {
      const auto n = TakeNumber(name, 0, kMaxStreamBytesPerSecond);
      if (n) options_.stream_bytes_per_second = *n;
    } else if (name == "--delay-ms") {
      const auto n = TakeNumber(name, 0, kMaxDelayMs);
      if (n) options_.reply_delay = std::chrono::milliseconds(*n);
    } else if (name == "--lifetime-s") {
      const auto n = TakeNumber(name, 1, kMaxLifetimeS);
      if (n) options_.lifetime = std::chrono::seconds(*n);
    } else if (name == "--vanish-after-commands") {
      vanish_after_ = TakeNumber(name, 1, kMaxVanishCommands);
    } else if (name == "--vanish-delay-ms") {
      vanish_delay_ = TakeNumber(name, 0, kMaxDelayMs);
    } else if (name == "--flood") {
      flood_bytes_ = TakeNumber(name, 1, kMaxFloodBytes);
    } else if (name == "--flood-exit-at") {
      flood_cut_ = TakeNumber(name, 0, kMaxFloodBytes);
    } else {
      error_ = "unknown option " + std::string(name);
    }
  }

  std::optional<std::string_view> TakeValue(std::string_view name) {
    if (attached_) return std::exchange(attached_, std::nullopt);
    if (next_ < args_.size()) return args_[next_++];
    error_ = std::string(name) + " needs a value";
    return std::nullopt;
  }

  std::optional<std::uint64_t> TakeNumber(std::string_view name, std::uint64_t min,
                                          std::uint64_t max) {
    const auto value = TakeValue(name);
    if (!value) return std::nullopt;
    const auto number = ParseNumber(*value, min, max);
    if (!number) {
      error_ = std::string(name) + " takes a whole number from " + std::to_string(min) + " to " +
               std::to_string(max) + ", not '" + std::string(*value) + "'";
    }
    return number;
  }

  void Fail(std::string_view name, std::string_view value) {
    error_ = "bad value '" + std::string(value) + "' for " + std::string(name);
  }

  void CheckVanishCompanion() {
    if (!vanish_after_) {
      if (vanish_delay_) error_ = "--vanish-delay-ms needs --vanish-after-commands";
      return;
    }
    options_.vanish = VanishPlan{.after_commands = *vanish_after_,
                                 .delay = std::chrono::milliseconds(vanish_delay_.value_or(0))};
  }

  void CheckFloodCompanions() {
    if (!flood_bytes_) {
      if (exit_after_flood_ || flood_cut_)
        error_ = "--exit-after-flood and --flood-exit-at need --flood";
      return;
    }
    if (flood_cut_ && *flood_cut_ > *flood_bytes_) {
      error_ = "--flood-exit-at cannot be past the end of the flood";
      return;
    }
    options_.flood = FloodPlan{
        .total_bytes = *flood_bytes_, .cut_after = flood_cut_, .exit_when_done = exit_after_flood_};
  }

  void CheckTester() {
    if (tester_.interval.count() > 0) {
      options_.controller.tester = tester_;
    } else if (loss_given_) {
      error_ = "--rx-loss needs --rx-interval-us";
    }
  }

  std::span<const std::string_view> args_;
  std::size_t next_ = 0;
  std::optional<std::string_view> attached_;  // the value after '=' of the option being read
  SimOptions options_;
  std::string error_;
  std::optional<std::uint64_t> vanish_after_;
  std::optional<std::uint64_t> vanish_delay_;
  std::optional<std::uint64_t> flood_bytes_;
  std::optional<std::uint64_t> flood_cut_;
  bool exit_after_flood_ = false;
  FreeRunningTester tester_;
  bool loss_given_ = false;
};

}  // namespace

OptionsOrError ParseOptions(std::span<const std::string_view> args) {
  return OptionReader(args).Read();
}

}  // namespace sim
