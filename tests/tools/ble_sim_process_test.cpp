// The real binary on a real pty: what a client of the port sees.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "raw_port.h"
#include "sim_process.h"

namespace sim::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kReplyTimeout = 2000ms;
constexpr auto kQuietPeriod = 100ms;
// Long enough for the second half of a command to arrive in a read of its own.
constexpr auto kGapBetweenWrites = 50ms;
constexpr std::size_t kFloodBytes = 50'000;
constexpr std::size_t kFloodCut = 3'000;
constexpr std::uint64_t kFloodModulus = 251;

const Bytes kReset = {0x01, 0x03, 0x0C, 0x00};
const Bytes kResetReply = {0x04, 0x0E, 0x04, 0x01, 0x03, 0x0C, 0x00};

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Index of the first byte that breaks byte i == i mod 251, or the size if none does.
std::size_t FirstFloodMismatch(const Bytes& received) {
  for (std::size_t i = 0; i < received.size(); ++i) {
    if (received[i] != i % kFloodModulus) return i;
  }
  return received.size();
}

bool ExitedCleanly(std::optional<int> status) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

class BleSimProcess : public testing::Test {
 protected:
  void Start(std::vector<std::string> args,
             RawPort::Settings settings = RawPort::Settings::kMakeRaw) {
    // A test that dies must not leave the device running for an hour.
    args.insert(args.end(), {"--lifetime-s", "20"});
    sim_.emplace(args);
    ASSERT_FALSE(sim_->PortPath().empty()) << "no port path on the first line of stdout";
    port_.emplace(sim_->PortPath(), settings);
    ASSERT_TRUE(port_->IsOpen()) << "cannot open " << sim_->PortPath();
  }

  void TearDown() override {
    port_.reset();
    sim_.reset();  // kills it if still running
    std::remove(record_path_.c_str());
  }

  const std::string record_path_ =
      testing::TempDir() + "ble_sim_record_" + std::to_string(::getpid()) + ".bin";
  std::optional<SimProcess> sim_;
  std::optional<RawPort> port_;
};

TEST_F(BleSimProcess, AnswersJoinedAndSplitCommands) {
  ASSERT_NO_FATAL_FAILURE(Start({"--packets", "4660", "--record", record_path_}));
  const Bytes test_end = {0x01, 0x1F, 0x20, 0x00};
  const Bytes test_end_reply = {0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x34, 0x12};
  const Bytes transmitter_head = {0x01, 0x1E};
  const Bytes transmitter_tail = {0x20, 0x03, 0x13, 0x25, 0x00};
  const Bytes transmitter_reply = {0x04, 0x0E, 0x04, 0x01, 0x1E, 0x20, 0x00};

  ASSERT_TRUE(port_->Write(Join({kReset, test_end})));
  EXPECT_EQ(port_->Read(kResetReply.size() + test_end_reply.size(), kReplyTimeout),
            Join({kResetReply, test_end_reply}));

  ASSERT_TRUE(port_->Write(transmitter_head));
  std::this_thread::sleep_for(kGapBetweenWrites);
  ASSERT_TRUE(port_->Write(transmitter_tail));
  EXPECT_EQ(port_->Read(transmitter_reply.size(), kReplyTimeout), transmitter_reply);
  EXPECT_EQ(port_->Read(1, kQuietPeriod), Bytes{}) << "nothing more was asked for";

  // The record is written before the reply goes out, so it is complete by now.
  EXPECT_EQ(ReadFile(record_path_), Join({kReset, test_end, transmitter_head, transmitter_tail}));
}

// A late reply holds back the ones behind it, as a controller answers in order; the command
// behind it is taken in at once all the same (a receiver listens from then on).
TEST_F(BleSimProcess, ALateReplyComesLateAndTheOnesBehindItAfterIt) {
  ASSERT_NO_FATAL_FAILURE(Start({"--late-nth", "1:300", "--rx-interval-us", "1000"}));
  const Bytes receiver = {0x01, 0x1D, 0x20, 0x01, 0x13};
  const Bytes receiver_reply = {0x04, 0x0E, 0x04, 0x01, 0x1D, 0x20, 0x00};
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_TRUE(port_->Write(receiver));
  std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(port_->Write(kReset));
  EXPECT_EQ(port_->Read(1, 150ms), Bytes{}) << "nothing before the late reply is due";
  EXPECT_EQ(port_->Read(receiver_reply.size() + kResetReply.size(), kReplyTimeout),
            Join({receiver_reply, kResetReply}));
  EXPECT_GE(std::chrono::steady_clock::now() - sent, 300ms);
}

