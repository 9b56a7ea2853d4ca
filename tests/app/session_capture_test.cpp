// "Save capture..." copies the session's capture file beside the window: the
// copy holds the same bytes as the file, whole records only, even when taken
// while a device floods the line, and the window keeps answering meanwhile.
// The file goes when a new session starts and when the window closes.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "app/exchange_monitor.h"
#include "form_fixture.h"
#include "link/exchange_recorder.h"
#include "wire/btsnoop.h"

namespace app::test {
namespace {

constexpr int kSaveWaitMs = 10'000;
// A vendor event of 40 parameter bytes, as a streaming board sends them.
constexpr int kEventBytes = 43;
constexpr int kEvents = 120'000;

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

wire::ByteView View(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
          static_cast<std::size_t>(bytes.size())};
}

// `count` events, cut into pieces of `piece` bytes that split packets.
std::vector<QByteArray> Pieces(int count, int piece) {
  QByteArray line;
  for (int n = 0; n < count; ++n) {
    line += char(0x04);
    line += char(0xFF);
    line += char(kEventBytes - 3);
    for (int k = 0; k < kEventBytes - 3; ++k) line += char((n + k) & 0xFF);
  }
  std::vector<QByteArray> pieces;
  for (qsizetype at = 0; at < line.size(); at += piece) pieces.push_back(line.mid(at, piece));
  return pieces;
}

class SessionCaptureTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ASSERT_TRUE(scratch_.isValid());
    form_->Exchange->SetCaptureDirectory(scratch_.filePath(QStringLiteral("captures")));
  }
  // The port's observer hears what ObservedPort tells it as bytes come.
  ExchangeMonitor& Port() { return *form_->Exchange; }
  QString SessionFile() const {
    return QString::fromStdString(form_->Exchange->Session().Recorder().Capture().Path());
  }

  QTemporaryDir scratch_;
};

TEST_F(SessionCaptureTest, SavedDuringAFloodItHoldsTheFilesWholeRecordsAndTheWindowAnswers) {
  Port().PortOpened();
  ASSERT_TRUE(QFile::exists(SessionFile()));
  ASSERT_TRUE(SessionFile().startsWith(scratch_.path()));

  // The tester never pauses: a piece every millisecond, as the port would hand them over.
  const std::vector<QByteArray> pieces = Pieces(kEvents, 4093);
  std::size_t next = 0;
  QTimer device;
  QObject::connect(&device, &QTimer::timeout, [&] {
    for (int k = 0; k < 8 && next < pieces.size(); ++k) Port().BytesReceived(View(pieces[next++]));
  });
  device.start(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return next > pieces.size() / 2; }, kSaveWaitMs));

  // The window's own timer: the longest gap between its ticks while the copy runs.
  QElapsedTimer since_tick;
  qint64 longest_gap_ms = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout,
                   [&] { longest_gap_ms = std::max(longest_gap_ms, since_tick.restart()); });
  const QString copy = scratch_.filePath(QStringLiteral("mid-flood.btsnoop"));
  QSignalSpy saved(form_.get(), &TForm2::FileSaved);
  since_tick.start();
  ticker.start(1);
  form_->SaveCaptureTo(copy);
  ASSERT_TRUE(saved.wait(kSaveWaitMs));
  ticker.stop();
  EXPECT_EQ(saved.at(0).at(1).toString(), QString());
  EXPECT_LT(longest_gap_ms, 1000) << "a sanity bound; the benchmark has the real target";
  EXPECT_TRUE(form_->StatusLine->text().contains(copy)) << form_->StatusLine->text().toStdString();

  ASSERT_TRUE(QTest::qWaitFor([&] { return next == pieces.size(); }, kSaveWaitMs * 3));
  device.stop();
  Port().EndBurst();
  const QByteArray session = ReadAll(SessionFile());
  const QByteArray mid_flood = ReadAll(copy);
  const auto read = wire::ReadBtsnoop(View(mid_flood));
  ASSERT_TRUE(read.header_ok);
  EXPECT_EQ(read.whole_bytes, static_cast<std::size_t>(mid_flood.size())) << "whole records only";
  EXPECT_GT(read.packets.size(), 0U);
  EXPECT_LT(mid_flood.size(), session.size());
  EXPECT_TRUE(session.startsWith(mid_flood)) << "what the file held at the click";

  // After the flood: the same bytes as the session's file, every packet in it.
  const QString whole = scratch_.filePath(QStringLiteral("after.btsnoop"));
  form_->SaveCaptureTo(whole);
  ASSERT_TRUE(saved.wait(kSaveWaitMs));
  EXPECT_EQ(saved.at(1).at(1).toString(), QString());
  EXPECT_EQ(ReadAll(whole), session);
  EXPECT_EQ(wire::ReadBtsnoop(View(session)).packets.size(), static_cast<std::size_t>(kEvents));
}

TEST_F(SessionCaptureTest, TheFileGoesWithTheNextSessionAndTheWindow) {
  Port().PortOpened();
  const QString first = SessionFile();
  Port().BytesSent(View(QByteArray::fromHex("01030C00")));
  Port().PortClosed();
  EXPECT_TRUE(QFile::exists(first)) << "still there to be saved after the port closed";
  Port().PortOpened();
  const QString second = SessionFile();
  EXPECT_NE(first, second);
  EXPECT_FALSE(QFile::exists(first));
  EXPECT_TRUE(QFile::exists(second));
  form_.reset();
  EXPECT_FALSE(QFile::exists(second));
}

TEST_F(SessionCaptureTest, ACaptureThatCannotBeWrittenIsShownAndItsSaveFails) {
  // A file where the directory should be: nothing can be made in it.
  QFile blocker(scratch_.filePath(QStringLiteral("blocked")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  form_->Exchange->SetCaptureDirectory(blocker.fileName());
  Port().PortOpened();
  Port().BytesSent(View(QByteArray::fromHex("01030C00")));
  EXPECT_TRUE(form_->StatusLine->text().contains(QStringLiteral("no capture of this session")))
      << form_->StatusLine->text().toStdString();

  QSignalSpy saved(form_.get(), &TForm2::FileSaved);
  form_->SaveCaptureTo(scratch_.filePath(QStringLiteral("copy.btsnoop")));
  ASSERT_TRUE(saved.wait(kSaveWaitMs));
  EXPECT_FALSE(saved.at(0).at(1).toString().isEmpty());
  const QStringList errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("Could not save the capture")))
      << errors[0].toStdString();
}

}  // namespace
}  // namespace app::test
