// TVaComm against the simulated controller: the test frames of the tool reach it byte
// for byte and its replies come back through OnRxChar.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <numeric>

#include "serial/tvacomm.h"
#include "rx_recorder.h"
#include "sim_process.h"

namespace {

using app::test::RxRecorder;
using app::test::SimProcess;

constexpr int kReplyMs = 2000;
constexpr int kEventHeaderSize = 3;  // indicator, event code, parameter length
constexpr int kTestEndPackets = 1234;
constexpr int kFloodBytes = 200000;
constexpr int kFloodMs = 10000;
constexpr int kFloodModulus = 251;  // the simulator's flood byte i is i mod 251

QByteArray Hex(const char* text) {
  return QByteArray::fromHex(text);
}

struct Exchange {
  const char* name;
  QByteArray frame;
  QByteArray reply_start;  // Command Complete: 04 0E len, 01 credit, opcode, status 00
  int reply_size;
};

const Exchange kExchanges[] = {
    {"reset", Hex("01030C00"), Hex("040E0401030C00"), 7},
    {"read_bd_addr", Hex("01091000"), Hex("040E0A01091000"), 13},
    {"rx_test_v1", Hex("011D200113"), Hex("040E04011D2000"), 7},
    {"tx_test_v1", Hex("011E2003132500"), Hex("040E04011E2000"), 7},
    {"rx_test_v2", Hex("01332003130100"), Hex("040E0401332000"), 7},
    {"tx_test_v2", Hex("0134200413250001"), Hex("040E0401342000"), 7},
    // 1234 packets received, little-endian
    {"test_end", Hex("011F2000"), Hex("040E06011F2000D204"), 9},
};

class SimLink : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_FALSE(sim_.Path().isEmpty());
    serial::PortSettings s;
    s.port_name = sim_.Path();
    comm_.SetSettings(s);
    comm_.Open();
    ASSERT_TRUE(comm_.Active());
  }

  int Write(const QByteArray& frame) {
    return comm_.WriteBuf(reinterpret_cast<const std::uint8_t*>(frame.constData()),
                          static_cast<int>(frame.size()));
  }

  QByteArray Recorded() {
    QFile file(record_);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir dir_;
  QString record_ = dir_.filePath(QStringLiteral("received.bin"));
  SimProcess sim_{{QStringLiteral("--packets"), QString::number(kTestEndPackets),
                   QStringLiteral("--record"), record_}};
  TVaComm comm_;  // declared last: closed before the simulator goes
};

TEST_F(SimLink, EachFrameArrivesAndItsReplyComesBack) {
  RxRecorder rx(comm_);
  QByteArray sent;
  for (const Exchange& e : kExchanges) {
    SCOPED_TRACE(e.name);
    rx.bytes.clear();
    ASSERT_EQ(Write(e.frame), e.frame.size());
    sent += e.frame;
    ASSERT_TRUE(QTest::qWaitFor([&] { return rx.bytes.size() >= e.reply_size; }, kReplyMs))
        << "reply so far: " << rx.bytes.toHex(' ').toStdString();
    EXPECT_EQ(rx.bytes.left(e.reply_start.size()).toHex(' '), e.reply_start.toHex(' '));
    EXPECT_EQ(rx.bytes.size(), kEventHeaderSize + static_cast<quint8>(rx.bytes.at(2)));
  }
  EXPECT_EQ(rx.failed_reads, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Recorded().size() >= sent.size(); }, kReplyMs));
  EXPECT_EQ(Recorded().toHex(' '), sent.toHex(' '));
}

TEST_F(SimLink, FramesWrittenBackToBackAreAllAnswered) {
  RxRecorder rx(comm_);
  QByteArray sent;
  int reply_bytes = 0;
  for (const Exchange& e : kExchanges) {
    ASSERT_EQ(Write(e.frame), e.frame.size());
    sent += e.frame;
    reply_bytes += e.reply_size;
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return rx.bytes.size() >= reply_bytes; }, kReplyMs))
      << "replies so far: " << rx.bytes.toHex(' ').toStdString();
  EXPECT_EQ(rx.bytes.size(), reply_bytes);
  qsizetype at = 0;
  for (const Exchange& e : kExchanges) {
    EXPECT_EQ(rx.bytes.mid(at, e.reply_start.size()).toHex(' '), e.reply_start.toHex(' '))
        << e.name;
    at += e.reply_size;
  }
  EXPECT_EQ(Recorded().toHex(' '), sent.toHex(' '));
}

TEST_F(SimLink, SimulatorExitingIsReportedAsLostDevice) {
  QSignalSpy lost(&comm_, &TVaComm::PortLost);
  sim_.Stop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return lost.count() > 0; }, kReplyMs));
  EXPECT_FALSE(comm_.Active());
  EXPECT_EQ(lost.count(), 1);
}

// A long stream, then the device goes: every byte arrives in order, the counts add up,
// and the loss is reported only after the last byte was handed over.
TEST(SimFlood, LongStreamArrivesCompleteBeforeTheLoss) {
  SimProcess sim({QStringLiteral("--flood"), QString::number(kFloodBytes),
                  QStringLiteral("--exit-after-flood")});
  ASSERT_FALSE(sim.Path().isEmpty());
  TVaComm comm;
  serial::PortSettings s;
  s.port_name = sim.Path();
  comm.SetSettings(s);
  comm.Open();
  RxRecorder rx(comm);
  qsizetype received_at_loss = -1;
  QObject::connect(&comm, &TVaComm::PortLost, [&] { received_at_loss = rx.bytes.size(); });

  const QByteArray trigger(1, '\0');  // not an HCI packet indicator: answered by the flood only
  ASSERT_EQ(comm.WriteBuf(reinterpret_cast<const std::uint8_t*>(trigger.constData()), 1), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return received_at_loss >= 0; }, kFloodMs))
      << "received " << rx.bytes.size() << " bytes, no loss reported";

  EXPECT_EQ(received_at_loss, kFloodBytes);
  EXPECT_EQ(std::accumulate(rx.counts.begin(), rx.counts.end(), qsizetype{0}), kFloodBytes);
  qsizetype first_wrong = -1;
  for (qsizetype i = 0; i < rx.bytes.size() && first_wrong < 0; ++i) {
    if (static_cast<quint8>(rx.bytes.at(i)) != i % kFloodModulus) first_wrong = i;
  }
  EXPECT_EQ(first_wrong, -1);
  EXPECT_FALSE(comm.Active());
}

}  // namespace
