// However a client's writes are cut into reads, the device must answer the same.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "ble_sim/h4_stream_parser.h"
#include "ble_sim/sim_controller.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A session as a client might send it, noise and a corrupted vendor packet included.
const Bytes kRecordedStream = {
    0x01, 0x03, 0x0C, 0x00,                          // Reset
    0x00,                                            // stray byte
    0x01, 0x34, 0x20, 0x04, 0x13, 0x25, 0x00, 0x02,  // LE Transmitter Test v2
    0xCD, 0x47, 0x30, 0x44,                          // detection probe
    0xCE, 0x13, 0x00, 0xE1,                          // carrier on channel 19
    0xCF, 0x13, 0x00, 0x00,                          // single tone, bad checksum
    0x01, 0x1D, 0x20, 0x00,                          // LE Receiver Test v1 missing its parameter
    0x01, 0x1F, 0x20, 0x00,                          // LE Test End
    0x01, 0x09, 0x10, 0x00,                          // Read BD_ADDR
};

const Bytes kExpectedReplies = {
    0x04, 0x0E, 0x04, 0x01, 0x03, 0x0C, 0x00,              // Reset: success
    0x04, 0x0E, 0x04, 0x01, 0x34, 0x20, 0x00,              // Transmitter Test: success
    0x47, 0x30,                                            // device identifier
    0xAB, 0x28,                                            // 2440 MHz
    0x04, 0x0E, 0x04, 0x01, 0x1D, 0x20, 0x12,              // Receiver Test: invalid parameters
    0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x02, 0x01,  // Test End: 0x0102 packets
    0x04, 0x0E, 0x0A, 0x01, 0x09, 0x10, 0x00,              // Read BD_ADDR: success,
    0x01, 0x30, 0x47, 0xDC, 0x1B, 0x00,                    //   00:1B:DC:47:30:01 LSB first
};

struct Outcome {
  Bytes replies;
  std::uint64_t stray_bytes = 0;
  std::uint64_t rejected_vendor_packets = 0;
  bool operator==(const Outcome&) const = default;
};

// Plays the stream into a fresh device as one read per piece, pieces ending at the cuts.
Outcome Play(std::span<const std::size_t> cuts) {
  H4StreamParser parser;
  SimController controller(ControllerConfig{.packets_received = 0x0102, .carrier_mode = true});
  Outcome outcome;
  std::size_t start = 0;
  auto read_piece = [&](std::size_t end) {
    const std::span<const std::uint8_t> piece(kRecordedStream.data() + start, end - start);
    for (const Packet& packet : parser.Feed(piece)) {
      const Bytes reply = controller.Reply(packet);
      outcome.replies.insert(outcome.replies.end(), reply.begin(), reply.end());
    }
    start = end;
  };
  for (std::size_t cut : cuts) read_piece(cut);
  read_piece(kRecordedStream.size());
  outcome.stray_bytes = parser.StrayBytes();
  outcome.rejected_vendor_packets = parser.RejectedVendorPackets();
  return outcome;
}

TEST(RecordedStream, RepliesDoNotDependOnHowReadsAreCut) {
  const Outcome expected{kExpectedReplies, 1, 1};
  ASSERT_EQ(Play({}), expected) << "stream in one read";

  const std::size_t size = kRecordedStream.size();
  for (std::size_t first = 0; first <= size; ++first) {
    for (std::size_t second = first; second <= size; ++second) {
      const std::size_t cuts[] = {first, second};
      ASSERT_EQ(Play(cuts), expected) << "reads cut at " << first << " and " << second;
    }
  }

  std::vector<std::size_t> every_byte(size);
  for (std::size_t i = 0; i < size; ++i) every_byte[i] = i;
  EXPECT_EQ(Play(every_byte), expected) << "one byte per read";
}

}  // namespace
}  // namespace sim
