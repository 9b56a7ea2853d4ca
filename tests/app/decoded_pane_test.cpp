// The decoded pane beside the log: it hides and comes back on the operator's
// click, and "Save log..." writes the log's lines as shown, each after the
// time it was added.
#include <QDateTime>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/decoded_view.h"
#include "app/log_file.h"
#include "form_fixture.h"

namespace app::test {
namespace {

using DecodedPaneTest = FormTest;

// Opens the button's menu and clicks `action` in it, as an operator does.
void PickFromMenu(QToolButton* button, QAction* action) {
  QMenu* menu = button->menu();
  auto* poll = new QTimer(button);
  QObject::connect(poll, &QTimer::timeout, poll, [menu, action, poll] {
    if (!menu->isVisible()) return;  // the menu's own loop has not shown it yet
    poll->deleteLater();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
  });
  poll->start(10);
  QTest::mouseClick(button, Qt::LeftButton);  // returns when the menu has closed
}

TEST_F(DecodedPaneTest, TheSessionMenuHidesAndShowsThePane) {
  ASSERT_TRUE(form_->Decoded->isVisible());
  PickFromMenu(form_->SessionButton, form_->DecodedAction);
  EXPECT_FALSE(form_->Decoded->isVisible());
  EXPECT_TRUE(form_->Memo4->isVisible());
  PickFromMenu(form_->SessionButton, form_->DecodedAction);
  EXPECT_TRUE(form_->Decoded->isVisible());
}

TEST_F(DecodedPaneTest, SavedLogHoldsEveryLineAsShownAfterItsTime) {
  const qint64 before = QDateTime::currentMSecsSinceEpoch();
  Click(form_->Button1);  // port closed: "Serial Not Opened!"
  const std::uint8_t burst[] = {0x04, 0x0E, 0x04, 0x01, 0x03, 0x0C, 0x00};
  form_->AppendHexLine(rf::MemoId::Memo4, "Recv:", burst);
  ASSERT_EQ(form_->Memo4->LineCount(), 2);

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("log.txt"));
  QSignalSpy saved(form_.get(), &TForm2::FileSaved);
  form_->SaveLogTo(path);
  ASSERT_TRUE(saved.wait(5000));
  EXPECT_EQ(saved.at(0).at(1).toString(), QString());

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 3);  // two lines and the final line break
  const QStringList shown{QStringLiteral("Serial Not Opened!"),
                          QStringLiteral("Recv:04 0E 04 01 03 0C 00 ")};
  const QRegularExpression stamped(QStringLiteral(
      "^(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d)  (.*)$"));
  for (int i = 0; i < shown.size(); ++i) {
    const auto match = stamped.match(lines[i]);
    ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
    EXPECT_EQ(match.captured(2), shown[i]);
    const QDateTime at = QDateTime::fromString(match.captured(1), Qt::ISODateWithMs);
    EXPECT_GE(at.toMSecsSinceEpoch(), before);
    EXPECT_LE(at.toMSecsSinceEpoch(), QDateTime::currentMSecsSinceEpoch());
  }
}

TEST(DecodedPane, KeepsTheNewestLinesUpToItsCapAcrossBatches) {
  DecodedView view;
  auto line = [](int n) {
    return rf::DecodedLine{rf::microseconds{n}, std::nullopt, rf::Severity::Normal,
                           "line " + std::to_string(n)};
  };
  constexpr int kFirstBatch = kDecodedLineCap - 3;
  for (int n = 0; n < kFirstBatch; ++n) view.Append(line(n));
  view.Flush();
  for (int n = kFirstBatch; n < kDecodedLineCap + 5; ++n) view.Append(line(n));
  view.Flush();
  ASSERT_EQ(view.count(), kDecodedLineCap);
  EXPECT_TRUE(view.LineText(0).endsWith(QStringLiteral("line 5")));
  EXPECT_TRUE(view.LineText(kDecodedLineCap - 1)
                  .endsWith(QString::fromStdString("line " + std::to_string(kDecodedLineCap + 4))));

  // A flood between two refreshes: more than the cap came, every shown line gives way.
  constexpr int kFloodFrom = 100'000;
  for (int n = kFloodFrom; n < kFloodFrom + 2 * kDecodedLineCap; ++n) view.Append(line(n));
  view.Flush();
  ASSERT_EQ(view.count(), kDecodedLineCap);
  EXPECT_TRUE(view.LineText(0).endsWith(
      QString::fromStdString("line " + std::to_string(kFloodFrom + kDecodedLineCap))));
  EXPECT_TRUE(view.LineText(kDecodedLineCap - 1)
                  .endsWith(QString::fromStdString(
                      "line " + std::to_string(kFloodFrom + 2 * kDecodedLineCap - 1))));
}

TEST(TimestampedLog, TheDroppedLineHasNoTimeAndTheNewestTimesGoWithTheNewestLines) {
  rf::CommLog log(2);
  LogTimes times(2);
  for (int i = 0; i < 3; ++i) {
    log.AppendText("line " + std::to_string(i));
    times.Add(i * 1000);
  }
  const QString text = QString::fromUtf8(TimestampedLog(log, times.Times()));
  const QStringList lines = text.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], QString::fromStdString(rf::CommLog::DroppedLine(1)));
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral("  line 1"))) << lines[1].toStdString();
  for (int i = 1; i <= 2; ++i) {
    const QDateTime at =
        QDateTime::fromString(lines[i].section(QLatin1Char(' '), 0, 0), Qt::ISODateWithMs);
    EXPECT_EQ(at.toMSecsSinceEpoch(), i * 1000) << lines[i].toStdString();
  }
}

// The offset written is the one the time was read in, so the text names one
// instant wherever the log is read.
TEST(LogTimeText, Iso8601WithTheOffsetFromUtc) {
  constexpr qint64 kInstant = 1'797'448'803'123;  // 2026-12-16T19:20:03.123Z
  const struct {
    int offset_s;
    const char* text;
  } cases[] = {
      {0, "2026-12-16T19:20:03.123+00:00"},
      {8 * 3600, "2026-12-17T03:20:03.123+08:00"},
      {-(3 * 3600 + 30 * 60), "2026-12-16T15:50:03.123-03:30"},
      {5 * 3600 + 45 * 60, "2026-12-17T01:05:03.123+05:45"},
  };
  for (const auto& c : cases) {
    const QString text = LogTimeText(kInstant, c.offset_s);
    EXPECT_EQ(text, QString::fromLatin1(c.text));
    EXPECT_EQ(QDateTime::fromString(text, Qt::ISODateWithMs).toMSecsSinceEpoch(), kInstant)
        << c.text;
  }
}

}  // namespace
}  // namespace app::test
