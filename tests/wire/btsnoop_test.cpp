#include "wire/btsnoop.h"

#include <gtest/gtest.h>

namespace wire {
namespace {

using std::chrono::microseconds;

TEST(Btsnoop, FileHeader) {
  const Bytes expected{
      'b',  't',  's',  'n',  'o', 'o', 'p', 0x00,  // identification pattern
      0x00, 0x00, 0x00, 0x01,                       // version 1
      0x00, 0x00, 0x03, 0xEA,                       // datalink 1002: HCI UART (H4)
  };
  EXPECT_EQ(BtsnoopFileHeader(), expected);
}

TEST(Btsnoop, EpochOffsetIsTheOneReadersUse) {
  // Microseconds from 0000-01-01 to 1970-01-01 on the btsnoop scale.
  EXPECT_EQ(kBtsnoopUnixEpoch, 62168256000000000ULL);
}

TEST(Btsnoop, RecordsForASentCommandAndAReceivedEvent) {
  const Bytes reset{0x01, 0x03, 0x0C, 0x00};
  const Bytes complete{0x04, 0x0E, 0x04, 0x01, 0x03, 0x0C, 0x00};
  // 2021-01-01 00:00:00.000001 UTC = 1609459200 s + 1 us since 1970.
  const microseconds t{1609459200000001LL};
  // 62168256000000000 + 1609459200000001 = 63777715200000001 = 0x00E2 957E 7B15 0001
  const Bytes sent{
      0x00, 0x00, 0x00, 0x04,                          // original length
      0x00, 0x00, 0x00, 0x04,                          // included length
      0x00, 0x00, 0x00, 0x02,                          // flags: sent, command
      0x00, 0x00, 0x00, 0x00,                          // cumulative drops
      0x00, 0xE2, 0x95, 0x7E, 0x7B, 0x15, 0x00, 0x01,  // timestamp
      0x01, 0x03, 0x0C, 0x00,                          // the packet
  };
  EXPECT_EQ(BtsnoopRecord(Direction::Sent, reset, t), sent);

  const Bytes received{
      0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x07,  // lengths
      0x00, 0x00, 0x00, 0x03,                          // flags: received, event
      0x00, 0x00, 0x00, 0x00,                          // drops
      0x00, 0xDC, 0xDD, 0xB3, 0x0F, 0x2F, 0x80, 0x00,  // 1970-01-01 00:00:00
      0x04, 0x0E, 0x04, 0x01, 0x03, 0x0C, 0x00,
  };
  EXPECT_EQ(BtsnoopRecord(Direction::Received, complete, microseconds{0}), received);
}

// Flags: bit 0 set for controller to host, bit 1 set for commands and
// events and clear for ACL, SCO and ISO data.
TEST(Btsnoop, FlagsFollowDirectionAndPacketType) {
  const struct {
    Bytes packet;
    std::uint8_t sent_flags;
    std::uint8_t received_flags;
  } cases[] = {
      {{0x01, 0x03, 0x0C, 0x00}, 0x02, 0x03},       {{0x02, 0x01, 0x20, 0x00, 0x00}, 0x00, 0x01},
      {{0x03, 0x01, 0x00, 0x00}, 0x00, 0x01},       {{0x04, 0x10, 0x01, 0x00}, 0x02, 0x03},
      {{0x05, 0x01, 0x20, 0x00, 0x00}, 0x00, 0x01},
  };
  for (const auto& c : cases) {
    const Bytes sent = BtsnoopRecord(Direction::Sent, c.packet, microseconds{0});
    const Bytes received = BtsnoopRecord(Direction::Received, c.packet, microseconds{0});
    EXPECT_EQ(Bytes(sent.begin() + 8, sent.begin() + 12), (Bytes{0x00, 0x00, 0x00, c.sent_flags}))
        << int{c.packet[0]};
    EXPECT_EQ(Bytes(received.begin() + 8, received.begin() + 12),
              (Bytes{0x00, 0x00, 0x00, c.received_flags}))
        << int{c.packet[0]};
  }
}

}  // namespace
}  // namespace wire
