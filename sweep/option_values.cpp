#include "sweep/option_values.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include "sweep/test_command.h"
#include "wire/phy.h"

namespace sweep {
namespace {

constexpr int kHexBase = 16;
constexpr int kDecimalBase = 10;
constexpr int kLowChannel = 0;
constexpr int kMidChannel = 19;
constexpr int kHighChannel = 39;
constexpr std::int64_t kMaxDurationMs = std::int64_t{24} * 3600 * 1000;
// Enough for any time up to 24 hours in milliseconds with a few decimals, and far from
// overflowing the integer arithmetic below.
constexpr std::size_t kLongestDurationDigits = 12;

struct DurationUnit {
  std::string_view suffix;
  std::int64_t milliseconds;
};
// Longest suffix first: "ms" and "min" before "s" and "m".
constexpr DurationUnit kDurationUnits[] = {{"ms", 1}, {"min", 60'000}, {"s", 1000}, {"m", 60'000}};
constexpr float kMaxPercent = 100.0F;
constexpr std::size_t kHexDigitsPerByte = 2;

constexpr std::array<std::string_view, 8> kPayloadNames = {
    "prbs9", "11110000", "10101010", "prbs15", "11111111", "00000000", "00001111", "01010101"};

struct PhyName {
  std::string_view name;
  Phy phy;
};
constexpr PhyName kPhyNames[] = {
    {"1m", Phy::k1M},      {"2m", Phy::k2M},         {"coded-s8", Phy::kCodedS8},
    {"s8", Phy::kCodedS8}, {"coded", Phy::kCodedS8}, {"coded-s2", Phy::kCodedS2},
    {"s2", Phy::kCodedS2}};

std::string Lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

std::optional<std::int64_t> ReadInteger(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (text.starts_with('-')) {
    negative = true;
    text.remove_prefix(1);
  }
  int base = kDecimalBase;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    base = kHexBase;
    text.remove_prefix(2);
  }
  std::int64_t value = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value, base);
  if (text.empty() || error != std::errc() || end != last) return std::nullopt;
  return negative ? -value : value;
}

