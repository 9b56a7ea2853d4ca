#include "wire/btsnoop.h"

#include "wire/packet_indicator.h"

namespace wire {

Bytes BtsnoopFileHeader() {
  Bytes out(kBtsnoopMagic.begin(), kBtsnoopMagic.end());
  AppendBe32(out, kBtsnoopVersion);
  AppendBe32(out, kBtsnoopDatalinkH4);
  return out;
}

Bytes BtsnoopRecord(Direction direction, ByteView packet,
                    std::chrono::microseconds since_unix_epoch) {
  std::uint32_t flags = direction == Direction::Received ? kBtsnoopFlagReceived : 0;
  if (!packet.empty() && (packet.front() == kH4Command || packet.front() == kH4Event)) {
    flags |= kBtsnoopFlagCommandOrEvent;
  }
  const auto length = static_cast<std::uint32_t>(packet.size());
  Bytes out;
  out.reserve(kBtsnoopRecordHeaderSize + packet.size());
  AppendBe32(out, length);  // original length
  AppendBe32(out, length);  // included length: nothing is cut
  AppendBe32(out, flags);
  AppendBe32(out, 0);  // cumulative drops
  AppendBe64(out, kBtsnoopUnixEpoch + static_cast<std::uint64_t>(since_unix_epoch.count()));
  out.insert(out.end(), packet.begin(), packet.end());
  return out;
}

}  // namespace wire
