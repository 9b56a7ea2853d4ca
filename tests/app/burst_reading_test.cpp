// How the window reads a board on a pseudo terminal while a burst is open: on a
// timer of the port's own, late, yet every burst stays whole, Timer1 still counts
// from the burst's first byte, and a tester that never stops loses no byte.

#include <QTest>
#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>
#include <vector>

#include "app/log_view.h"
#include "app/qt_timer.h"
#include "commands/timer.h"
#include "form_fixture.h"
#include "serial/tvacomm.h"
#include "tests/e2e/log_bytes.h"
#include "tests/integration/pty_peer.h"

namespace app::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Qt's timer on a busy shared machine; far less than the port's own read period,
// which a first byte read late would add.
constexpr auto kTickSlack = 50ms;
constexpr auto kBurstWindow = std::chrono::milliseconds(rf::kBurstWindowMs);
constexpr int kSettleMs = 3000;

class BurstReadingOnPty : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ASSERT_FALSE(device_.Path().isEmpty());
    serial::PortSettings settings = form_->VaComm1->Settings();
    settings.port_name = device_.Path();
    form_->VaComm1->SetSettings(settings);
    form_->VaComm1->Open();
    ASSERT_TRUE(form_->VaComm1->Active());
    // After the window's own handlers: what they left behind.
    QObject::connect(form_->Timer1, &app::QtTimer::OnTimer, form_.get(),
                     [this] { ticks_.push_back(Clock::now()); });
    QObject::connect(form_->VaComm1, &TVaComm::OnRxChar, form_.get(), [this](QObject*, int) {
      ++events_;
      deferred_ = deferred_ || form_->VaComm1->ReadingDeferred();
    });
  }

  void TearDown() override {
    if (writer_.joinable()) writer_.join();
    FormTest::TearDown();
  }

  QStringList ReceivedLines() const {
    QStringList lines;
    const rf::CommLog& log = form_->Memo4->Log();
    for (std::size_t i = 0; i < log.LineCount(); ++i) {
      const QString line = QString::fromStdString(log.Line(i));
      if (line.startsWith(QStringLiteral("Recv:"))) lines << line;
    }
    return lines;
  }

  PtyPeer device_;
  std::thread writer_;
  std::vector<Clock::time_point> ticks_;
  int events_ = 0;
  bool deferred_ = false;
};

// --- A reply in pieces -------------------------------------------------------------

struct PiecesCase {
  const char* name;
  std::vector<int> offsets_ms;  // when each piece of the burst is written
  int most_events;              // received-data events the burst may take
};

void PrintTo(const PiecesCase& c, std::ostream* os) { *os << c.name; }

class BurstInPieces : public BurstReadingOnPty, public ::testing::WithParamInterface<PiecesCase> {};

// A board pauses inside its reply; the pieces come within one window, so the log
// shows one burst. A byte written after the window opens the next burst, read at
// once, with its own window from its own first byte.
TEST_P(BurstInPieces, StaysOneBurstTimedFromItsFirstByte) {
  constexpr int kAfterWindowMs = 450;
  const std::vector<int> offsets = GetParam().offsets_ms;
  QByteArray expected;
  for (std::size_t k = 0; k < offsets.size(); ++k) {
    expected += QByteArray::fromHex("A0B1C2").append(static_cast<char>(k));
  }
  Clock::time_point first_written, after_written;
  writer_ = std::thread([&, offsets] {
    const Clock::time_point start = Clock::now();
    for (std::size_t k = 0; k < offsets.size(); ++k) {
      std::this_thread::sleep_until(start + std::chrono::milliseconds(offsets[k]));
      if (k == 0) first_written = Clock::now();
      device_.Write(QByteArray::fromHex("A0B1C2").append(static_cast<char>(k)));
    }
    std::this_thread::sleep_until(start + std::chrono::milliseconds(kAfterWindowMs));
    after_written = Clock::now();
    device_.Write(QByteArray::fromHex("EE"));
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks_.size() == 2; }, kSettleMs));
  writer_.join();

  EXPECT_EQ(ReceivedLines(),
            QStringList({QStringLiteral("Recv:") + QString::fromLatin1(expected.toHex(' ').toUpper()) + ' ',
                         QStringLiteral("Recv:EE ")}));
  EXPECT_GE(ticks_[0] - first_written, kBurstWindow);
  EXPECT_LT(ticks_[0] - first_written, kBurstWindow + kTickSlack);
  EXPECT_GE(ticks_[1] - after_written, kBurstWindow);
  EXPECT_LT(ticks_[1] - after_written, kBurstWindow + kTickSlack);
  EXPECT_TRUE(deferred_) << "the port never read on its own timer";
  EXPECT_LE(events_, GetParam().most_events + 1);  // and the burst after the window
  EXPECT_FALSE(form_->Timer1->Enabled());
  EXPECT_FALSE(form_->VaComm1->ReadingDeferred()) << "no burst open, yet reading late";
}

INSTANTIATE_TEST_SUITE_P(
    Boards, BurstInPieces,
    ::testing::Values(
        // Pauses longer than the port's read period, which finds nothing and
        // reads promptly again.
        PiecesCase{"pauses_past_the_read_period", {0, 130, 260}, 3},
        // A slow board: a piece every 25 ms, read a few at a time.
        PiecesCase{"trickle", {0, 25, 50, 75, 100, 125, 150, 175, 200, 225, 250, 275}, 5},
        // The piece at 250 ms defers reading past the tick; the last one waits
        // unread when the tick comes, which takes it first.
        PiecesCase{"last_piece_waiting_at_the_tick", {0, 250, 285}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A tester that never stops ----------------------------------------------------

// A tester sending at a steady 115200 baud, in the 10 ms pieces a USB adapter's
// latency timer makes: every byte reaches the log once and in order, in full
// buffers; the window is woken far less often than the tester writes.
TEST_F(BurstReadingOnPty, SteadyTesterLosesNoByteAndWakesTheWindowSeldom) {
  constexpr std::size_t kSliceBytes = 115;
  constexpr int kSlices = 250;
  constexpr auto kSlice = 10ms;
  std::atomic<bool> done = false;
  writer_ = std::thread([&] {
    Clock::time_point next = Clock::now();
    for (int s = 0; s < kSlices; ++s) {
      QByteArray slice(kSliceBytes, 0);
      for (std::size_t i = 0; i < kSliceBytes; ++i) {
        slice[i] = static_cast<char>((s * kSliceBytes + i) % kFloodModulus);
      }
      device_.Write(slice);
      next += kSlice;
      std::this_thread::sleep_until(next);
    }
    done = true;
  });
  const std::uint64_t total = kSliceBytes * kSlices;
  const rf::CommLog& log = form_->Memo4->Log();
  ASSERT_TRUE(QTest::qWaitFor([&] { return done && log.BytesAppended() == total; },
                              kSlices * 10 + kSettleMs))
      << "logged " << log.BytesAppended() << " of " << total;
  writer_.join();

  const std::vector<std::uint8_t> kept = ReceivedBytes(log);
  EXPECT_EQ(kept.size(), total);
  EXPECT_EQ(FirstOffSequence(kept), -1);
  for (std::size_t i = 0; i + 1 < log.LineCount(); ++i) {
    EXPECT_EQ(log.LineBytes(i).size(), rf::kReceiveBufferSize) << "line " << i;
  }
  EXPECT_TRUE(deferred_);
  EXPECT_LT(events_, kSlices / 4) << "woken about as often as the tester writes";
}

}  // namespace
}  // namespace app::test
