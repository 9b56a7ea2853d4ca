// The port's events reach their handlers: bytes sent by a device on a pseudo
// terminal are collected into one burst, a lost device ends in the error box.

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app/labeled_edit.h"
#include "app/qt_timer.h"
#include "app/tvacomm.h"
#include "commands/shared_state.h"
#include "form_fixture.h"
#include "tests/integration/pty_peer.h"

namespace apptest {
namespace {

using namespace std::chrono_literals;

constexpr int kRxChannel0x13 = 0x13;
constexpr auto kReplyTimeout = 2000ms;

class PortWiringTest : public FormTest {
 protected:
  void OpenPort() {
    serial::PortSettings settings = form_->VaComm1->Settings();
    settings.port_name = device_.Path();
    form_->VaComm1->SetSettings(settings);
    form_->VaComm1->Open();
    ASSERT_TRUE(form_->VaComm1->Active());
  }

  testing_support::PtyPeer device_;
};

TEST_F(PortWiringTest, SendWritesTheFrameBuiltLast) {
  ASSERT_NO_FATAL_FAILURE(OpenPort());
  Type(form_->ComboBox_TxPower, "1");  // a transmitter build, so Send does not run one
  Pick(form_->ComboBox5, kRxChannel0x13);
  Click(form_->Button4);
  EXPECT_EQ(device_.ReadExactly(5, kReplyTimeout), QByteArray::fromHex("011D200113"));
  EXPECT_EQ(form_->Memo4->toPlainText(), "send Rx cmd->01 1D 20 01 13 ");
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
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->Memo4->toPlainText().isEmpty(); }, 2000));
  QTest::qWait(400);  // a second evaluation would have come by now
  EXPECT_EQ(form_->Memo4->toPlainText(), "Recv:04 0E 04 01 1D 20 00 ");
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

}  // namespace
}  // namespace apptest
