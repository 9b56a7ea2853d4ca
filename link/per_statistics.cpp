#include "link/per_statistics.h"

#include <array>
#include <cmath>

#include "commands/hci_commands.h"
#include "commands/integer_text.h"
#include "link/test_end_in_burst.h"

namespace rf {
namespace {

// LE Test End's Command Complete event: 04 0E 06 <ncmd> <opcode lo/hi> <status> <count lo/hi>.
constexpr std::uint32_t kResultSize = 9;
constexpr std::uint8_t kEventCommandComplete = 0x0E;
constexpr std::uint8_t kResultParameterLength = 0x06;
constexpr std::uint8_t kStatusSuccess = 0x00;
constexpr std::size_t kStatusAt = 6;
constexpr std::size_t kCountLowAt = 7;
constexpr std::size_t kCountHighAt = 8;
constexpr unsigned kByteBits = 8;

constexpr int kPercent = 100;
constexpr int kHex = 16;
constexpr int kOctal = 8;
constexpr int kDecimal = 10;
constexpr std::size_t kHexPrefixLength = 2;

bool IsResult(std::span<const std::uint8_t> b, std::int32_t total) {
  return b.size() == kResultSize && total > 0 && b[0] == kH4EventPacket &&
         b[1] == kEventCommandComplete && b[2] == kResultParameterLength &&
         b[kStatusAt] == kStatusSuccess;
}

void SetResultFields(FormView& form, const std::string& received, const std::string& lost,
                     const std::string& per, const std::string& success) {
  form.SetText(TextField::LabeledEdit2, received);
  form.SetText(TextField::LabeledEdit4, lost);
  form.SetText(TextField::LabeledEdit3, per);
  form.SetText(TextField::LabeledEdit5, success);
}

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

float Percent(std::uint32_t count, std::uint32_t total) {
  // The double quotient of integers below 2^32 never sits on a float rounding
  // midpoint unless the exact value does, so rounding it once more to float
  // gives the float nearest the exact quotient.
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
  burst = TestEndReplyIn(burst);  // a stray byte must not cost a measured result
  const std::int32_t total = ValidatedTotal(bench);
  auto& form = bench.Form;
  if (!IsResult(burst, total)) {
    SetResultFields(form, kNoResult, kNoResult, kNoResult, kNoResult);
    return;
  }
  const auto received =
      static_cast<std::int32_t>(burst[kCountLowAt] | (burst[kCountHighAt] << kByteBits));
  if (received > total) {
    form.SetText(TextField::LabeledEdit2, kResultError);
    form.SetText(TextField::LabeledEdit3, kResultError);
    form.SetText(TextField::LabeledEdit4, kResultError);
    form.SetText(TextField::LabeledEdit5, kResultError);
    return;
  }
  const std::int32_t lost = total - received;
  const std::string separator = form.DecimalSeparator();
  const auto t = static_cast<std::uint32_t>(total);
  SetResultFields(form, std::to_string(received), std::to_string(lost),
                  FormatRate(Percent(static_cast<std::uint32_t>(lost), t), separator),
                  FormatRate(Percent(static_cast<std::uint32_t>(received), t), separator));
}

}  // namespace rf