std::vector<std::string_view> SplitCommas(std::string_view text) {
  std::vector<std::string_view> parts;
  while (true) {
    const auto comma = text.find(',');
    parts.push_back(Trim(text.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return parts;
}

std::optional<int> NamedChannel(std::string_view text) {
  const std::string name = Lower(text);
  if (name == "low") return kLowChannel;
  if (name == "mid") return kMidChannel;
  if (name == "high") return kHighChannel;
  const auto number = ReadInteger(text);
  if (!number || *number < kLowChannel || *number > kHighChannel) return std::nullopt;
  return static_cast<int>(*number);
}

}  // namespace

Parsed<std::int64_t> ParseInteger(std::string_view text, std::int64_t low, std::int64_t high,
                                  std::string_view what) {
  const auto value = ReadInteger(text);
  if (!value || *value < low || *value > high) {
    return Parsed<std::int64_t>::Fail(std::string(what) + " takes " + std::to_string(low) + " to " +
                                      std::to_string(high) + ", not '" + std::string(text) + "'");
  }
  return {value, {}};
}

Parsed<std::uint8_t> ParsePayload(std::string_view text) {
  const std::string name = Lower(Trim(text));
  // Names first: "11110000" is a pattern, not the number eleven million.
  const auto it = std::ranges::find(kPayloadNames, name);
  if (it != kPayloadNames.end()) {
    return {static_cast<std::uint8_t>(it - kPayloadNames.begin()), {}};
  }
  const auto number = ReadInteger(text);
  if (number && *number >= 0 && *number < static_cast<std::int64_t>(kPayloadNames.size())) {
    return {static_cast<std::uint8_t>(*number), {}};
  }
  return Parsed<std::uint8_t>::Fail(
      "--payload takes 0 to 7 or prbs9, 11110000, 10101010, prbs15, 11111111, 00000000, "
      "00001111, 01010101; not '" +
      std::string(text) + "'");
}

std::string_view PayloadName(std::uint8_t payload) {
  return payload < kPayloadNames.size() ? kPayloadNames[payload] : std::string_view("?");
}

Parsed<Phy> ParsePhy(std::string_view text) {
  const std::string name = Lower(Trim(text));
  const auto* it = std::ranges::find(kPhyNames, name, &PhyName::name);
  if (it != std::end(kPhyNames)) return {it->phy, {}};
  return Parsed<Phy>::Fail("--phy takes 1m, 2m, coded-s8 (s8) or coded-s2 (s2), not '" +
                           std::string(text) + "'");
}

std::string_view PhyName(Phy phy) {
  // Named as a transmitter sends it: the options tell S=8 from S=2.
  return wire::PhyName(PhyByte(Direction::kTransmitter, phy), wire::TestRole::Transmitter)
      .value_or("?");
}

Parsed<Modulation> ParseModulation(std::string_view text) {
  const std::string name = Lower(Trim(text));
  if (name == "standard") return {Modulation::kStandard, {}};
  if (name == "stable") return {Modulation::kStable, {}};
  return Parsed<Modulation>::Fail("--modulation takes standard or stable, not '" +
                                  std::string(text) + "'");
}

Parsed<Direction> ParseDirection(std::string_view text) {
  if (text == "rx") return {Direction::kReceiver, {}};
  if (text == "tx") return {Direction::kTransmitter, {}};
  return Parsed<Direction>::Fail("--direction takes rx or tx, not '" + std::string(text) + "'");
}

Parsed<std::vector<int>> ParseChannels(std::string_view text) {
  const auto fail = [&] {
    return Parsed<std::vector<int>>::Fail(
        "--channels takes channels 0 to 39, ranges like 0-39, and low, mid, high, separated by "
        "commas; not '" +
        std::string(text) + "'");
  };
  std::vector<int> channels;
  for (std::string_view part : SplitCommas(text)) {
    const auto dash = part.find('-');
    std::optional<int> first =
        dash == std::string_view::npos ? NamedChannel(part) : NamedChannel(part.substr(0, dash));
    std::optional<int> last =
        dash == std::string_view::npos ? first : NamedChannel(part.substr(dash + 1));
    if (!first || !last || *first > *last) return fail();
    for (int c = *first; c <= *last; ++c) {
      if (std::ranges::find(channels, c) != channels.end()) {
        return Parsed<std::vector<int>>::Fail("--channels names channel " + std::to_string(c) +
                                              " twice");
      }
      channels.push_back(c);
    }
  }
  return {channels, {}};
}

Parsed<std::chrono::milliseconds> ParseDuration(std::string_view text, std::string_view what) {
  const auto fail = [&] {
    return Parsed<std::chrono::milliseconds>::Fail(
        std::string(what) +
        " takes a time with its unit, ms, s or m (minutes, also min), in whole milliseconds up "
        "to 24 hours, e.g. 250ms, 1.5s, 2m; not '" +
        std::string(text) + "'");
  };
  std::string_view number = Trim(text);
  // Zero is zero in any unit; any other bare number could be seconds or milliseconds.
  if (number == "0") return {std::chrono::milliseconds(0), {}};
  const auto unit = std::ranges::find_if(
      kDurationUnits, [&](const DurationUnit& u) { return number.ends_with(u.suffix); });
  if (unit == std::end(kDurationUnits)) return fail();
  number.remove_suffix(unit->suffix.size());
  const auto point = number.find('.');
  const std::string_view whole = number.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
  const auto all_digits = [](std::string_view digits) {
    return std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; });
  };
  if (whole.empty() || !all_digits(whole) || !all_digits(fraction) ||
      (point != std::string_view::npos && fraction.empty()) ||
      whole.size() + fraction.size() > kLongestDurationDigits) {
    return fail();
  }
  // Exact in integers: "1.5s" is 15 tenths of 1000 ms, with no binary fraction in between.
  std::int64_t scaled = 0;
  std::int64_t divisor = 1;
  for (char c : whole) scaled = scaled * kDecimalBase + (c - '0');
  for (char c : fraction) {
    scaled = scaled * kDecimalBase + (c - '0');
    divisor *= kDecimalBase;
  }
  const std::int64_t product = scaled * unit->milliseconds;
  if (product % divisor != 0 || product / divisor > kMaxDurationMs) return fail();
  return {std::chrono::milliseconds(product / divisor), {}};
}

