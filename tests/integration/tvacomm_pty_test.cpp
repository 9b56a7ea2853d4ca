// TVaComm on real pseudo terminals whose device side the test holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <numeric>
#include <string>
#include <thread>

#include "pty_peer.h"
#include "rx_recorder.h"
#include "serial/tvacomm.h"

namespace {

using namespace std::chrono_literals;
using app::test::PtyPeer;
using app::test::RxRecorder;

constexpr auto kArrival = 2000ms;
constexpr int kArrivalMs = 2000;

const serial::FlowControl kNoFlow{};
const serial::FlowControl kDtrRts{true, true, false, false};
const serial::FlowControl kXonXoff{false, false, true, true};

constexpr char kXoff = 0x13;
constexpr char kXon = 0x11;

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(static_cast<char>(v));
  return b;
}

QByteArray EveryByteValue() {
  QByteArray b(256, 0);
  std::iota(b.begin(), b.end(), 0);
  return b;
}

std::string OpenFailure(TVaComm& comm) {
  try {
    comm.Open();
  } catch (const rf::CommError& e) {
    return e.what();
  }
  return "(opened)";
}

int Write(TVaComm& comm, const QByteArray& bytes) {
  return comm.WriteBuf(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                       static_cast<int>(bytes.size()));
}

class TVaCommOnPty : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(peer_.Path().isEmpty()); }

  serial::PortSettings SettingsFor(const serial::FlowControl& flow = kNoFlow) const {
    serial::PortSettings s;
    s.port_name = peer_.Path();
    s.flow = flow;
    return s;
  }

  void OpenWith(const serial::FlowControl& flow = kNoFlow) {
    comm_.SetSettings(SettingsFor(flow));
    comm_.Open();
    ASSERT_TRUE(comm_.Active());
  }

  PtyPeer peer_;  // declared first: outlives the port, as a device outlives a program
  TVaComm comm_;
};

// --- Bytes out ---------------------------------------------------------------------

struct FlowCase {
  const char* name;
  serial::FlowControl flow;
};

class SentBytes : public TVaCommOnPty, public ::testing::WithParamInterface<FlowCase> {};

