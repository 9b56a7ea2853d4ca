// Any text in the total-packets field: the conversion agrees with the C
// library's base-0 conversion limited to 32 bits, and validation leaves the
// field either as typed or "0".

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "link/per_statistics.h"
#include "support/fakes.h"

namespace {

std::int32_t ReferenceTotal(const std::string& s) {
  errno = 0;
  const long long v = std::strtoll(s.c_str(), nullptr, 0);
  if (errno == ERANGE || v > std::numeric_limits<std::int32_t>::max() ||
      v < std::numeric_limits<std::int32_t>::min()) {
    return 0;
  }
  return static_cast<std::int32_t>(v);
}

[[noreturn]] void Fail(const char* what) {
  std::fputs(what, stderr);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The field holds text without NUL characters; the C library stops at one.
  std::string text(reinterpret_cast<const char*>(data), size);
  const std::int32_t value = rf::ConvertTotal(text);
  if (text.find('\0') == std::string::npos && value != ReferenceTotal(text)) {
    Fail("total differs from the reference\n");
  }

  rf::test::FakeBench b;
  b.form.Type(rf::TextField::LabeledEdit1, text);
  // A well-formed LE Test End result with the received count taken from the input.
  const std::uint8_t lo = size > 0 ? data[0] : 0;
  const std::uint8_t hi = size > 1 ? data[1] : 0;
  const rf::test::Bytes result{0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, lo, hi};
  rf::EvaluateResult(b.bench, result);

  const bool in_range = value >= 0 && value <= rf::kMaxTotal;
  const std::string field = b.form.Text(rf::TextField::LabeledEdit1);
  if (field != (in_range ? text : std::string("0"))) Fail("validation changed the field wrongly\n");
  const std::string per = b.form.Text(rf::TextField::LabeledEdit3);
  const int received = lo | (hi << 8);
  if (!in_range || value == 0) {
    if (per != "-") Fail("no total must give -\n");
  } else if (received > value) {
    if (per != "Error") Fail("more received than sent must give Error\n");
  } else {
    if (per.size() < 5 || per.back() != '%' || per[per.size() - 4] != '.') Fail("rate format\n");
  }
  return 0;
}
