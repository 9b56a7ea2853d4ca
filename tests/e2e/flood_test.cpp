// The simulated controller streams as fast as the pty takes bytes: the log must keep
// every byte once, in order, in bounded memory; and when the device vanishes mid-stream
// the port closes, the operator is told once, and what arrived before stays in the log.
#include <QPushButton>

#include "app/log_view.h"
#include "app/qt_timer.h"
#include "serial/tvacomm.h"
#include "commands/shared_state.h"
#include "event_loop_wait.h"
#include "log_bytes.h"
#include "operator_fixture.h"

namespace app::test {
namespace {

constexpr std::uint64_t kFloodBytes = 4'000'000;
constexpr std::uint64_t kLossFloodBytes = 2'000'000;
constexpr std::uint64_t kLossAfterBytes = 1'000'000;
// Generous: the sanitizer build runs the receive path several times slower.
constexpr int kFloodMs = 30'000;
// One burst window (300 ms) and some slack: a burst still being collected is evaluated.
constexpr int kLastBurstMs = 400;
constexpr int kBurstWindowMs = 1000;
constexpr std::size_t kMaxMemoryPerKeptByte = 2;
constexpr int kFullDetection = 20;
constexpr qsizetype kProbeSize = 4;

QStringList FloodOptions(std::uint64_t bytes) {
  return {QStringLiteral("--flood"), QString::number(bytes)};
}

class Flood : public OperatorTest {
 protected:
  const rf::CommLog& Log() const { return form_->Memo4->Log(); }

  // Sums the counts the port announces: every announced byte must reach the log.
  void CountAnnouncedBytes() {
    QObject::connect(form_->VaComm1, &TVaComm::OnRxChar, form_.get(), [this](QObject*, int count) {
      announced_ += static_cast<std::uint64_t>(count);
    });
  }

  std::uint64_t announced_ = 0;
};

TEST_F(Flood, EveryByteIsLoggedOnceInOrderInBoundedMemory) {
  ASSERT_NO_FATAL_FAILURE(StartDevice(FloodOptions(kFloodBytes)));
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  CountAnnouncedBytes();
  Click(form_->Button1);  // its bytes start the flood and go unanswered

  ASSERT_TRUE(RunUntil([&] { return Log().BytesAppended() >= kFloodBytes; }, kFloodMs))
      << "logged " << Log().BytesAppended() << " of " << kFloodBytes << " bytes";
  // A late evaluation of bytes already logged would show up after the burst window.
  ASSERT_TRUE(RunUntil([&] { return !form_->Timer1->Enabled(); }, kBurstWindowMs));
  EXPECT_EQ(Log().BytesAppended(), kFloodBytes);
  EXPECT_EQ(announced_, kFloodBytes);
  EXPECT_EQ(Log().Dropped(), 0u);

  const std::vector<std::uint8_t> kept = ReceivedBytes(Log());
  EXPECT_EQ(kept.size(), kFloodBytes);
  EXPECT_EQ(FirstOffSequence(kept), -1);
  EXPECT_LT(Log().MemoryBytes(), kMaxMemoryPerKeptByte * kept.size());
}

TEST_F(Flood, DeviceLostMidStreamClosesThePortAndKeepsWhatArrived) {
  QStringList options = FloodOptions(kLossFloodBytes);
  options << QStringLiteral("--flood-exit-at") << QString::number(kLossAfterBytes);
  ASSERT_NO_FATAL_FAILURE(StartDevice(options));
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  CountAnnouncedBytes();
  // The first probe starts the flood, so the loss meets a detection that has counted down.
  Click(form_->Button7);
  ASSERT_EQ(form_->Button7->text(), QStringLiteral("等待设备插入..."));

  ASSERT_TRUE(RunUntil([&] { return !form_->VaComm1->Active(); }, kFloodMs))
      << "port still open after " << Log().BytesAppended() << " bytes";
  EXPECT_GE(Recorded().size(), kProbeSize) << "no probe went out before the loss";
  RunFor(kLastBurstMs);

  const QStringList errors = TakeErrors();
  EXPECT_EQ(errors.size(), 1) << errors.join(" | ").toStdString();
  const QString lost = QStringLiteral("Connection to ") + DevicePath() + QStringLiteral(" lost");
  EXPECT_TRUE(errors.value(0).startsWith(lost)) << errors.value(0).toStdString();
  EXPECT_EQ(form_->Button2->text(), QStringLiteral("打开串口"));
  EXPECT_EQ(form_->Button7->text(), QStringLiteral("检测4730A/D 单载波模式"));
  EXPECT_FALSE(form_->Timer2->Enabled());
  EXPECT_EQ(rf::SharedState.DetectionState, 0);
  EXPECT_EQ(rf::SharedState.DetectionCountdown, kFullDetection);
  EXPECT_FALSE(form_->Timer1->Enabled());
  EXPECT_EQ(rf::SharedState.ReceiveCount, 0u);

  const std::vector<std::uint8_t> kept = ReceivedBytes(Log());
  EXPECT_GT(kept.size(), 0u);
  EXPECT_LE(kept.size(), kLossAfterBytes);
  EXPECT_EQ(kept.size(), Log().BytesAppended());
  EXPECT_EQ(kept.size(), announced_);
  EXPECT_EQ(FirstOffSequence(kept), -1);

  Click(form_->Button1);
  ASSERT_FALSE(LogLines().isEmpty());
  EXPECT_EQ(LogLines().last(), QStringLiteral("Serial Not Opened!"));
}

}  // namespace
}  // namespace app::test
