// One detection step per input, as values: the window, the port and Timer2
// only apply what these say.
#include <gtest/gtest.h>

#include "link/device_detection.h"

namespace rf {
namespace {

// One call of StepDetection and the step it must return. Progress pairs the state with the probes
// left, so {kDetectionWaiting, 12} is waiting with 12 to go.
struct StepCase {
  const char* name;
  DetectionProgress now;
  DetectionInput input;
  bool port_open;
  DetectionStep step;
};

class StepDetectionTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepDetectionTest, GivesTheNextProgressAndWhatToShow) {
  EXPECT_EQ(StepDetection(GetParam().now, GetParam().input, GetParam().port_open), GetParam().step);
}

// Both resting states hold the full count of 20, so the next detection starts with all its probes.
constexpr DetectionProgress kIdle{kDetectionIdle, kDetectionProbeCount};
constexpr DetectionProgress kDetected{kDetectionDetected, kDetectionProbeCount};

// The optionals have a third value: an empty probe_timer leaves the timer as it is, where true
// starts and false stops it, and an empty caption keeps the text shown.
DetectionStep Step(DetectionProgress next, bool send_probe, std::optional<bool> probe_timer,
                   std::optional<std::string> caption, bool detected = false) {
  DetectionStep step;
  step.next = next;
  step.send_probe = send_probe;
  step.probe_timer = probe_timer;
  step.caption = std::move(caption);
  step.detected = detected;
  return step;
}

// The port closed: the detection stops and single-carrier mode ends with it.
DetectionStep PortGone() {
  // Built on kIdle, so a port closed with 12 probes left still puts the count back to 20. A Start
  // on a closed port differs: it keeps its count and does not end carrier mode.
  DetectionStep step = Step(kIdle, false, false, kDetectIdleCaption);
  step.ends_carrier_mode = true;
  return step;
}

// The tick that finds one probe left still sends it, then stops the timer, refills the count and
// reports that no board answered.
DetectionStep NoAnswerAfterLastProbe() {
  DetectionStep step = Step(kIdle, true, false, kDetectIdleCaption);
  step.no_answer = true;
  return step;
}

// A tick lowers the count before it writes the caption, so 20 left becomes "19 s". After a reply,
// a tick sends one more probe and stops the timer whatever the count, 12 or 1, and leaves the
// caption alone.
INSTANTIATE_TEST_SUITE_P(
    Inputs, StepDetectionTest,
    ::testing::Values(
        StepCase{"start", kIdle, DetectionInput::Start, true,
                 Step({kDetectionWaiting, 20}, false, true, "等待设备插入...")},
        StepCase{"start_closed_port", {kDetectionWaiting, 7}, DetectionInput::Start, false,
                 Step({kDetectionIdle, 7}, false, std::nullopt, kDetectIdleCaption)},
        StepCase{"start_once_detected", kDetected, DetectionInput::Start, true,
                 Step(kDetected, false, std::nullopt, std::nullopt)},
        StepCase{"first_tick", {kDetectionWaiting, 20}, DetectionInput::ProbeTick, true,
                 Step({kDetectionWaiting, 19}, true, std::nullopt, "等待设备插入...19 s")},
        StepCase{"last_tick", {kDetectionWaiting, 1}, DetectionInput::ProbeTick, true,
                 NoAnswerAfterLastProbe()},
        StepCase{"tick_after_reply", {kDetectionDetected, 12}, DetectionInput::ProbeTick, true,
                 Step(kDetected, true, false, std::nullopt)},
        StepCase{"last_tick_after_reply", {kDetectionDetected, 1}, DetectionInput::ProbeTick, true,
                 Step(kDetected, true, false, std::nullopt)},
        StepCase{"tick_closed_port", {kDetectionWaiting, 12}, DetectionInput::ProbeTick, false,
                 PortGone()},
        StepCase{"reply", {kDetectionWaiting, 12}, DetectionInput::Reply, true,
                 Step({kDetectionDetected, 12}, false, std::nullopt, "设备已插入", true)},
        StepCase{"port_closed_waiting", {kDetectionWaiting, 12}, DetectionInput::PortClosed, false,
                 PortGone()},
        StepCase{"port_closed_detected", kDetected, DetectionInput::PortClosed, false, PortGone()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rf
