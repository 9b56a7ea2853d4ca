#pragma once
// The exchange on the serial line as H4 items with their direction and time
// of arrival, and the btsnoop capture of it. Frames sent are whole writes;
// received bytes go through the stream parser, so every byte lands in
// exactly one packet, skipped run or incomplete tail. Toolkit-free: the
// window and the command-line runner both record with it.

#include <chrono>
#include <cstddef>
#include <vector>

#include "wire/btsnoop.h"
#include "wire/bytes.h"
#include "wire/h4_stream.h"

namespace rf {

using std::chrono::microseconds;

enum class ExchangeItemKind {
  Packet,      // a whole H4 packet
  Skipped,     // received bytes that are no H4 packet
  Incomplete,  // a received packet the burst ended inside of
  Raw,         // a sent frame that is no H4 command (the vendor short command, the probe)
};

struct ExchangeItem {
  wire::Direction direction;
  ExchangeItemKind kind;
  wire::Bytes bytes;
  microseconds at;  // since the port opened

  friend bool operator==(const ExchangeItem&, const ExchangeItem&) = default;
};

// A capture keeps at most this many packets; a device that floods the line
// with events must not exhaust memory. Later packets are counted, not kept.
inline constexpr std::size_t kMaxCapturedPackets = 1'000'000;

class ExchangeRecorder {
 public:
  // The port opened at `unix_time` (since 1970-01-01 UTC): a new session,
  // times count from here.
  void Start(microseconds unix_time);

  std::vector<ExchangeItem> Sent(wire::ByteView frame, microseconds at);
  std::vector<ExchangeItem> Received(wire::ByteView chunk, microseconds at);
  // The receive side's burst is over: what the parser still holds comes out
  // as skipped bytes or an incomplete packet.
  std::vector<ExchangeItem> EndBurst(microseconds at);

  // The whole session as a btsnoop file (datalink H4); H4 packets only.
  wire::Bytes Btsnoop() const;
  std::size_t CapturedPackets() const { return packets_.size(); }
  std::size_t UncapturedPackets() const { return uncaptured_; }

 private:
  struct Captured {
    wire::Direction direction;
    wire::Bytes bytes;
    microseconds at;
  };
  void Keep(const ExchangeItem& item);
  std::vector<ExchangeItem> FromParser(std::vector<wire::H4Item> items, microseconds at);

  microseconds start_{0};
  wire::H4StreamParser parser_{wire::kFromController};
  std::vector<Captured> packets_;
  std::size_t uncaptured_ = 0;
};

}  // namespace rf