// A pseudo terminal has no modem lines, so holding DTR/RTS inactive (or active) fails
// on it; the port must open all the same and pass every byte value unchanged.
TEST_P(SentBytes, ArriveByteForByteInOrder) {
  const int probe = ::open(peer_.Path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
  ASSERT_GE(probe, 0);
  int dtr = TIOCM_DTR;
  EXPECT_EQ(::ioctl(probe, TIOCMBIC, &dtr), -1) << "premise: this pty has no DTR line";
  ::close(probe);

  OpenWith(GetParam().flow);
  const QByteArray frames[] = {
      Bytes({0x01, 0x03, 0x0C, 0x00}),
      Bytes({0x00, 0x11, 0x13, 0x0D, 0x0A, 0xFF, 0x1B, 0x7F}),
      EveryByteValue(),
      Bytes({0x01, 0x1F, 0x20, 0x00}),
  };
  QByteArray expected;
  for (const QByteArray& frame : frames) {
    EXPECT_EQ(Write(comm_, frame), frame.size());
    expected += frame;
  }
  EXPECT_EQ(peer_.ReadExactly(static_cast<int>(expected.size()), kArrival).toHex(' '),
            expected.toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(FlowControls, SentBytes,
                         ::testing::Values(FlowCase{"none", kNoFlow}, FlowCase{"dtr_rts", kDtrRts},
                                           FlowCase{"xon_xoff", kXonXoff}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TVaCommOnPty, ClosedPortWritesAndReadsNothing) {
  const QByteArray frame = Bytes({0x01, 0x03, 0x0C, 0x00});
  std::uint8_t ch = 0;
  EXPECT_EQ(Write(comm_, frame), 0);
  EXPECT_FALSE(comm_.ReadChar(ch));

  OpenWith();
  peer_.Write("unread");
  ASSERT_TRUE(QTest::qWaitFor([&] { return comm_.ReadChar(ch); }, kArrivalMs));
  comm_.Close();
  EXPECT_FALSE(comm_.Active());
  EXPECT_EQ(Write(comm_, frame), 0);
  EXPECT_FALSE(comm_.ReadChar(ch)) << "bytes of a closed session must not be served";
}

// --- Bytes in ----------------------------------------------------------------------

struct ArrivalCase {
  const char* name;
  std::vector<int> chunk_sizes;  // the device writes the stream in these pieces
};

class ReceivedBytes : public TVaCommOnPty, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(ReceivedBytes, ComeThroughOnRxCharWithCountsAddingUp) {
  OpenWith();
  RxRecorder rx(comm_);
  const QByteArray stream = EveryByteValue();
  qsizetype sent = 0;
  for (int size : GetParam().chunk_sizes) {
    peer_.Write(stream.mid(sent, size));
    sent += size;
    QTest::qWait(5);  // let some pieces arrive as events of their own
  }
  ASSERT_EQ(sent, stream.size());

  ASSERT_TRUE(QTest::qWaitFor([&] { return rx.bytes.size() >= stream.size(); }, kArrivalMs));
  EXPECT_EQ(rx.bytes.toHex(' '), stream.toHex(' '));
  EXPECT_EQ(std::accumulate(rx.counts.begin(), rx.counts.end(), 0), stream.size());
  for (int count : rx.counts) EXPECT_GE(count, 1);
  EXPECT_EQ(rx.failed_reads, 0);
  EXPECT_FALSE(rx.foreign_sender);
}

INSTANTIATE_TEST_SUITE_P(Chunkings, ReceivedBytes,
                         ::testing::Values(ArrivalCase{"one_write", {256}},
                                           ArrivalCase{"uneven", {3, 100, 1, 152}},
                                           ArrivalCase{"many_small", std::vector<int>(32, 8)}),
                         [](const auto& info) { return std::string(info.param.name); });

struct InputFlowCase {
  const char* name;
  serial::FlowControl flow;
  QByteArray expected;
};

class InputFlowControl : public TVaCommOnPty,
                         public ::testing::WithParamInterface<InputFlowCase> {};

// XON/XOFF must be applied when chosen, and must not eat those bytes otherwise.
TEST_P(InputFlowControl, DecidesWhetherStartStopBytesAreData) {
  OpenWith(GetParam().flow);
  RxRecorder rx(comm_);
  peer_.Write(QByteArray("A") + kXoff + "B" + kXon + "C");
  ASSERT_TRUE(QTest::qWaitFor([&] { return rx.bytes.endsWith('C'); }, kArrivalMs));
  EXPECT_EQ(rx.bytes.toHex(' '), GetParam().expected.toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(
    FlowControls, InputFlowControl,
    ::testing::Values(InputFlowCase{"none", kNoFlow, QByteArray("A") + kXoff + "B" + kXon + "C"},
                      InputFlowCase{"dtr_rts", kDtrRts, QByteArray("A") + kXoff + "B" + kXon + "C"},
                      InputFlowCase{"xon_xoff", kXonXoff, QByteArray("ABC")}),
    [](const auto& info) { return std::string(info.param.name); });

// A handler that shows a modal box runs a nested event loop. Bytes arriving then must
// neither re-enter the handler nor be left waiting without an event.
TEST_F(TVaCommOnPty, BytesArrivingDuringHandlerComeInNextEvent) {
  OpenWith();
  RxRecorder rx(comm_);
  rx.inside_next_event = [&] {
    peer_.Write("late");
    QTest::qWait(200);
  };
  peer_.Write("first");
  ASSERT_TRUE(QTest::qWaitFor([&] { return rx.bytes.size() >= 9; }, kArrivalMs))
      << "got only: " << rx.bytes.toStdString();
  EXPECT_EQ(rx.bytes, QByteArray("firstlate"));
  EXPECT_EQ(rx.deepest_nesting, 1);
  EXPECT_EQ(rx.counts, (std::vector<int>{5, 4}));
}

// --- Opening -----------------------------------------------------------------------

struct MissingCase {
  const char* name;
  const char* port_name;
  const char* message;
};

class MissingDevice : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingDevice, IsReportedWithItsFullSystemName) {
  TVaComm comm;
  serial::PortSettings s;
  s.port_name = QString::fromLatin1(GetParam().port_name);
  comm.SetSettings(s);
  EXPECT_EQ(OpenFailure(comm), GetParam().message);
  EXPECT_FALSE(comm.Active());
}

INSTANTIATE_TEST_SUITE_P(
    Names, MissingDevice,
    ::testing::Values(MissingCase{"typed_path", "/dev/pts/ble-rf-no-such-pty",
                                  "Specified device not found (/dev/pts/ble-rf-no-such-pty)."},
                      MissingCase{"system_name", "ttyBleRfNoSuchPort",
                                  "Specified device not found (/dev/ttyBleRfNoSuchPort)."},
                      MissingCase{
                          "dangling_link", "/dev/serial/by-id/ble-rf-unplugged",
                          "Specified device not found (/dev/serial/by-id/ble-rf-unplugged)."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TVaCommOnPty, HeldPortCannotBeOpenedAgain) {
  OpenWith();
  TVaComm second;
  second.SetSettings(SettingsFor());
  EXPECT_EQ(OpenFailure(second), "Can't open specified device " + peer_.Path().toStdString() +
                                     " (Error 16, Device or resource busy)");
  EXPECT_FALSE(second.Active());

  const QByteArray frame = Bytes({0x01, 0x09, 0x10, 0x00});
  EXPECT_EQ(Write(comm_, frame), frame.size());
  EXPECT_EQ(peer_.ReadExactly(4, kArrival), frame) << "the holder must keep working";

  comm_.Close();
  EXPECT_EQ(OpenFailure(second), "(opened)") << "closing must release the device";
}

struct RefusedCase {
  const char* name;
  void (*change)(serial::PortSettings&);
};

class RefusedSettings : public TVaCommOnPty, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSettings, FailTheOpenAndLeaveTheDeviceFree) {
  serial::PortSettings s = SettingsFor();
  GetParam().change(s);
  comm_.SetSettings(s);
  EXPECT_EQ(OpenFailure(comm_), "Error writing dcb (22), Invalid argument");
  EXPECT_FALSE(comm_.Active());

  TVaComm other;
  other.SetSettings(SettingsFor());
  EXPECT_EQ(OpenFailure(other), "(opened)");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, RefusedSettings,
    ::testing::Values(
        RefusedCase{"user_rate_zero",
                    [](serial::PortSettings& s) { s.baudrate = serial::kBaudrateUser; }},
        RefusedCase{"four_data_bits", [](serial::PortSettings& s) { s.databits = 4; }},
        RefusedCase{"one_and_half_stop_bits_with_eight_data_bits",
                    [](serial::PortSettings& s) { s.stopbits = serial::StopBits::kOneAndHalf; }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Failures while open -----------------------------------------------------------

TEST_F(TVaCommOnPty, VanishedDeviceClosesThePortAndIsReportedOnce) {
  OpenWith();
  QSignalSpy lost(&comm_, &TVaComm::PortLost);
  peer_.Close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return lost.count() > 0; }, kArrivalMs));
  EXPECT_FALSE(comm_.Active());
  const QString reason = lost.at(0).at(0).toString();
  EXPECT_TRUE(reason.contains(peer_.Path())) << reason.toStdString();
  EXPECT_EQ(Write(comm_, Bytes({0x01, 0x03, 0x0C, 0x00})), 0);
  QTest::qWait(100);
  EXPECT_EQ(lost.count(), 1);
}

// With XON/XOFF chosen, a device that sent XOFF takes nothing more: the queue fills,
// the write that finds no room gives up after one second, and nothing queued is lost.
TEST_F(TVaCommOnPty, StoppedDeviceFillsTheQueueAndWriteGivesUpAfterOneSecond) {
  OpenWith(kXonXoff);
  peer_.Write(QByteArray(1, kXoff));
  QTest::qWait(50);

  const QByteArray frame = Bytes({0x01, 0x34, 0x20, 0x04, 0x13, 0x25, 0x00, 0x01});
  constexpr int kMoreFramesThanTheQueueHolds = 2000;
  int accepted = 0;
  std::string message;
  qint64 failing_write_ms = 0;
  QElapsedTimer clock;
  while (message.empty() && accepted < kMoreFramesThanTheQueueHolds) {
    clock.start();
    try {
      Write(comm_, frame);
      ++accepted;
    } catch (const rf::CommError& e) {
      message = e.what();
      failing_write_ms = clock.elapsed();
    }
  }
  EXPECT_EQ(message, "Output buffer is full. Please check comm status.");
  EXPECT_GE(failing_write_ms, 1000);
  EXPECT_LT(failing_write_ms, 1500);
  EXPECT_TRUE(comm_.Active());

  peer_.Write(QByteArray(1, kXon));
  const QByteArray got = peer_.ReadExactly(accepted * static_cast<int>(frame.size()), kArrival);
  EXPECT_EQ(got, frame.repeated(accepted));
}

// --- Input waiting before the open -------------------------------------------------

TEST_F(TVaCommOnPty, InputThatArrivedWhileClosedIsNotDeliveredAfterTheOpen) {
  ASSERT_NO_FATAL_FAILURE(peer_.MakeLineRaw());
  OpenWith();
  comm_.Close();
  const QByteArray late_reply = Bytes({0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x03, 0x00});
  peer_.Write(late_reply);
  QTest::qWait(50);

  OpenWith();
  RxRecorder rx(comm_);
  QTest::qWait(200);
  EXPECT_EQ(rx.bytes.toHex(' '), QByteArray()) << "stale input was delivered";
  peer_.Write("fresh");
  ASSERT_TRUE(QTest::qWaitFor([&] { return rx.bytes.size() >= 5; }, kArrivalMs));
  QTest::qWait(50);
  EXPECT_EQ(rx.bytes, QByteArray("fresh"));
}

// --- Output that never left ----------------------------------------------------------

TEST_F(TVaCommOnPty, ClosingTellsHowManyHeldBackBytesWereNotSent) {
  ASSERT_NO_FATAL_FAILURE(peer_.MakeLineRaw());  // no echo of what comes after the close
  OpenWith(kXonXoff);
  peer_.Write(QByteArray(1, kXoff));
  QTest::qWait(50);
  const QByteArray frame = Bytes({0x01, 0x34, 0x20, 0x04, 0x13, 0x25, 0x00, 0x01});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Write(comm_, frame), frame.size());
  QTest::qWait(50);  // the port tries to send them meanwhile

  QSignalSpy dropped(&comm_, &TVaComm::OutputDropped);
  comm_.Close();
  ASSERT_EQ(dropped.count(), 1);
  EXPECT_EQ(dropped.at(0).at(0).toLongLong(), 3 * frame.size());
  peer_.Write(QByteArray(1, kXon));
  EXPECT_EQ(peer_.ReadExactly(1, 300ms).toHex(' '), QByteArray()) << "dropped bytes still went out";
}

// Bytes the device takes are not dropped, not even when the port closes before
// the event loop has run to send them.
TEST_F(TVaCommOnPty, ClosingRightAfterAWriteSendsItAndReportsNothing) {
  OpenWith();
  QSignalSpy dropped(&comm_, &TVaComm::OutputDropped);
  const QByteArray frame = Bytes({0x01, 0x03, 0x0C, 0x00});
  EXPECT_EQ(Write(comm_, frame), frame.size());
  comm_.Close();
  EXPECT_EQ(peer_.ReadExactly(4, kArrival), frame);
  EXPECT_EQ(dropped.count(), 0);
}

// A write that waits for room when the device vanishes: the loss is reported once,
// by PortLost, and the bytes of the write count among those not sent.
TEST_F(TVaCommOnPty, WriteCutShortByTheDevicesLossRaisesNoErrorOfItsOwn) {
  OpenWith(kXonXoff);
  peer_.Write(QByteArray(1, kXoff));
  QTest::qWait(50);
  const QByteArray frame = Bytes({0x01, 0x34, 0x20, 0x04, 0x13, 0x25, 0x00, 0x01});
  constexpr int kFramesFillingTheQueue = 4096 / 8;
  for (int i = 0; i < kFramesFillingTheQueue; ++i) ASSERT_EQ(Write(comm_, frame), frame.size());
  QSignalSpy lost(&comm_, &TVaComm::PortLost);
  QSignalSpy dropped(&comm_, &TVaComm::OutputDropped);

  std::thread unplug([&] {
    std::this_thread::sleep_for(200ms);
    peer_.Close();
  });
  std::string error;
  int written = -1;
  try {
    written = Write(comm_, frame);
  } catch (const rf::CommError& e) {
    error = e.what();
  }
  unplug.join();
  EXPECT_EQ(error, "");
  EXPECT_EQ(written, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return lost.count() > 0; }, kArrivalMs));
  QTest::qWait(100);
  EXPECT_EQ(lost.count(), 1);
  EXPECT_FALSE(comm_.Active());
  ASSERT_EQ(dropped.count(), 1);
  EXPECT_EQ(dropped.at(0).at(0).toLongLong(), (kFramesFillingTheQueue + 1) * frame.size());
}

}  // namespace

// --- Deferred reading --------------------------------------------------------------
// While the program has no use for bytes before a later moment, the port reads them on
// a timer of its own; none is lost, reordered or kept past that timer, a synchronous
// take gets every byte the device sent, and anything that needs prompt bytes ends it.

class DeferredReading : public TVaCommOnPty {
 protected:
  void SetUp() override {
    TVaCommOnPty::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenWith());
  }

  // The port defers from the moment the first piece has been delivered, as the window
  // asks after a burst's first bytes.
  void DeliverFirstThenDefer(RxRecorder& rx, const QByteArray& first) {
    const qsizetype before = rx.bytes.size();
    rx.inside_next_event = [this] { comm_.DeferReading(); };
    peer_.Write(first);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rx.bytes.size() == before + first.size(); }, kArrivalMs));
    ASSERT_TRUE(comm_.ReadingDeferred());
  }
};

