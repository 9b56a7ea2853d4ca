// The port's events reach their handlers: bytes sent by a device on a pseudo
// terminal are collected into one burst, a lost device ends in the error box.

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <thread>

#include "app/labeled_edit.h"
#include "app/qt_timer.h"
#include "serial/tvacomm.h"
#include "commands/shared_state.h"
#include "form_fixture.h"
#include "tests/integration/pty_peer.h"

namespace app::test {
namespace {

using namespace std::chrono_literals;

constexpr int kRxChannel0x13 = 0x13;
constexpr auto kReplyTimeout = 2000ms;

constexpr char kXoff = 0x13;
const serial::FlowControl kXonXoff{false, false, true, true};

class PortWiringTest : public FormTest {
 protected:
  void OpenPort(const serial::FlowControl& flow = {}) {
    serial::PortSettings settings = form_->VaComm1->Settings();
    settings.port_name = device_.Path();
    settings.flow = flow;
    form_->VaComm1->SetSettings(settings);
    form_->VaComm1->Open();
    ASSERT_TRUE(form_->VaComm1->Active());
  }

  app::test::PtyPeer device_;
};

TEST_F(PortWiringTest, SendWritesTheFrameBuiltLast) {
  ASSERT_NO_FATAL_FAILURE(OpenPort());
  Type(form_->ComboBox_TxPower, "1");  // a transmitter build, so Send does not run one
  Pick(form_->ComboBox5, kRxChannel0x13);
  Click(form_->Button4);
  EXPECT_EQ(device_.ReadExactly(5, kReplyTimeout), QByteArray::fromHex("011D200113"));
  EXPECT_EQ(form_->Memo4->ToPlainText(), "send Rx cmd->01 1D 20 01 13 ");
  EXPECT_EQ(form_->Edit1->text(), "send Rx cmd->01 1D 20 01 13 ");
}

// The second chunk arrives inside the burst window that the first one
// opened; both are evaluated together, once.
TEST_F(PortWiringTest, ChunksInsideTheWindowFormOneBurst) {
  ASSERT_NO_FATAL_FAILURE(OpenPort());
  device_.Write(QByteArray::fromHex("040E04"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_->Timer1->Enabled(); }, 1000));
  QTest::qWait(100);
  device_.Write(QByteArray::fromHex("011D2000"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->Memo4->ToPlainText().isEmpty(); }, 2000));
  QTest::qWait(400);  // a second evaluation would have come by now
  EXPECT_EQ(form_->Memo4->ToPlainText(), "Recv:04 0E 04 01 1D 20 00 ");
  EXPECT_FALSE(form_->Timer1->Enabled());
  EXPECT_EQ(form_->LabeledEdit2->text(), "-");
  EXPECT_EQ(rf::SharedState.ReceiveCount, 0u);
}

TEST_F(PortWiringTest, LostDeviceIsReportedAndTheWindowStaysUsable) {
  ASSERT_NO_FATAL_FAILURE(OpenPort());
  form_->Button2->setText("port open");
  emit form_->VaComm1->PortLost("Device removed");
  EXPECT_EQ(TakeErrors(), QStringList{"Device removed."});
  EXPECT_FALSE(form_->VaComm1->Active());
  EXPECT_EQ(form_->Button2->text(), QString::fromUtf8("打开串口"));
  EXPECT_FALSE(form_->Timer2->Enabled());

  Pick(form_->ComboBox5, kRxChannel0x13);
  EXPECT_EQ(form_->Memo2->toPlainText(), "RX CMD V1:  01 1D 20 01 13");
}

