/*
 * Drives the open/close button and the loss of a device against a fake bench, and checks what
 * happens to the port, the button captions and a running device detection. A click on a closed
 * port goes through the dialog and may open it; a click on an open port closes it. Whenever the
 * port ends up closed by a click or a loss, the detection and single-carrier mode must be reset
 * with it. An open that succeeds or throws leaves the detection as it was.
 */
#include "link/port_toggle.h"

#include <gtest/gtest.h>

#include "commands/dispatch.h"
#include "commands/tx_command.h"
#include "link/device_detection.h"
#include "support/fakes.h"

namespace rf {
namespace {

using test::FakeBench;

class PortToggleTest : public ::testing::Test {
 protected:
  FakeBench b;
  std::string Caption() const { return b.form.Text(TextField::Button2); }
  // Sets the state, countdown, caption and timer by hand, so a test gets a detection under way
  // without sending a probe. All four have to agree, since the tests check that they are kept or
  // reset together.
  void StartWaitingDetection() {
    b.state.DetectionState = kDetectionWaiting;
    b.state.DetectionCountdown = 15;
    b.form.SetText(TextField::Button7, "等待设备插入...15 s");
    b.timer2.SetEnabled(true);
  }
};

TEST_F(PortToggleTest, OkWithAChosenPortOpensItAndNamesItOnTheButton) {
  b.dialog.choose = "ttyUSB0";
  Button2Click(b.bench);
  EXPECT_TRUE(b.port.active);
  EXPECT_EQ(Caption(), "关闭串口 (ttyUSB0)");
}

TEST_F(PortToggleTest, OpeningLeavesADetectionAsItWas) {
  StartWaitingDetection();
  b.dialog.choose = "ttyUSB0";
  Button2Click(b.bench);
  EXPECT_EQ(b.state.DetectionState, kDetectionWaiting);
  EXPECT_TRUE(b.timer2.Enabled());
  EXPECT_EQ(b.form.Text(TextField::Button7), "等待设备插入...15 s");
}

TEST_F(PortToggleTest, CancelOpensNothingEvenAfterAPortWasChosen) {
  // Opening and closing once leaves a port chosen from before, so the cancelled dialog cannot pass
  // merely because there was nothing to open. The single open call expected below is this first
  // one.
  b.dialog.choose = "ttyUSB0";
  Button2Click(b.bench);
  Button2Click(b.bench);  // close
  b.dialog.result = kDialogCancel;
  StartWaitingDetection();
  Button2Click(b.bench);
  EXPECT_FALSE(b.port.active);
  EXPECT_EQ(b.port.open_calls, 1);
  EXPECT_EQ(Caption(), "打开串口");
  EXPECT_EQ(b.state.DetectionState, kDetectionIdle) << "a port left closed ends the detection";
  EXPECT_FALSE(b.timer2.Enabled());
}

TEST_F(PortToggleTest, OkWithNoPortChosenOpensNothing) {
  Button2Click(b.bench);
  EXPECT_EQ(b.port.open_calls, 0);
  EXPECT_EQ(Caption(), "打开串口");
}

TEST_F(PortToggleTest, ClosingEndsADetectionAndRestoresItsFullCount) {
  b.OpenPort();
  StartWaitingDetection();
  Button2Click(b.bench);
  EXPECT_FALSE(b.port.active);
  EXPECT_EQ(Caption(), "打开串口");
  EXPECT_FALSE(b.timer2.Enabled());
  EXPECT_EQ(b.state.DetectionState, kDetectionIdle);
  EXPECT_EQ(b.state.DetectionCountdown, kDetectionProbeCount);
  EXPECT_EQ(b.form.Text(TextField::Button7), kDetectIdleCaption);
}

TEST_F(PortToggleTest, AFailedOpenPropagatesAndLeavesEverythingElseAlone) {
  // The detection is running before the failed open, so an early reset would show. This differs
  // from a cancelled dialog, which does end it.
  StartWaitingDetection();
  b.dialog.choose = "ttyUSB9";
  b.port.open_error = "Specified device not found (/dev/ttyUSB9).";
  EXPECT_THROW(Button2Click(b.bench), CommError);
  EXPECT_FALSE(b.port.active);
  EXPECT_EQ(Caption(), "打开串口");
  EXPECT_EQ(b.state.DetectionState, kDetectionWaiting);
}

TEST_F(PortToggleTest, LosingThePortClosesItEndsDetectionAndReportsTheReason) {
  b.OpenPort();
  // With an open-port caption in place first, the check below proves that the loss really changed
  // it back.
  b.form.SetText(TextField::Button2, "关闭串口 (ttyUSB0)");
  StartWaitingDetection();
  // A try block instead of EXPECT_THROW, because the message has to be compared as well. The
  // clean-up must be complete before the error leaves PortLost, as the checks after the block
  // show.
  try {
    PortLost(b.bench, "The device ttyUSB0 was removed");
    FAIL() << "PortLost must report through an error";
  } catch (const CommError& e) {
    EXPECT_STREQ(e.what(), "The device ttyUSB0 was removed");
  }
  EXPECT_FALSE(b.port.active);
  EXPECT_EQ(Caption(), "打开串口");
  EXPECT_FALSE(b.timer2.Enabled());
  EXPECT_EQ(b.state.DetectionState, kDetectionIdle);
  EXPECT_EQ(b.state.DetectionCountdown, kDetectionProbeCount);
}

// Closing the port, by the button or by losing the device, ends single-carrier
// mode: the next board may be a standard controller.
class CarrierModeEndTest : public PortToggleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CarrierModeEndTest, ClosingEndsSingleCarrierModeAndSendWritesTheHciFrame) {
  const bool lost = GetParam();
  b.OpenPort();
  // Enters single-carrier mode the regular way: the click starts the detection, the two identifier
  // bytes arrive, and the burst is evaluated only when its window has run out. Without the clock
  // step the mode would still be 0.
  Button7Click(b.bench);
  b.Deliver({kDeviceIdentifier[0], kDeviceIdentifier[1]});
  b.clock.Advance(kBurstWindowMs);
  ASSERT_EQ(b.state.CarrierDeviceMode, 1);
  EXPECT_EQ(b.form.Text(TextField::Button7), kDetectedCaption);
  Action1Execute(b.bench);  // shows the short command

  if (lost) {
    EXPECT_THROW(PortLost(b.bench, "device gone"), CommError);
  } else {
    Button2Click(b.bench);
  }
  EXPECT_EQ(b.state.CarrierDeviceMode, 0);
  EXPECT_EQ(b.form.Text(TextField::Button7), kDetectIdleCaption);

  b.OpenPort();
  // Drops what the detection wrote, so that only the frame sent after reopening is compared.
  b.port.writes.clear();
  Button4Click(b.bench);
  // A full HCI frame with opcode 0x201E and three parameter bytes. The short command displayed
  // before the port closed must not be sent to the new board.
  EXPECT_EQ(b.port.AllWritten(), (test::Bytes{0x01, 0x1E, 0x20, 0x03, 0x01, 0x10, 0x10}));
}

// The values are false and true, so the same checks run once for each way of closing.
INSTANTIATE_TEST_SUITE_P(ByButtonOrLoss, CarrierModeEndTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "lost" : "button"; });

}  // namespace
}  // namespace rf
