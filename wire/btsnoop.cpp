#include "wire/btsnoop.h"

#include <algorithm>

#include "wire/packet_indicator.h"

namespace wire {

namespace {

constexpr std::size_t kFileVersionAt = 8;
constexpr std::size_t kFileDatalinkAt = 12;
constexpr std::size_t kRecordIncludedLengthAt = 4;
constexpr std::size_t kRecordFlagsAt = 8;
constexpr std::size_t kRecordTimestampAt = 16;
constexpr std::size_t kBe32Size = 4;

std::uint32_t ReadBe32(ByteView bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < kBe32Size; ++i) value = (value << kByteBits) | bytes[at + i];
  return value;
}

std::uint64_t ReadBe64(ByteView bytes, std::size_t at) {
  return (std::uint64_t{ReadBe32(bytes, at)} << (kBe32Size * kByteBits)) |
         ReadBe32(bytes, at + kBe32Size);
}

}  // namespace

Bytes BtsnoopFileHeader() {
  Bytes out(kBtsnoopMagic.begin(), kBtsnoopMagic.end());
  AppendBe32(out, kBtsnoopVersion);
  AppendBe32(out, kBtsnoopDatalinkH4);
  return out;
}

Bytes BtsnoopRecord(Direction direction, ByteView packet,
                    std::chrono::microseconds since_unix_epoch) {
  Bytes out;
  out.reserve(kBtsnoopRecordHeaderSize + packet.size());
  AppendBtsnoopRecord(out, direction, packet, since_unix_epoch);
  return out;
}

void AppendBtsnoopRecord(Bytes& out, Direction direction, ByteView packet,
                         std::chrono::microseconds since_unix_epoch) {
  std::uint32_t flags = direction == Direction::Received ? kBtsnoopFlagReceived : 0;
  if (!packet.empty() && (packet.front() == kH4Command || packet.front() == kH4Event)) {
    flags |= kBtsnoopFlagCommandOrEvent;
  }
  const auto length = static_cast<std::uint32_t>(packet.size());
  AppendBe32(out, length);  // original length
  AppendBe32(out, length);  // included length: nothing is cut
  AppendBe32(out, flags);
  AppendBe32(out, 0);  // cumulative drops
  AppendBe64(out, kBtsnoopUnixEpoch + static_cast<std::uint64_t>(since_unix_epoch.count()));
  out.insert(out.end(), packet.begin(), packet.end());
}

BtsnoopContents ReadBtsnoop(ByteView file) {
  BtsnoopContents contents;
  if (file.size() < kBtsnoopHeaderSize ||
      !std::equal(kBtsnoopMagic.begin(), kBtsnoopMagic.end(), file.begin()) ||
      ReadBe32(file, kFileVersionAt) != kBtsnoopVersion ||
      ReadBe32(file, kFileDatalinkAt) != kBtsnoopDatalinkH4) {
    return contents;
  }
  contents.header_ok = true;
  std::size_t at = kBtsnoopHeaderSize;
  while (file.size() - at >= kBtsnoopRecordHeaderSize) {
    const std::size_t included = ReadBe32(file, at + kRecordIncludedLengthAt);
    if (file.size() - at - kBtsnoopRecordHeaderSize < included) break;
    const std::uint32_t flags = ReadBe32(file, at + kRecordFlagsAt);
    const std::uint64_t stamp = ReadBe64(file, at + kRecordTimestampAt);
    const ByteView packet = file.subspan(at + kBtsnoopRecordHeaderSize, included);
    contents.packets.push_back(
        {(flags & kBtsnoopFlagReceived) != 0 ? Direction::Received : Direction::Sent,
         Bytes(packet.begin(), packet.end()),
         std::chrono::microseconds(static_cast<std::int64_t>(stamp - kBtsnoopUnixEpoch))});
    at += kBtsnoopRecordHeaderSize + included;
  }
  contents.whole_bytes = at;
  return contents;
}

}  // namespace wire
