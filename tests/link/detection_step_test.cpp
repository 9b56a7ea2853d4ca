// One detection step per input, as values: the window, the port and Timer2
// only apply what these say.
#include <gtest/gtest.h>

#include "link/device_detection.h"

namespace rf {
namespace {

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

constexpr DetectionProgress kIdle{kDetectionIdle, kDetectionProbeCount};
constexpr DetectionProgress kDetected{kDetectionDetected, kDetectionProbeCount};
const DetectionStep kStopped{kIdle, false, false, kDetectIdleCaption, false};

DetectionStep StoppedAfterLastProbe() {
  DetectionStep step = kStopped;
  step.send_probe = true;
  return step;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, StepDetectionTest,
    ::testing::Values(
        StepCase{"start", kIdle, DetectionInput::Start, true,
                 {{kDetectionWaiting, 20}, false, true, "等待设备插入...", false}},
        StepCase{"start_closed_port", {kDetectionWaiting, 7}, DetectionInput::Start, false,
                 {{kDetectionIdle, 7}, false, std::nullopt, kDetectIdleCaption, false}},
        StepCase{"start_once_detected", kDetected, DetectionInput::Start, true,
                 {kDetected, false, std::nullopt, std::nullopt, false}},
        StepCase{"first_tick", {kDetectionWaiting, 20}, DetectionInput::ProbeTick, true,
                 {{kDetectionWaiting, 19}, true, std::nullopt, "等待设备插入...19 s", false}},
        StepCase{"last_tick", {kDetectionWaiting, 1}, DetectionInput::ProbeTick, true,
                 StoppedAfterLastProbe()},
        StepCase{"tick_after_reply", {kDetectionDetected, 12}, DetectionInput::ProbeTick, true,
                 {kDetected, true, false, std::nullopt, false}},
        StepCase{"tick_closed_port", {kDetectionWaiting, 12}, DetectionInput::ProbeTick, false,
                 kStopped},
        StepCase{"reply", {kDetectionWaiting, 12}, DetectionInput::Reply, true,
                 {{kDetectionDetected, 12}, false, std::nullopt, "设备已插入", true}},
        StepCase{"port_closed_waiting", {kDetectionWaiting, 12}, DetectionInput::PortClosed, false,
                 kStopped},
        StepCase{"port_closed_detected", kDetected, DetectionInput::PortClosed, false, kStopped}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rf
