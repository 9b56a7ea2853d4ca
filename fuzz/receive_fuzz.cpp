// Any byte stream, cut into any received-data events and timer ticks: every
// byte shows up exactly once, in order, across the "Recv:" lines, and the
// receive buffer never holds more than it can.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "commands/frame_text.h"
#include "link/receive_capture.h"
#include "support/fakes.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fputs(what, stderr);
  std::abort();
}

constexpr std::size_t kRecvPrefixLength = 5;  // "Recv:"

}  // namespace

// Input: a sequence of steps. Each step's first byte says what happens: its
// low bit chooses between a received-data event (the next byte's value, times
// 8, plus one, bytes of payload follow) and moving the clock by up to 510 ms.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rf::test::FakeBench b;
  b.timer2.SetEnabled(false);
  b.state.DetectionState = size % 3;  // exercise recognition in every state
  rf::test::Bytes sent;

  std::size_t i = 0;
  while (i + 1 < size) {
    const std::uint8_t op = data[i++];
    const std::uint8_t arg = data[i++];
    if (op & 1) {
      const std::size_t want = static_cast<std::size_t>(arg) * 8 + 1;
      const std::size_t n = std::min(want, size - i);
      const rf::test::Bytes chunk(data + i, data + i + n);
      i += n;
      if (chunk.empty()) break;
      sent.insert(sent.end(), chunk.begin(), chunk.end());
      b.Deliver(chunk);
    } else {
      b.clock.Advance(static_cast<long long>(arg) * 2);
    }
    if (b.state.ReceiveCount > rf::kReceiveBufferSize) Fail("receive count beyond the buffer\n");
  }
  b.clock.Advance(rf::kBurstWindowMs);
  if (b.timer1.Enabled() || b.state.ReceiveCount != 0) Fail("a burst was left unevaluated\n");

  std::string logged;
  for (const auto& line : b.form.Lines(rf::MemoId::Memo4)) {
    if (line.rfind("Recv:", 0) == 0) logged.append(line, kRecvPrefixLength);
  }
  if (logged != rf::LogLine("", sent)) Fail("the log does not hold every byte exactly once, in order\n");
  return 0;
}
