#include "link/receive_capture.h"

#include <algorithm>
#include <string>

#include "link/burst_kind.h"
#include "link/device_detection.h"
#include "link/per_statistics.h"

namespace rf {
namespace {

void ReportFrequency(Bench& bench, std::uint8_t above_base_mhz) {
  bench.Form.AppendLine(MemoId::Memo4, std::string(kFrequencyPrefix) +
                                           std::to_string(kFrequencyBaseMhz + above_base_mhz) +
                                           kFrequencySuffix);
}

}  // namespace

void VaComm1RxChar(Bench& bench, int count) {
  auto& state = bench.State;
  // Taken in runs straight into the buffer; the outcome is the same as
  // taking `count` bytes one at a time.
  int left = count;
  while (left > 0) {
    if (state.ReceiveCount == kReceiveBufferSize) {
      // A full buffer is evaluated at once rather than losing the byte; the
      // rest of this event starts the next burst. Only a byte that really
      // came may end the burst early.
      std::uint8_t byte = 0;
      if (bench.VaComm1.ReadBuf(&byte, 1) == 0) break;
      --left;
      Timer1Timer(bench);
      state.ReceiveBuffer[state.ReceiveCount++] = byte;
      continue;
    }
    const int room = static_cast<int>(kReceiveBufferSize - state.ReceiveCount);
    const int taken = bench.VaComm1.ReadBuf(state.ReceiveBuffer.data() + state.ReceiveCount,
                                            std::min(left, room));
    if (taken <= 0) break;
    state.ReceiveCount += static_cast<std::uint32_t>(taken);
    left -= taken;
  }
  if (state.ReceiveCount == 0) return;
  bench.Timer1.SetInterval(kBurstWindowMs);
  bench.Timer1.SetEnabled(true);
}

void Timer1Timer(Bench& bench) {
  auto& state = bench.State;
  const std::span<const std::uint8_t> burst(state.ReceiveBuffer.data(), state.ReceiveCount);
  if (!burst.empty()) bench.Form.AppendHexLine(MemoId::Memo4, kReceivePrefix, burst);
  switch (ClassifyBurst(burst, state.DetectionState)) {
    case BurstKind::DetectionReply:
      ApplyDetectionStep(bench, StepDetection({state.DetectionState, state.DetectionCountdown},
                                              DetectionInput::Reply, bench.VaComm1.Active()));
      break;
    case BurstKind::FrequencyReport:
      ReportFrequency(bench, burst[1]);
      break;
    case BurstKind::Empty:
    case BurstKind::PossibleResult:
    case BurstKind::Other:
      break;  // every burst, whatever it is, is evaluated as a result below
  }
  EvaluateResult(bench, burst);
  state.ReceiveCount = 0;
  bench.Timer1.SetEnabled(false);
}

}  // namespace rf