TEST_F(DeferredReading, BytesWaitForThePortsTimerThenComeInOneEventInOrder) {
  RxRecorder rx(comm_);
  ASSERT_NO_FATAL_FAILURE(DeliverFirstThenDefer(rx, "head"));
  const auto period = comm_.DeferredReadPeriod();
  QElapsedTimer since;
  since.start();
  // A board writing in small pieces, as a USB adapter hands them over.
  for (const char* piece : {"a", "bc", "def"}) {
    peer_.Write(piece);
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return rx.bytes.size() == 10; }, kArrivalMs));
  EXPECT_GE(since.elapsed(), period.count() * 3 / 4) << "delivered before the port's timer";
  EXPECT_EQ(rx.bytes, QByteArray("headabcdef"));
  EXPECT_EQ(rx.counts, (std::vector<int>{4, 6}));
  EXPECT_FALSE(comm_.ReadingDeferred()) << "the timer's delivery ends the deferral";
  EXPECT_EQ(rx.failed_reads, 0);
}

TEST_F(DeferredReading, DeliverWaitingTakesEverythingTheDeviceSentBeforeReturning) {
  RxRecorder rx(comm_);
  ASSERT_NO_FATAL_FAILURE(DeliverFirstThenDefer(rx, "head"));
  peer_.Write(EveryByteValue());
  // Handed to the line; the port has not looked at it, its timer is far off.
  std::this_thread::sleep_for(10ms);
  ASSERT_EQ(rx.bytes.size(), 4);
  comm_.DeliverWaiting();
  EXPECT_EQ(rx.bytes, QByteArray("head") + EveryByteValue());
  EXPECT_FALSE(comm_.ReadingDeferred());
  // Prompt again: the next piece comes without the port's timer.
  QElapsedTimer since;
  since.start();
  peer_.Write("next");
  ASSERT_TRUE(QTest::qWaitFor([&] { return rx.bytes.endsWith("next"); }, kArrivalMs));
  EXPECT_LT(since.elapsed(), comm_.DeferredReadPeriod().count());
}

