// The saved log stamps a received burst with the time its first byte came,
// not the moment its burst window closed (300 ms later), and writes every
// time with its offset from UTC. The reply comes on time, or late as a busy
// board sends it.
#include <QDateTime>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/log_view.h"
#include "operator_fixture.h"

namespace app::test {
namespace {

constexpr int kReplyMs = 3000;
constexpr int kSaveMs = 5000;
// Room for the port's wake-up on a loaded machine; well under the burst window.
constexpr qint64 kToleranceMs = 150;

struct LateCase {
  const char* name;
  int late_ms;  // the simulated controller holds Reset's reply this long
};

class SavedLogTime : public OperatorTest, public ::testing::WithParamInterface<LateCase> {};

TEST_P(SavedLogTime, AReceivedBurstCarriesItsFirstBytesTime) {
  const LateCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartDevice(
      c.late_ms == 0 ? QStringList{}
                     : QStringList{QStringLiteral("--late"), QStringLiteral("0x0C03:%1").arg(c.late_ms)}));
  ASSERT_NO_FATAL_FAILURE(LetStartUpProbeTickPass());
  ASSERT_NO_FATAL_FAILURE(OpenDevice());

  const qint64 pressed = QDateTime::currentMSecsSinceEpoch();
  Click(form_->Button1);
  ASSERT_TRUE(WaitForLogLines(2, kReplyMs));

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("log.txt"));
  QSignalSpy saved(form_.get(), &TForm2::FileSaved);
  form_->SaveLogTo(path);
  ASSERT_TRUE(saved.wait(kSaveMs));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  ASSERT_GE(lines.size(), 2);

  const struct {
    const char* text;
    qint64 earliest;
  } expected[] = {
      {"send Reset cmd->01 03 0C 00 ", pressed},
      {"Recv:04 0E 04 01 03 0C 00 ", pressed + c.late_ms},
  };
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(lines[i].toStdString());
    const QString stamp = lines[i].section(QStringLiteral("  "), 0, 0);
    EXPECT_EQ(lines[i].section(QStringLiteral("  "), 1), QString::fromUtf8(expected[i].text));
    // The offset is written out, "+00:00" in UTC, never left to the reader.
    EXPECT_TRUE(stamp.contains(QRegularExpression(QStringLiteral("[+-]\\d\\d:\\d\\d$"))));
    const QDateTime at = QDateTime::fromString(stamp, Qt::ISODateWithMs);
    ASSERT_TRUE(at.isValid());
    EXPECT_GE(at.toMSecsSinceEpoch(), expected[i].earliest);
    EXPECT_LE(at.toMSecsSinceEpoch(), expected[i].earliest + kToleranceMs);
  }
}

INSTANTIATE_TEST_SUITE_P(Replies, SavedLogTime,
                         ::testing::Values(LateCase{"on_time", 0}, LateCase{"late", 600}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app::test
