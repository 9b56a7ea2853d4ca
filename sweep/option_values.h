#pragma once
// The runner's option texts turned into values; each refusal names what is allowed.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/test_settings.h"

namespace sweep {

template <typename T>
struct Parsed {
  std::optional<T> value;
  std::string error;  // set when value is empty

  static Parsed Fail(std::string why) { return {std::nullopt, std::move(why)}; }
};

// 0 to 7, decimal or 0x hex, or the pattern's name: prbs9, 11110000, 10101010, prbs15,
// 11111111, 00000000, 00001111, 01010101.
Parsed<std::uint8_t> ParsePayload(std::string_view text);
std::string_view PayloadName(std::uint8_t payload);

// 1m, 2m, coded-s8 (or s8), coded-s2 (or s2); a receiver also takes "coded".
Parsed<Phy> ParsePhy(std::string_view text);
std::string_view PhyName(Phy phy);

Parsed<Modulation> ParseModulation(std::string_view text);  // standard, stable

Parsed<Direction> ParseDirection(std::string_view text);  // rx (receiver test), tx

// A list of channels and ranges with low (0), mid (19), high (39): "low,mid,high",
// "0-39", "0,10-12,39". Order is kept; a channel given twice is refused.
Parsed<std::vector<int>> ParseChannels(std::string_view text);

// A time with its unit, ms, s, m or min, in whole milliseconds: "250ms", "1.5s", "2m"; a bare
// "0" is the only number without a unit. `what` names the option in the refusal.
Parsed<std::chrono::milliseconds> ParseDuration(std::string_view text, std::string_view what);

// -127 to 20 (dBm), min or max.
Parsed<std::uint8_t> ParsePower(std::string_view text);

Parsed<CteType> ParseCteType(std::string_view text);  // aoa, aod1, aod2 (or 0 to 2)
std::string_view CteTypeName(CteType type);           // "aoa", "aod1", "aod2"

// Comma-separated antenna IDs, each 0 to 255.
Parsed<std::vector<std::uint8_t>> ParseAntennas(std::string_view text);

// The whole-number options' ranges, shared by the command line and the plan file.
struct IntegerRange {
  std::int64_t low;
  std::int64_t high;
};
inline constexpr IntegerRange kBaudRange{1, 4'000'000};
inline constexpr IntegerRange kHciVersionRange{1, 4};
inline constexpr IntegerRange kByteRange{0, 255};  // length, cte-length, slots
inline constexpr IntegerRange kPacketIntervalUsRange{1, 1'000'000};
inline constexpr IntegerRange kExpectedRange{1, 100'000'000};

// A whole number from `low` to `high`, decimal or 0x hex; `what` names the option.
Parsed<std::int64_t> ParseInteger(std::string_view text, std::int64_t low, std::int64_t high,
                                  std::string_view what);

// A percentage from 0 to 100, e.g. 30.8.
Parsed<float> ParsePercentLimit(std::string_view text);

// "0x01 0x03 0x0C 0x00", "01030C00", "01 03 0c 00": bytes of a raw frame.
Parsed<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text);

}  // namespace sweep