TEST_F(DeferredReading, AWriteEndsItSoTheAnswerIsReadAsItComes) {
  RxRecorder rx(comm_);
  ASSERT_NO_FATAL_FAILURE(DeliverFirstThenDefer(rx, "head"));
  EXPECT_EQ(Write(comm_, Bytes({0x01, 0x03, 0x0C, 0x00})), 4);
  EXPECT_FALSE(comm_.ReadingDeferred());
  ASSERT_EQ(peer_.ReadExactly(4, kArrival).size(), 4);
  QElapsedTimer since;
  since.start();
  peer_.Write(Bytes({0x04, 0x0E, 0x04, 0x01, 0x03, 0x0C, 0x00}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rx.bytes.size() == 11; }, kArrivalMs));
  EXPECT_LT(since.elapsed(), comm_.DeferredReadPeriod().count());
}

TEST_F(DeferredReading, DeviceVanishingMeanwhileIsStillReportedOnce) {
  RxRecorder rx(comm_);
  ASSERT_NO_FATAL_FAILURE(DeliverFirstThenDefer(rx, "head"));
  QSignalSpy lost(&comm_, &TVaComm::PortLost);
  peer_.Write("tail");
  peer_.Close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return lost.count() > 0; }, kArrivalMs));
  EXPECT_FALSE(comm_.Active());
  QTest::qWait(100);
  EXPECT_EQ(lost.count(), 1);
}

