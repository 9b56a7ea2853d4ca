#include "link/device_detection.h"

#include <string>

namespace rf {

std::array<std::uint8_t, kShortCommandSize> ProbeToSend() {
  auto probe = kDeviceProbeFrame;
  probe[3] = VendorChecksum(probe[0], probe[1], probe[2]);
  return probe;
}

void StopDetection(Bench& bench) {
  bench.Timer2.SetEnabled(false);
  bench.State.DetectionState = kDetectionIdle;
  // A detection started after reopening gets its full number of probes.
  bench.State.DetectionCountdown = kDetectionProbeCount;
  bench.Form.SetText(TextField::Button7, kDetectIdleCaption);
}

void Button7Click(Bench& bench) {
  auto& state = bench.State;
  if (!bench.VaComm1.Active()) {
    bench.Form.SetText(TextField::Button7, kDetectIdleCaption);
    state.DetectionState = kDetectionIdle;
    return;
  }
  if (state.DetectionState == kDetectionDetected) return;
  bench.Form.SetText(TextField::Button7, kDetectWaitingCaption);
  state.DetectionState = kDetectionWaiting;
  bench.Timer2.SetEnabled(true);
}

void Timer2Timer(Bench& bench) {
  auto& state = bench.State;
  if (!bench.VaComm1.Active()) {
    StopDetection(bench);
    return;
  }
  const auto probe = ProbeToSend();
  bench.VaComm1.WriteBuf(probe.data(), static_cast<int>(probe.size()));
  --state.DetectionCountdown;
  if (state.DetectionCountdown == 0) {
    StopDetection(bench);
  } else if (state.DetectionState == kDetectionWaiting) {
    bench.Form.SetText(TextField::Button7, std::string(kDetectWaitingCaption) +
                                               std::to_string(state.DetectionCountdown) +
                                               kDetectCountSuffix);
  } else {
    state.DetectionCountdown = kDetectionProbeCount;
    bench.Timer2.SetEnabled(false);
  }
}

}  // namespace rf
