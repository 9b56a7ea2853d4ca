#pragma once
// btsnoop capture format, as Wireshark and the BlueZ tools read it: a
// 16-byte file header, then one record per packet; every number big-endian.
// These functions only build and read bytes; the caller does the file's I/O.
// A record says its own length, so a file cut anywhere (a process killed
// while writing) still reads back whole up to its last complete record.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "wire/bytes.h"

namespace wire {

inline constexpr std::array<std::uint8_t, 8> kBtsnoopMagic{'b', 't', 's', 'n', 'o', 'o', 'p', 0};
inline constexpr std::uint32_t kBtsnoopVersion = 1;
inline constexpr std::uint32_t kBtsnoopDatalinkH4 = 1002;  // HCI UART: packets keep their indicator
inline constexpr std::size_t kBtsnoopHeaderSize = 16;
inline constexpr std::size_t kBtsnoopRecordHeaderSize = 24;

// Record timestamps count microseconds from midnight, 1 January of year 0;
// this is where 1970-01-01 00:00 UTC falls on that scale.
inline constexpr std::uint64_t kBtsnoopUnixEpoch = 0x00dcddb30f2f8000ULL;

// Packet flags: bit 0 is the direction, bit 1 tells commands and events
// from data packets.
inline constexpr std::uint32_t kBtsnoopFlagReceived = 1U << 0;
inline constexpr std::uint32_t kBtsnoopFlagCommandOrEvent = 1U << 1;

enum class Direction { Sent, Received };  // host to controller, controller to host

Bytes BtsnoopFileHeader();

// One record for one H4 packet (indicator first), stamped with the time
// since 1970-01-01 UTC. The command/event flag follows the indicator.
Bytes BtsnoopRecord(Direction direction, ByteView packet,
                    std::chrono::microseconds since_unix_epoch);
// The same record added to the end of `out`, for a writer that gathers many.
void AppendBtsnoopRecord(Bytes& out, Direction direction, ByteView packet,
                         std::chrono::microseconds since_unix_epoch);

struct BtsnoopPacket {
  Direction direction;
  Bytes packet;
  std::chrono::microseconds since_unix_epoch;
  friend bool operator==(const BtsnoopPacket&, const BtsnoopPacket&) = default;
};

struct BtsnoopContents {
  bool header_ok = false;  // our magic, version and H4 datalink
  std::vector<BtsnoopPacket> packets;
  std::size_t whole_bytes = 0;  // header and whole records; the rest is a cut tail
};

// The whole records of a btsnoop file with the H4 datalink; a record cut
// short at the end is left out. Nothing is read past a header that is not ours.
BtsnoopContents ReadBtsnoop(ByteView file);

}  // namespace wire
