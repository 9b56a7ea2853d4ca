/*
 * Runs the search for a board as a state machine split in two. StepDetection only computes what an
 * input leads to, and ApplyDetectionStep carries that out on the port, the timer, the window and
 * the shared state. The progress lives in the shared state between calls, so each handler reads
 * it, takes one step and writes it back.
 */
#include "link/device_detection.h"

namespace rf {
namespace {

DetectionStep Stopped(bool port_closed) {
  // A detection started after reopening gets its full number of probes.
  DetectionStep step;
  // The step's next member keeps its defaults, which drops whatever progress had been made.
  step.probe_timer = false;
  step.caption = kDetectIdleCaption;
  step.ends_carrier_mode = port_closed;
  return step;
}

DetectionProgress Progress(const SharedStateRecord& state) {
  return {state.DetectionState, state.DetectionCountdown};
}

}  // namespace

std::array<std::uint8_t, kShortCommandSize> ProbeToSend() {
  auto probe = kDeviceProbeFrame;
  // The checksum covers the first three bytes and goes into the fourth of a local copy; the stored
  // frame stays as it is.
  probe[3] = VendorChecksum(probe[0], probe[1], probe[2]);
  return probe;
}

DetectionStep StepDetection(const DetectionProgress& now, DetectionInput input, bool port_open) {
  DetectionStep step;
  // Inputs that leave next alone keep the present progress, and an empty optional means no change.
  step.next = now;
  switch (input) {
    case DetectionInput::Start:
      if (!port_open) {
        step.next.state = kDetectionIdle;
        step.caption = kDetectIdleCaption;
      } else if (now.state != kDetectionDetected) {
        // The countdown is not reset here, so a second press while waiting carries on with the
        // probes left. Once a board is detected, a press changes nothing.
        step.next.state = kDetectionWaiting;
        step.caption = kDetectWaitingCaption;
        step.probe_timer = true;
      }
      return step;
    case DetectionInput::ProbeTick:
      if (!port_open) return Stopped(true);
      step.send_probe = true;
      step.next.countdown = now.countdown - 1;
      if (step.next.countdown == 0 && now.state != kDetectionDetected) {
        // Reached when the countdown goes from 1 to 0. Stopped replaces the whole step, so
        // send_probe has to be set again or this tick's probe would be lost.
        step = Stopped(false);
        step.send_probe = true;
        step.no_answer = now.state == kDetectionWaiting;
      } else if (now.state == kDetectionWaiting) {
        // A countdown of 5 before this tick shows as 4 s.
        step.caption = std::string(kDetectWaitingCaption) + std::to_string(step.next.countdown) +
                       kDetectCountSuffix;
      } else {
        step.next.countdown = kDetectionProbeCount;
        step.probe_timer = false;
      }
      return step;
    case DetectionInput::Reply:
      // The timer is left alone here. The next tick with the port open sends one more probe,
      // restores the countdown and switches the timer off.
      step.next.state = kDetectionDetected;
      step.caption = kDetectedCaption;
      step.detected = true;
      return step;
    case DetectionInput::PortClosed:
      return Stopped(true);
  }
  return step;
}

void ApplyDetectionStep(Bench& bench, const DetectionStep& step) {
  auto& state = bench.State;
  auto& form = bench.Form;
  if (step.send_probe) {
    const auto probe = ProbeToSend();
    bench.VaComm1.WriteBuf(probe.data(), static_cast<int>(probe.size()));
  }
  state.DetectionState = step.next.state;
  state.DetectionCountdown = step.next.countdown;
  // The optional is tested for presence and then read: false switches the timer off, while empty
  // leaves it as it is.
  if (step.probe_timer) bench.Timer2.SetEnabled(*step.probe_timer);
  if (step.caption) form.SetText(TextField::Button7, *step.caption);
  if (step.detected) {
    form.AppendLine(MemoId::Memo4, kDetectedMessage);
    form.ClearLines(MemoId::Memo1);
    form.AppendLine(MemoId::Memo1, kDetectedMessage);
    state.CarrierDeviceMode = 1;
  }
  if (step.no_answer) form.AppendLine(MemoId::Memo4, kNoBoardAnswered);
  if (step.ends_carrier_mode) {
    state.CarrierDeviceMode = 0;
    state.ShortCommandShown = false;
  }
}

void StopDetection(Bench& bench) {
  ApplyDetectionStep(bench, StepDetection(Progress(bench.State), DetectionInput::PortClosed, false));
}

void Button7Click(Bench& bench) {
  ApplyDetectionStep(bench, StepDetection(Progress(bench.State), DetectionInput::Start,
                                          bench.VaComm1.Active()));
}

void Timer2Timer(Bench& bench) {
  ApplyDetectionStep(bench, StepDetection(Progress(bench.State), DetectionInput::ProbeTick,
                                          bench.VaComm1.Active()));
}

}  // namespace rf