// A flood (here a pseudo terminal, which no baud rate paces) brings more at a time than
// a deferred read may take; waiting for the port's timer would throttle it to a few KB a
// read, so it is read as it comes.
TEST_F(DeferredReading, IsRefusedWhileTheLineBringsMoreThanADeferredReadTakes) {
  RxRecorder rx(comm_);
  const QByteArray flood(3000, 'x');
  rx.inside_next_event = [this] { comm_.DeferReading(); };
  peer_.Write(flood);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rx.bytes.size() == flood.size(); }, kArrivalMs));
  ASSERT_EQ(rx.counts.size(), 1u) << "premise: the flood came in one event";
  EXPECT_FALSE(comm_.ReadingDeferred());
  // Calm again: a small piece may wait.
  ASSERT_NO_FATAL_FAILURE(DeliverFirstThenDefer(rx, "calm"));
}

// A pseudo terminal, or a USB board whose baud rate is only a number, brings bytes far
// faster than its speed: every time the program catches up, a deferred read would hold
// the writer for the whole period behind a full buffer. Once a deferred read finds more
// than the speed allows, the line is read as it comes; once it keeps to its speed again,
// reading is deferred again.
TEST_F(DeferredReading, ALineOutrunningItsSpeedIsReadAsItComesUntilItKeepsToIt) {
  QByteArray got;
  qsizetype wanted = 0;
  int deferrals = 0;
  QEventLoop loop;
  QObject::connect(&comm_, &TVaComm::OnRxChar, &comm_, [&](QObject*, int count) {
    QByteArray piece(count, 0);
    piece.resize(comm_.ReadBuf(reinterpret_cast<std::uint8_t*>(piece.data()), count));
    got += piece;
    if (got.size() >= wanted) loop.quit();
    // As the window asks while a burst is open.
    comm_.DeferReading();
    if (comm_.ReadingDeferred()) ++deferrals;
  });
  // Read by the event loop itself, as the window reads: no poll between looks.
  auto receive = [&](qsizetype bytes) {
    wanted = bytes;
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    if (got.size() < wanted) loop.exec();
    return got.size() >= wanted;
  };
  QByteArray flood(1 << 19, 0);
  for (qsizetype i = 0; i < flood.size(); ++i) flood[i] = static_cast<char>(i % 251);
  // A board at about a hundred times its speed, handed over by its USB side each
  // millisecond: the program catches up between pieces, and each catch-up asks to defer,
  // as the window does. (A writer with no pause at all keeps every read large, so it
  // never asks: it cannot show a flood held back by the timer.)
  std::thread writer([&] {
    constexpr qsizetype kPiece = 1024;
    for (qsizetype at = 0; at < flood.size(); at += kPiece) {
      peer_.Write(flood.mid(at, kPiece));
      std::this_thread::sleep_for(1ms);
    }
  });
  const bool whole = receive(flood.size());
  writer.join();
  ASSERT_TRUE(whole) << got.size() << " of " << flood.size();
  EXPECT_TRUE(got == flood) << "every byte once, in order";
  EXPECT_TRUE(comm_.LineOutrunsItsSpeed());
  // The first catch-up may wait for the timer; that one read tells the line for what it is.
  EXPECT_LE(deferrals, 2) << "deferred again while the line outran its speed";

  // The board keeps to 115200 baud now: 40 bytes every 10 ms, 4 KB a second.
  deferrals = 0;
  got.clear();
  std::thread steady([&] {
    for (int i = 0; i < 60; ++i) {
      peer_.Write(flood.mid(i * 40, 40));
      std::this_thread::sleep_for(10ms);
    }
  });
  const bool calm = receive(60 * 40);
  steady.join();
  ASSERT_TRUE(calm);
  EXPECT_TRUE(got == flood.left(60 * 40));
  EXPECT_FALSE(comm_.LineOutrunsItsSpeed());
  EXPECT_GT(deferrals, 0) << "a line keeping to its speed is read on the timer again";
}

