/*
 * Runs device detection end to end on a FakeBench: button presses, timer ticks from a fake clock,
 * bytes from the port, and the caption, log and shared state that result. Button7Click starts the
 * detection, each probe period then sends one probe, and a reply takes effect once its burst
 * window has passed. The tests therefore advance the clock after Reply before they look at the
 * state.
 */
#include "link/device_detection.h"

#include <gtest/gtest.h>

#include "link/port_toggle.h"
#include "support/fakes.h"

namespace rf {
namespace {

using test::Bytes;
using test::FakeBench;

const Bytes kProbe{0xCD, 0x47, 0x30, 0x44};  // 0xCD + 0x47 + 0x30 = 0x144 wraps to 0x44

class DetectionTest : public ::testing::Test {
 protected:
  FakeBench b;
  void SetUp() override {
    // A new bench has Timer2 running; left on, its first tick would add a probe that no press
    // asked for.
    b.timer2.SetEnabled(false);  // the start-up tick is its own test
    b.OpenPort();
  }
  std::string Caption() const { return b.form.Text(TextField::Button7); }
  std::size_t Probes() const { return b.port.writes.size(); }
  void Reply() { b.Deliver({kDeviceIdentifier[0], kDeviceIdentifier[1]}); }
};

TEST_F(DetectionTest, TheProbeCarriesTheSumOfItsBytes) {
  const auto probe = ProbeToSend();
  EXPECT_EQ(Bytes(probe.begin(), probe.end()), kProbe);
  // Read after ProbeToSend has run: a sum written into the stored frame itself would show here as
  // 0x44.
  EXPECT_EQ(kDeviceProbeFrame[3], 0) << "the stored frame keeps its zero";
}

TEST_F(DetectionTest, UnansweredDetectionProbesTwentyTimesCountingDown) {
  Button7Click(b.bench);
  EXPECT_EQ(Caption(), "等待设备插入...");
  // Tick k sends probe k and leaves 20 - k seconds. The loop ends at 19 because the twentieth tick
  // shows the idle caption, not "0 s".
  for (int k = 1; k <= 19; ++k) {
    b.clock.Advance(kProbePeriodMs);
    ASSERT_EQ(Probes(), static_cast<std::size_t>(k));
    EXPECT_EQ(Caption(), "等待设备插入..." + std::to_string(20 - k) + " s");
  }
  b.clock.Advance(kProbePeriodMs);
  EXPECT_EQ(Probes(), 20u);
  EXPECT_EQ(Caption(), kDetectIdleCaption);
  EXPECT_EQ(b.state.DetectionState, kDetectionIdle);
  EXPECT_EQ(b.state.DetectionCountdown, 20);
  // Ten more periods without a write show that the timer has really stopped.
  b.clock.Advance(10 * kProbePeriodMs);
  EXPECT_EQ(Probes(), 20u);
  for (const auto& w : b.port.writes) EXPECT_EQ(w, kProbe);
  EXPECT_EQ(b.form.Lines(MemoId::Memo4), std::vector<std::string>{"no board answered"})
      << "probes are not logged; the unanswered end is";
}

class ReplyAfterProbeTest : public DetectionTest, public ::testing::WithParamInterface<int> {};

// With k = 7, seven probes go out, the reply is taken in before the next tick, and that tick sends
// the eighth and stops the timer. Five periods are allowed to pass, so a timer still running would
// show as extra probes.
TEST_P(ReplyAfterProbeTest, OneMoreProbeFollowsAReplyThenProbingStops) {
  const int k = GetParam();
  Button7Click(b.bench);
  b.clock.Advance(k * kProbePeriodMs);
  Reply();
  b.clock.Advance(kBurstWindowMs);
  EXPECT_EQ(b.state.DetectionState, kDetectionDetected);
  EXPECT_EQ(Caption(), kDetectedCaption);
  b.clock.Advance(5 * kProbePeriodMs);
  EXPECT_EQ(Probes(), static_cast<std::size_t>(k + 1));
  EXPECT_EQ(b.state.DetectionState, kDetectionDetected);
  EXPECT_EQ(Caption(), kDetectedCaption);
  EXPECT_EQ(b.state.DetectionCountdown, 20);
  EXPECT_FALSE(b.timer2.Enabled());
  EXPECT_EQ(b.state.CarrierDeviceMode, 1);
}

INSTANTIATE_TEST_SUITE_P(Probes, ReplyAfterProbeTest, ::testing::Values(1, 7, 18));

// The button keeps saying the board is there for as long as single-carrier
// mode is on, also when the answer came just before the last probe.
TEST_F(DetectionTest, AReplyAfterProbe19StaysDetectedThroughTheLastProbe) {
  Button7Click(b.bench);
  b.clock.Advance(19 * kProbePeriodMs);
  Reply();
  b.clock.Advance(kBurstWindowMs);
  ASSERT_EQ(b.state.DetectionState, kDetectionDetected);
  b.clock.Advance(kProbePeriodMs);
  EXPECT_EQ(Probes(), 20u);
  EXPECT_EQ(b.state.DetectionState, kDetectionDetected);
  EXPECT_EQ(Caption(), kDetectedCaption);
  EXPECT_EQ(b.state.CarrierDeviceMode, 1);
  EXPECT_FALSE(b.timer2.Enabled());
  EXPECT_EQ(b.state.DetectionCountdown, 20);
}

TEST_F(DetectionTest, AReplyToTheTwentiethProbeIsOnlyLogged) {
  Button7Click(b.bench);
  // The twentieth tick has already ended the detection, so the reply finds the state idle. It
  // becomes the second log line and does not turn on single-carrier mode.
  b.clock.Advance(20 * kProbePeriodMs);
  Reply();
  b.clock.Advance(kBurstWindowMs);
  EXPECT_EQ(b.state.CarrierDeviceMode, 0);
  ASSERT_EQ(b.form.Lines(MemoId::Memo4).size(), 2u);
  EXPECT_EQ(b.form.Lines(MemoId::Memo4)[0], "no board answered");
}

TEST_F(DetectionTest, PressingAgainWhileWaitingKeepsTheCountAndThePhase) {
  Button7Click(b.bench);
  // The second press falls 400 ms into a period. The timer is not restarted: 599 ms later the
  // period is at 999 ms with no new probe, and one more millisecond brings the fourth, leaving 20
  // - 4 = 16.
  b.clock.Advance(3 * kProbePeriodMs + 400);
  Button7Click(b.bench);
  EXPECT_EQ(Caption(), "等待设备插入...");
  b.clock.Advance(599);
  EXPECT_EQ(Probes(), 3u);
  b.clock.Advance(1);
  EXPECT_EQ(Probes(), 4u);
  EXPECT_EQ(Caption(), "等待设备插入...16 s");
}

TEST_F(DetectionTest, PressingWhileDetectedChangesNothing) {
  b.state.DetectionState = kDetectionDetected;
  b.form.SetText(TextField::Button7, kDetectedCaption);
  Button7Click(b.bench);
  EXPECT_EQ(Caption(), kDetectedCaption);
  EXPECT_FALSE(b.timer2.Enabled());
}

TEST_F(DetectionTest, PressingWithThePortClosedWritesNothing) {
  b.port.active = false;
  // Set by hand to show that a press on a closed port resets the state and caption but leaves this
  // mode as it was; only the step for a port that has gone ends it.
  b.state.CarrierDeviceMode = 1;
  b.state.DetectionState = kDetectionDetected;
  Button7Click(b.bench);
  EXPECT_EQ(b.state.DetectionState, kDetectionIdle);
  EXPECT_EQ(Caption(), kDetectIdleCaption);
  b.clock.Advance(3 * kProbePeriodMs);
  EXPECT_EQ(Probes(), 0u);
  EXPECT_EQ(b.state.CarrierDeviceMode, 1);
}

TEST_F(DetectionTest, ADetectionAfterReopeningGetsAllTwentyProbes) {
  Button7Click(b.bench);
  b.clock.Advance(5 * kProbePeriodMs);
  // The same button closes an open port and opens a closed one. Closing puts the count back to 20;
  // with the 15 left over, the first new tick would show 14 s.
  Button2Click(b.bench);  // close
  EXPECT_EQ(Caption(), kDetectIdleCaption);
  b.dialog.choose = "ttyUSB0";
  Button2Click(b.bench);  // reopen
  // Drops the writes of the first detection, so Probes() counts the second one alone.
  b.port.writes.clear();
  Button7Click(b.bench);
  b.clock.Advance(kProbePeriodMs);
  EXPECT_EQ(Caption(), "等待设备插入...19 s");
  b.clock.Advance(30 * kProbePeriodMs);
  EXPECT_EQ(Probes(), 20u);
}

// The timer is already running at start-up with the state idle. Its first tick stops it, sends one
// probe if a port is open and none if not, and leaves the count at 20.
TEST(DetectionStartupTest, TheFirstTickStopsTheTimerWithOrWithoutAPort) {
  for (bool open : {false, true}) {
    FakeBench b;
    if (open) b.OpenPort();
    b.clock.Advance(kProbePeriodMs);
    EXPECT_FALSE(b.timer2.Enabled());
    EXPECT_EQ(b.port.writes.size(), open ? 1u : 0u);
    EXPECT_EQ(b.state.DetectionCountdown, 20);
    EXPECT_EQ(b.form.Text(TextField::Button7), kDetectIdleCaption);
  }
}

}  // namespace
}  // namespace rf
