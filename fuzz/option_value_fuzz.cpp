// Any typed option text: the number text and its value agree with a plain
// conversion by the C library under the same rules, and the builders accept
// the text whatever it holds.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "commands/option_value.h"
#include "commands/rx_command.h"
#include "commands/tx_command.h"
#include "support/fakes.h"

namespace {

std::int32_t ReferenceValue(std::string_view number_text) {
  std::string s(rf::TrimControls(number_text));
  const bool hex = s.find("0x") != std::string::npos || s.find("0X") != std::string::npos;
  errno = 0;
  const long long v = std::strtoll(s.c_str(), nullptr, hex ? 16 : 10);
  if (errno == ERANGE || v > std::numeric_limits<std::int32_t>::max() ||
      v < std::numeric_limits<std::int32_t>::min()) {
    return 0;
  }
  return static_cast<std::int32_t>(v);
}

std::string ReferenceNumberText(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return {};
  std::string_view n = text.substr(0, colon);
  while (!n.empty() && static_cast<unsigned char>(n.front()) <= 0x20) n.remove_prefix(1);
  while (!n.empty() && static_cast<unsigned char>(n.back()) <= 0x20) n.remove_suffix(1);
  return std::string(n);
}

[[noreturn]] void Fail(const char* what) {
  std::fputs(what, stderr);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::string number = rf::NumberText(text);
  if (number != ReferenceNumberText(text)) Fail("number text differs from the reference\n");
  if (rf::ParseOptionValue(number) != ReferenceValue(number)) Fail("value differs (number text)\n");
  if (rf::ParseOptionValue(text) != ReferenceValue(text)) Fail("value differs (whole text)\n");

  // The same text in every list the builders read.
  rf::test::FakeBench b;
  for (auto field : {rf::TextField::ComboBox1, rf::TextField::ComboBox3, rf::TextField::ComboBox4,
                     rf::TextField::ComboBox5}) {
    b.form.Type(field, std::string(text));
  }
  b.state.CarrierDeviceMode = size % 2;
  rf::Action1Execute(b.bench);
  if (b.state.PendingLength != 7 || b.form.Lines(rf::MemoId::Memo1).size() != 1u + size % 2) {
    Fail("transmitter build went wrong\n");
  }
  const auto& sc = b.state.ShortCommand;
  if (static_cast<std::uint8_t>(sc[0] + sc[1] + sc[2]) != sc[3]) Fail("short command checksum\n");
  rf::ComboBox5Change(b.bench);
  if (b.state.PendingLength != 5 || b.form.Lines(rf::MemoId::Memo2).size() != 1) {
    Fail("receiver build went wrong\n");
  }
  return 0;
}