// However fast the line, deferred bytes never fill the line discipline's 4 KB buffer,
// where a device would be throttled or overrun; on a slow line they wait no longer
// than the cap.
struct LineCase {
  const char* name;
  qint32 baud;
};

class DeferredPeriod : public TVaCommOnPty, public ::testing::WithParamInterface<LineCase> {};

TEST_P(DeferredPeriod, KeepsTheSystemsBufferHalfEmpty) {
  constexpr qint64 kLineDisciplineBuffer = 4096;
  constexpr qint64 kBitsPerByte8N1 = 10;
  serial::PortSettings s = SettingsFor();
  s.baudrate = GetParam().baud;
  comm_.SetSettings(s);
  comm_.Open();
  ASSERT_TRUE(comm_.Active());
  const qint64 period_ms = comm_.DeferredReadPeriod().count();
  const qint64 bytes_meanwhile = GetParam().baud / kBitsPerByte8N1 * period_ms / 1000;
  EXPECT_LE(bytes_meanwhile, kLineDisciplineBuffer / 2);
  EXPECT_GE(period_ms, 5);
  EXPECT_LE(period_ms, 100);
}

INSTANTIATE_TEST_SUITE_P(Speeds, DeferredPeriod,
                         ::testing::Values(LineCase{"b9600", 9600}, LineCase{"b115200", 115200},
                                           LineCase{"b921600", 921600},
                                           LineCase{"b3000000", 3000000}),
                         [](const auto& info) { return std::string(info.param.name); });