// The client leaves the port as the device set it up: no byte may be translated, swallowed
// or echoed in either direction.
TEST_F(BleSimProcess, LeavesEveryByteValueUnchanged) {
  ASSERT_NO_FATAL_FAILURE(Start({"--bdaddr", "7F:13:11:0D:0A:03", "--record", record_path_},
                                RawPort::Settings::kAsFound));
  // An unknown command whose 255 parameters are the values 0x01..0xFF, then one with 0x00.
  Bytes all_values = {0x01, 0x01, 0xFC, 0xFF};
  for (unsigned value = 0x01; value <= 0xFF; ++value)
    all_values.push_back(static_cast<std::uint8_t>(value));
  const Bytes with_zero = {0x01, 0x1D, 0x20, 0x01, 0x00};
  const Bytes read_bd_addr = {0x01, 0x09, 0x10, 0x00};
  const Bytes expected_replies = {
      0x04, 0x0E, 0x04, 0x01, 0x01, 0xFC, 0x01,                                      // unknown
      0x04, 0x0E, 0x04, 0x01, 0x1D, 0x20, 0x00,                                      // RX test
      0x04, 0x0E, 0x0A, 0x01, 0x09, 0x10, 0x00, 0x03, 0x0A, 0x0D, 0x11, 0x13, 0x7F,  // address
  };

  ASSERT_TRUE(port_->Write(Join({all_values, with_zero, read_bd_addr})));
  EXPECT_EQ(port_->Read(expected_replies.size(), kReplyTimeout), expected_replies);
  EXPECT_EQ(port_->Read(1, kQuietPeriod), Bytes{});
  EXPECT_EQ(ReadFile(record_path_), Join({all_values, with_zero, read_bd_addr}));
}

TEST_F(BleSimProcess, ExitsCleanlyOnSigterm) {
  ASSERT_NO_FATAL_FAILURE(Start({}));
  sim_->Signal(SIGTERM);
  EXPECT_TRUE(ExitedCleanly(sim_->WaitForExit(kReplyTimeout)));
}

TEST_F(BleSimProcess, FloodArrivesWholeAndInOrder) {
  ASSERT_NO_FATAL_FAILURE(Start({"--flood", std::to_string(kFloodBytes)}));
  ASSERT_TRUE(port_->Write(kReset));  // any first byte starts it; this command gets no reply

  const Bytes flood = port_->Read(kFloodBytes, kReplyTimeout);
  ASSERT_EQ(flood.size(), kFloodBytes);
  EXPECT_EQ(FirstFloodMismatch(flood), kFloodBytes);

  // Afterwards the device answers again, and nothing of the flood is left over.
  ASSERT_TRUE(port_->Write(kReset));
  EXPECT_EQ(port_->Read(kResetReply.size() + 1, kQuietPeriod + kQuietPeriod), kResetReply);
}

TEST_F(BleSimProcess, FloodThenExitDeliversEverythingBeforeHangingUp) {
  ASSERT_NO_FATAL_FAILURE(Start({"--flood", std::to_string(kFloodBytes), "--exit-after-flood"}));
  ASSERT_TRUE(port_->Write(kReset));

  const Bytes flood = port_->Read(kFloodBytes + 1, kReplyTimeout);
  EXPECT_TRUE(port_->HungUp());
  ASSERT_EQ(flood.size(), kFloodBytes);
  EXPECT_EQ(FirstFloodMismatch(flood), kFloodBytes);
  EXPECT_TRUE(ExitedCleanly(sim_->WaitForExit(kReplyTimeout)));
}

TEST_F(BleSimProcess, FloodCutHangsUpThePort) {
  ASSERT_NO_FATAL_FAILURE(Start(
      {"--flood", std::to_string(kFloodBytes), "--flood-exit-at", std::to_string(kFloodCut)}));
  ASSERT_TRUE(port_->Write(kReset));

  // What was still in flight when the device vanished may be lost, never reordered.
  const Bytes received = port_->Read(kFloodBytes, kReplyTimeout);
  EXPECT_TRUE(port_->HungUp());
  EXPECT_LE(received.size(), kFloodCut);
  EXPECT_EQ(FirstFloodMismatch(received), received.size());
  EXPECT_TRUE(ExitedCleanly(sim_->WaitForExit(kReplyTimeout)));
}

}  // namespace
}  // namespace sim::test