// The reply to LE Test End arrives after the port was closed; reopened, the next
// test's reply alone is evaluated.
TEST_F(PortWiringTest, ReplyThatCameWhileClosedDoesNotJoinTheNext) {
  ASSERT_NO_FATAL_FAILURE(device_.MakeLineRaw());
  Type(form_->LabeledEdit1, "10");
  ASSERT_NO_FATAL_FAILURE(OpenPort());
  Click(form_->Button2);  // close
  ASSERT_FALSE(form_->VaComm1->Active());
  device_.Write(QByteArray::fromHex("040E06011F20000300"));  // 3 packets, too late
  QTest::qWait(50);

  ASSERT_NO_FATAL_FAILURE(OpenPort());
  // The next test: a receiver test the device accepts, then its end.
  Pick(form_->ComboBox5, kRxChannel0x13);
  Click(form_->Button4);
  device_.Write(QByteArray::fromHex("040E04011D2000"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_->Memo4->LineCount() == 2; }, 2000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->Timer1->Enabled(); }, 2000));
  device_.Write(QByteArray::fromHex("040E06011F20000700"));  // 7 packets
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_->LabeledEdit2->text() != "-"; }, 2000));
  QTest::qWait(400);  // a second evaluation would have come by now
  EXPECT_EQ(form_->Memo4->ToPlainText().split(QLatin1Char('\n')).last(),
            "Recv:04 0E 06 01 1F 20 00 07 00 ");
  EXPECT_EQ(form_->LabeledEdit2->text(), "7");
  EXPECT_EQ(form_->LabeledEdit4->text(), "3");
}

// A device that sent XOFF takes nothing; closing the port throws the frame away,
// and the log says so under the line that announced it.
TEST_F(PortWiringTest, ClosingWithTheFrameHeldBackLogsTheBytesNotSent) {
  ASSERT_NO_FATAL_FAILURE(OpenPort(kXonXoff));
  device_.Write(QByteArray(1, kXoff));
  QTest::qWait(50);
  Click(form_->Button4);
  QTest::qWait(50);
  Click(form_->Button2);
  EXPECT_FALSE(form_->VaComm1->Active());
  EXPECT_EQ(form_->Memo4->ToPlainText(),
            "send Tx cmd->01 1E 20 03 01 10 10 \n"
            "Port closed: 7 bytes not sent");
}

TEST_F(PortWiringTest, ClosingAfterTheDeviceTookTheFrameLogsNothingMore) {
  ASSERT_NO_FATAL_FAILURE(OpenPort());
  Click(form_->Button4);
  EXPECT_EQ(device_.ReadExactly(7, kReplyTimeout), QByteArray::fromHex("011E2003011010"));
  Click(form_->Button2);
  EXPECT_EQ(form_->Memo4->ToPlainText(), "send Tx cmd->01 1E 20 03 01 10 10 ");
}

// Send waits for room in the queue of a stopped device, and the device vanishes:
// one error box, the loss's.
TEST_F(PortWiringTest, SendCutShortByTheDevicesLossShowsOneErrorBox) {
  ASSERT_NO_FATAL_FAILURE(OpenPort(kXonXoff));
  device_.Write(QByteArray(1, kXoff));
  QTest::qWait(50);
  const std::uint8_t frame[] = {0x01, 0x03, 0x0C, 0x00};
  constexpr int kFramesFillingTheQueue = 4096 / 4;
  for (int i = 0; i < kFramesFillingTheQueue; ++i) form_->VaComm1->WriteBuf(frame, 4);

  std::thread unplug([&] {
    std::this_thread::sleep_for(200ms);
    device_.Close();
  });
  Click(form_->Button4);
  unplug.join();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->VaComm1->Active(); }, 2000));
  QTest::qWait(200);
  const QStringList errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1) << errors.join(" | ").toStdString();
  EXPECT_TRUE(errors.first().contains("lost")) << errors.first().toStdString();
  EXPECT_EQ(form_->Button2->text(), QString::fromUtf8("打开串口"));
  EXPECT_EQ(form_->Memo4->ToPlainText(),
            "send Tx cmd->01 1E 20 03 01 10 10 \n"
            "Port closed: 4103 bytes not sent");
}

}  // namespace
}  // namespace app::test
