#include "link/per_statistics.h"

#include <array>
#include <cmath>

#include "commands/integer_text.h"
#include "wire/test_end_reply.h"
#include "link/test_end_in_burst.h"

namespace rf {
namespace {

constexpr int kPercent = 100;
constexpr int kHex = 16;
constexpr int kOctal = 8;
constexpr int kDecimal = 10;
constexpr std::size_t kHexPrefixLength = 2;

}  // namespace

std::int32_t ConvertTotal(std::string_view s) {
  bool negative = false;
  std::size_t pos = SkipSpaceAndSign(s, 0, negative);
  int base = kDecimal;
  if (HasHexPrefixAt(s, pos)) {
    base = kHex;
    pos += kHexPrefixLength;
  } else if (pos < s.size() && s[pos] == '0') {
    base = kOctal;
  }
  return ReadInt32Digits(s, pos, base, negative);
}

float Percent(std::uint64_t count, std::uint64_t total) {
  // The double quotient of integers below 2^32 never sits on a float rounding
  // midpoint unless the exact value does, so rounding it once more to float
  // gives the float nearest the exact quotient. Wider counts (no real test
  // sends 2^32 packets) may land one float step off, far below what the two
  // printed decimals show.
  return static_cast<float>(static_cast<double>(count) * kPercent / static_cast<double>(total));
}

std::string FormatRate(float rate, std::string_view decimal_separator) {
  // A float has 24 significant bits, so rate * 100 and the added half are
  // exact in double: the rounding below sees the float's exact decimal value.
  const auto cents = static_cast<long long>(std::floor(static_cast<double>(rate) * kPercent + 0.5));
  const long long whole = cents / kPercent;
  const long long fraction = cents % kPercent;
  std::string text = std::to_string(whole);
  text += decimal_separator;
  if (fraction < kDecimal) text.push_back('0');
  text += std::to_string(fraction);
  text.push_back('%');
  return text;
}

PerFigures ComputePer(std::int32_t total, std::int32_t received) {
  PerFigures f;
  if (received > total) {
    f.counted_more_than_sent = true;
    return f;
  }
  const auto t = static_cast<std::uint32_t>(total);
  f.received = received;
  f.lost = total - received;
  f.per = Percent(static_cast<std::uint32_t>(f.lost), t);
  f.success = Percent(static_cast<std::uint32_t>(received), t);
  return f;
}

ResultTexts PerTexts(const PerFigures& f, std::string_view decimal_separator) {
  if (f.counted_more_than_sent) return {kResultError, kResultError, kResultError, kResultError};
  return {std::to_string(f.received), std::to_string(f.lost), FormatRate(f.per, decimal_separator),
          FormatRate(f.success, decimal_separator)};
}

ResultTexts EvaluateBurst(std::span<const std::uint8_t> burst, std::int32_t total,
                          std::string_view decimal_separator) {
  // A stray byte must not cost a measured result. The window has always taken
  // the count of any status-0 Command Complete of the reply's 9-byte shape,
  // whatever opcode it names.
  const wire::TestEndOutcome reply = wire::ParseTestEndReply(TestEndReplyIn(burst));
  if (!reply.CarriesCount() || total <= 0) return {kNoResult, kNoResult, kNoResult, kNoResult};
  return PerTexts(ComputePer(total, reply.num_packets), decimal_separator);
}

std::int32_t ValidatedTotal(Bench& bench) {
  const std::int32_t value = ConvertTotal(bench.Form.Text(TextField::LabeledEdit1));
  if (value < 0 || value > kMaxTotal) {
    bench.Form.SetText(TextField::LabeledEdit1, "0");
    return 0;
  }
  return value;
}

void LabeledEdit1Change(Bench& bench) { ValidatedTotal(bench); }

void EvaluateResult(Bench& bench, std::span<const std::uint8_t> burst) {
  const std::int32_t total = ValidatedTotal(bench);
  ResultTexts texts = EvaluateBurst(burst, total, bench.Form.DecimalSeparator());
  // A count the board reports after ending no receiver test measured nothing.
  if (bench.Measured != nullptr && !bench.Measured->CountMeasured()) {
    texts = {kNoResult, kNoResult, kNoResult, kNoResult};
  }
  auto& form = bench.Form;
  form.SetText(TextField::LabeledEdit2, texts.received);
  form.SetText(TextField::LabeledEdit4, texts.lost);
  form.SetText(TextField::LabeledEdit3, texts.per);
  form.SetText(TextField::LabeledEdit5, texts.success);
}

}  // namespace rf
