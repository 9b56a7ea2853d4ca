#pragma once
// Packet error rate figures from the LE Test End reply.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "commands/bench.h"

namespace rf {

inline constexpr const char* kNoResult = "-";
inline constexpr const char* kResultError = "Error";
inline constexpr std::int32_t kMaxTotal = 65535;

// The total-packets text as the C library reads an integer with base 0: sign,
// "0x" hex, leading-zero octal, else decimal; no digit or beyond 32 bits is 0.
std::int32_t ConvertTotal(std::string_view text);

// Two decimals of `rate`'s exact value, halfway rounding up, then the
// separator and "%": 0.005f reads "0.00%" because it lies just below 0.005.
std::string FormatRate(float rate, std::string_view decimal_separator);

// count * 100 / total, rounded once to single precision. Counts wider than
// the window's field come from the runner's long sweeps.
float Percent(std::uint64_t count, std::uint64_t total);

// The figures of one test from the packets sent and the packets the reply
// counted. More received than sent is no figure at all.
struct PerFigures {
  bool counted_more_than_sent = false;
  std::int32_t received = 0;
  std::int32_t lost = 0;
  float per = 0.0f;      // lost * 100 / total
  float success = 0.0f;  // received * 100 / total

  friend bool operator==(const PerFigures&, const PerFigures&) = default;
};

// Caller keeps 0 < total <= kMaxTotal and received <= 0xFFFF.
PerFigures ComputePer(std::int32_t total, std::int32_t received);

// The four result fields as shown: received, lost, PER, success rate.
struct ResultTexts {
  std::string received;
  std::string lost;
  std::string per;
  std::string success;

  friend bool operator==(const ResultTexts&, const ResultTexts&) = default;
};

ResultTexts PerTexts(const PerFigures& figures, std::string_view decimal_separator);

// What one burst shows in the result fields for the given total: the figures
// of the LE Test End reply it holds (alone, or found among stray bytes and
// other events as TestEndReplyIn finds it), or "-" in every field when it holds
// none or the total is 0.
ResultTexts EvaluateBurst(std::span<const std::uint8_t> burst, std::int32_t total,
                          std::string_view decimal_separator);

// Converts the total field and puts "0" there when it is out of range.
std::int32_t ValidatedTotal(Bench& bench);

// Change event of the total field.
void LabeledEdit1Change(Bench& bench);

// Fills or clears the four result fields from one evaluated burst.
void EvaluateResult(Bench& bench, std::span<const std::uint8_t> burst);

}  // namespace rf
