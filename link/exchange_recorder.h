#pragma once
// The exchange on the serial line as H4 items with their direction and time
// of arrival, and the btsnoop capture of it. Frames sent are whole writes;
// received bytes go through the stream parser, so every byte lands in
// exactly one packet, skipped run or incomplete tail. The H4 packets go to
// the session's capture file as they come, none is kept in memory, so a
// session of any length is captured whole. Toolkit-free.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "link/capture_file.h"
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

// A continuous flood has no burst end: its packets still reach the file at
// least this often, so a crash loses at most this much of the capture.
inline constexpr std::chrono::seconds kCaptureFlushInterval{1};

class ExchangeRecorder {
 public:
  ExchangeRecorder() = default;
  ExchangeRecorder(const ExchangeRecorder&) = delete;
  ExchangeRecorder& operator=(const ExchangeRecorder&) = delete;
  // The capture is the session's scratch copy: it goes when the session
  // ends normally. A crash leaves it, readable up to the last flush.
  ~ExchangeRecorder();

  // The port opened at `unix_time` (since 1970-01-01 UTC): a new session,
  // times count from here. The last session's capture file is deleted; this
  // one's is written to `capture_path` (no capture when empty).
  void Start(microseconds unix_time, const std::string& capture_path = {});

  std::vector<ExchangeItem> Sent(wire::ByteView frame, microseconds at);
  std::vector<ExchangeItem> Received(wire::ByteView chunk, microseconds at);
  // The receive side's burst is over: what the parser still holds comes out
  // as skipped bytes or an incomplete packet.
  std::vector<ExchangeItem> EndBurst(microseconds at);

  // Puts every packet so far into the file, e.g. before it is copied.
  void FlushCapture();
  // The session as a btsnoop file (datalink H4), H4 packets only, with its
  // path, size and whether a write has failed.
  const CaptureFile& Capture() const { return capture_; }

 private:
  void Keep(const ExchangeItem& item);
  void Flush(microseconds at);
  std::vector<ExchangeItem> FromParser(std::vector<wire::H4Item> items, microseconds at);

  microseconds start_{0};
  wire::H4StreamParser parser_{wire::kFromController};
  CaptureFile capture_;
  microseconds flushed_at_{0};
};

}  // namespace rf