Parsed<std::uint8_t> ParsePower(std::string_view text) {
  const std::string name = Lower(Trim(text));
  if (name == "min") return {kPowerMinimum, {}};
  if (name == "max") return {kPowerMaximum, {}};
  const auto number = ReadInteger(text);
  if (!number || *number < kLowestPowerDbm || *number > kHighestPowerDbm) {
    return Parsed<std::uint8_t>::Fail("--power takes -127 to 20 (dBm), min or max; not '" +
                                      std::string(text) + "'");
  }
  return {static_cast<std::uint8_t>(static_cast<std::int8_t>(*number)), {}};
}

Parsed<CteType> ParseCteType(std::string_view text) {
  const std::string name = Lower(Trim(text));
  if (name == "aoa" || name == "0") return {CteType::kAoa, {}};
  if (name == "aod1" || name == "1") return {CteType::kAod1us, {}};
  if (name == "aod2" || name == "2") return {CteType::kAod2us, {}};
  return Parsed<CteType>::Fail("--cte-type takes aoa, aod1 or aod2 (0 to 2), not '" +
                               std::string(text) + "'");
}

std::string_view CteTypeName(CteType type) {
  switch (type) {
    case CteType::kAoa:
      return "aoa";
    case CteType::kAod1us:
      return "aod1";
    case CteType::kAod2us:
      return "aod2";
  }
  return "?";
}

Parsed<std::vector<std::uint8_t>> ParseAntennas(std::string_view text) {
  std::vector<std::uint8_t> ids;
  for (std::string_view part : SplitCommas(text)) {
    const auto id = ReadInteger(part);
    if (!id || *id < 0 || *id > UINT8_MAX) {
      return Parsed<std::vector<std::uint8_t>>::Fail(
          "--antennas takes antenna IDs 0 to 255 separated by commas, not '" + std::string(text) +
          "'");
    }
    ids.push_back(static_cast<std::uint8_t>(*id));
  }
  return {ids, {}};
}

Parsed<float> ParsePercentLimit(std::string_view text) {
  const std::string trimmed(Trim(text));
  float value = 0;
  const char* last = trimmed.data() + trimmed.size();
  const auto [end, error] = std::from_chars(trimmed.data(), last, value);
  if (trimmed.empty() || error != std::errc() || end != last || !std::isfinite(value) ||
      value < 0 || value > kMaxPercent) {
    return Parsed<float>::Fail("--per-limit takes a percentage from 0 to 100, e.g. 30.8; not '" +
                               std::string(text) + "'");
  }
  return {value, {}};
}

Parsed<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text) {
  std::string digits;
  std::string_view rest = text;
  while (!rest.empty()) {
    const char c = rest.front();
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
      rest.remove_prefix(2);
    } else if (std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == ':') {
      rest.remove_prefix(1);
    } else if (std::isxdigit(static_cast<unsigned char>(c))) {
      // "0x1" in "0x1 0x03" is one byte: pad a lone digit of a group.
      const auto group_end = std::min(rest.find_first_of(" \t,:"), rest.size());
      std::string_view group = rest.substr(0, group_end);
      if (group.size() % kHexDigitsPerByte != 0) digits += '0';
      for (char g : group) {
        if (!std::isxdigit(static_cast<unsigned char>(g))) {
          return Parsed<std::vector<std::uint8_t>>::Fail(
              "send takes hex bytes, e.g. "
              "\"01 03 0C 00\"; not '" +
              std::string(text) + "'");
        }
      }
      digits += group;
      rest.remove_prefix(group_end);
    } else {
      return Parsed<std::vector<std::uint8_t>>::Fail(
          "send takes hex bytes, e.g. \"01 03 0C 00\"; not '" + std::string(text) + "'");
    }
  }
  if (digits.empty()) {
    return Parsed<std::vector<std::uint8_t>>::Fail("send needs at least one byte, e.g. 01030C00");
  }
  std::vector<std::uint8_t> bytes;
  for (std::size_t at = 0; at < digits.size(); at += kHexDigitsPerByte) {
    std::uint8_t byte = 0;
    std::from_chars(digits.data() + at, digits.data() + at + kHexDigitsPerByte, byte, kHexBase);
    bytes.push_back(byte);
  }
  return {bytes, {}};
}

}  // namespace sweep
