// A 4730 board found by its answer to the probe, then driven in single-carrier mode:
// Send writes the short command for the chosen channel and the board's frequency
// report is logged.
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/log_view.h"
#include "app/qt_timer.h"
#include "commands/shared_state.h"
#include "event_loop_wait.h"
#include "operator_fixture.h"

namespace app::test {
namespace {

// The first probe goes out one probe period (1000 ms) after Button7, its answer is
// evaluated one burst window (300 ms) later.
constexpr int kAnswerWithinMs = 1500;
// After the answer one more probe goes out at the next tick, then the timer stops.
constexpr int kLastProbeMs = 2000;
constexpr int kReplyMs = 2000;
constexpr int kProbeSize = 4;
// The answered probe and the one after it.
constexpr int kProbesWritten = 2;
constexpr int kChecksumBits = 0xFF;
// Log lines: the answer and the detection message; the answer to the last probe;
// the short command sent, its frequency report and the report's line.
constexpr int kLinesAtDetection = 2;
constexpr int kLinesAfterLastProbe = 3;
constexpr int kLinesAfterSend = 6;

const QString kDetected = QStringLiteral("检测到，设备已经插入，进入单载波测试模式");

bool IsProbe(const QByteArray& frame) {
  if (frame.size() != kProbeSize) return false;
  const int sum =
      static_cast<quint8>(frame[0]) + static_cast<quint8>(frame[1]) + static_cast<quint8>(frame[2]);
  return static_cast<quint8>(frame[3]) == (sum & kChecksumBits);
}

class CarrierDetection : public OperatorTest {};

TEST_F(CarrierDetection, AnsweredProbeSwitchesSendToTheShortCommand) {
  ASSERT_NO_FATAL_FAILURE(StartDevice({QStringLiteral("--carrier")}));
  ASSERT_NO_FATAL_FAILURE(LetStartUpProbeTickPass());
  ASSERT_NO_FATAL_FAILURE(OpenDevice());

  QElapsedTimer clock;
  clock.start();
  Click(form_->Button7);
  EXPECT_EQ(form_->Button7->text(), QStringLiteral("等待设备插入..."));
  ASSERT_TRUE(
      RunUntil([&] { return form_->Button7->text() == QStringLiteral("设备已插入"); }, kReplyMs))
      << "caption " << form_->Button7->text().toStdString();
  EXPECT_LT(clock.elapsed(), kAnswerWithinMs);
  ASSERT_EQ(LogLines().size(), kLinesAtDetection);
  EXPECT_TRUE(LogLines()[0].startsWith(QStringLiteral("Recv:"))) << LogLines()[0].toStdString();
  EXPECT_EQ(LogLines()[1], kDetected);
  EXPECT_EQ(form_->Memo1->toPlainText(), kDetected);
  EXPECT_EQ(rf::SharedState.CarrierDeviceMode, 1);

  // The probe after the answer is answered too, and only logged.
  ASSERT_TRUE(RunUntil([&] { return !form_->Timer2->Enabled(); }, kLastProbeMs));
  ASSERT_TRUE(RunUntil(
      [&] {
        return form_->Memo4->LineCount() == kLinesAfterLastProbe && !form_->Timer1->Enabled();
      },
      kReplyMs));
  EXPECT_EQ(LogLines()[2], LogLines()[0]);
  EXPECT_EQ(form_->Button7->text(), QStringLiteral("设备已插入"));
  const QByteArray probes = Recorded();
  ASSERT_EQ(probes.size(), kProbesWritten * kProbeSize) << Hex(probes);
  EXPECT_TRUE(IsProbe(probes.first(kProbeSize))) << Hex(probes);
  EXPECT_EQ(Hex(probes.last(kProbeSize)), Hex(probes.first(kProbeSize)));

  ASSERT_NO_FATAL_FAILURE(Choose(form_->ComboBox4, QStringLiteral("0x10: Carrier mode")));
  ASSERT_NO_FATAL_FAILURE(Choose(form_->ComboBox1, QStringLiteral("0x13 :Fixed 2440Mhz")));
  EXPECT_TRUE(form_->Memo1->toPlainText()
                  .split(QLatin1Char('\n'))
                  .contains(QStringLiteral("短命令:  CE 13 00 E1")))
      << form_->Memo1->toPlainText().toStdString();

  Click(form_->Button4);
  ASSERT_TRUE(WaitForLogLines(kLinesAfterSend, kReplyMs))
      << form_->Memo4->ToPlainText().toStdString();
  EXPECT_EQ(LogLines().mid(kLinesAfterLastProbe),
            (QStringList{QStringLiteral("send Tx cmd->CE 13 00 E1 "), QStringLiteral("Recv:AB 28 "),
                         QStringLiteral("设置载波频点为:2440Mhz")}));
  EXPECT_EQ(Hex(Recorded().mid(probes.size())), "ce 13 00 e1");
}

}  // namespace
}  // namespace app::test
