// The serial link against a device side on a pseudo terminal that answers in pieces and
// late: a reply is its command's once whole, and a late one stays with its own command.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "sweep/serial_link.h"
#include "tests/integration/pty_peer.h"

namespace sweep {
namespace {

using namespace std::chrono_literals;

const wire::Bytes kReset = {0x01, 0x03, 0x0C, 0x00};
const wire::Bytes kTestEnd = {0x01, 0x1F, 0x20, 0x00};
constexpr std::uint16_t kResetOpcode = 0x0C03;
constexpr std::uint16_t kTestEndOpcode = 0x201F;
constexpr Millis kTimeout{300};

QByteArray TestEndReply(std::uint16_t packets) {
  const char bytes[] = {0x04,
                        0x0E,
                        0x06,
                        0x01,
                        0x1F,
                        0x20,
                        0x00,
                        static_cast<char>(packets & 0xFF),
                        static_cast<char>(packets >> 8)};
  return QByteArray(bytes, sizeof bytes);
}

std::uint16_t Count(const wire::CommandReply& reply) {
  return wire::ReadLe16(reply.return_parameters, 0);
}

// Writes `bytes` at `at` past its start, from a thread of its own, as a device does while
// the link waits in its event loop.
class DeviceScript {
 public:
  struct Write {
    std::chrono::milliseconds at;
    QByteArray bytes;
  };
  DeviceScript(app::test::PtyPeer& peer, std::vector<Write> writes)
      : thread_([&peer, writes = std::move(writes)] {
          const auto start = std::chrono::steady_clock::now();
          for (const Write& w : writes) {
            std::this_thread::sleep_until(start + w.at);
            peer.Write(w.bytes);
          }
        }) {}
  ~DeviceScript() { thread_.join(); }
  DeviceScript(const DeviceScript&) = delete;
  DeviceScript& operator=(const DeviceScript&) = delete;

 private:
  std::thread thread_;
};

class SerialLinkOnPty : public testing::Test {
 protected:
  void SetUp() override {
    // The port's events need an application; it lives as long as the process.
    if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc_, argv_);
    ASSERT_TRUE(peer_.IsOpen());
    peer_.MakeLineRaw();
    comm_ = std::make_unique<TVaComm>();
    serial::PortSettings settings = comm_->Settings();
    settings.port_name = peer_.Path();
    comm_->SetSettings(settings);
    ASSERT_NO_THROW(comm_->Open());
  }

  static inline int argc_ = 1;
  static inline char name_[] = "sweep_pty_tests";
  static inline char* argv_[] = {name_, nullptr};
  app::test::PtyPeer peer_;
  std::unique_ptr<TVaComm> comm_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The reply comes in two pieces 60 ms apart: it is the command's, and it was complete only
// with the second piece.
TEST_F(SerialLinkOnPty, AReplyInPiecesIsTheCommandsWhenWhole) {
  SerialLink link(*comm_, start_, kTimeout, nullptr, nullptr);
  const DeviceScript device(
      peer_, {{30ms, QByteArray("\x04\x0E\x04", 3)}, {90ms, QByteArray("\x01\x03\x0C\x00", 4)}});
  const Exchange exchange = link.Transact(kReset, kResetOpcode, OnStop::kAbandon);
  ASSERT_TRUE(exchange.reply.has_value());
  EXPECT_EQ(exchange.reply->opcode, kResetOpcode);
  EXPECT_EQ(exchange.reply->status, 0x00);
  EXPECT_GE(exchange.answered_at - exchange.sent_at, Micros(60'000));
  EXPECT_EQ(exchange.received.size(), 1U);
  EXPECT_EQ(link.Unanswered(), 0U);
}

// LE Test End times out; its reply (1900) comes while the next LE Test End waits, and then
// that one's own (3900). Each goes to its own command.
TEST_F(SerialLinkOnPty, ALateReplyGoesToItsOwnCommandNotTheNextOne) {
  SerialLink link(*comm_, start_, kTimeout, nullptr, nullptr);
  const DeviceScript device(peer_, {{450ms, TestEndReply(1900)}, {500ms, TestEndReply(3900)}});
  const Exchange first = link.Transact(kTestEnd, kTestEndOpcode, OnStop::kAbandon);
  EXPECT_FALSE(first.reply.has_value());
  EXPECT_EQ(link.Unanswered(), 1U);
  const Exchange second = link.Transact(kTestEnd, kTestEndOpcode, OnStop::kAbandon);
  ASSERT_TRUE(second.reply.has_value());
  EXPECT_EQ(Count(*second.reply), 3900);
  ASSERT_EQ(second.late.size(), 1U);
  EXPECT_EQ(second.late[0].command, first.command);
  EXPECT_EQ(Count(second.late[0].reply), 1900);
  EXPECT_EQ(link.Unanswered(), 0U);
}

// After a timeout the link waits out what is owed; a Reset's reply shows that nothing older
// will come, so the older command is given up.
TEST_F(SerialLinkOnPty, WaitsOutLateRepliesAndGivesUpOnThoseAResetOvertook) {
  SerialLink link(*comm_, start_, kTimeout, nullptr, nullptr);
  const DeviceScript device(
      peer_, {{400ms, TestEndReply(1900)}, {850ms, QByteArray("\x04\x0E\x04\x01\x03\x0C\x00", 7)}});
  const Exchange ended = link.Transact(kTestEnd, kTestEndOpcode, OnStop::kAbandon);
  ASSERT_FALSE(ended.reply.has_value());
  const std::vector<LateReply> late = link.AwaitLateReplies(kTimeout);
  ASSERT_EQ(late.size(), 1U);
  EXPECT_EQ(late[0].command, ended.command);
  EXPECT_EQ(Count(late[0].reply), 1900);
  // A second LE Test End is never answered; the Reset behind it is.
  const Exchange silent = link.Transact(kTestEnd, kTestEndOpcode, OnStop::kAbandon);
  EXPECT_FALSE(silent.reply.has_value());
  const Exchange reset = link.Transact(kReset, kResetOpcode, OnStop::kAbandon);
  ASSERT_TRUE(reset.reply.has_value()) << "the Reset reply at 850 ms";
  EXPECT_EQ(link.Unanswered(), 0U);
}

}  // namespace
}  // namespace sweep
