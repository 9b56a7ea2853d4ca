/*
 * Turns traffic in both directions into timed items and writes the whole packets to the capture
 * file. Sent frames are classified directly, while received chunks pass through a parser that
 * holds unfinished bytes until more arrive or EndBurst is called. Start has to come first, since
 * it sets the time base for the capture.
 */
#include "link/exchange_recorder.h"

#include <utility>

#include "wire/command_frame.h"
#include "wire/packet_indicator.h"

namespace rf {
namespace {

constexpr std::size_t kCommandLengthAt = 3;

// The size is checked before any byte is read. The length must match exactly: 01 03 0C 00 is a
// four-byte header announcing no parameters, so it is whole, and one more byte would make it raw.
bool IsWholeCommand(wire::ByteView frame) {
  return frame.size() >= wire::kCommandHeaderSize && frame[0] == wire::kH4Command &&
         frame.size() == wire::kCommandHeaderSize + frame[kCommandLengthAt];
}

}  // namespace

ExchangeRecorder::~ExchangeRecorder() {
  capture_.Remove();
}

void ExchangeRecorder::Start(microseconds unix_time, const std::string& capture_path) {
  start_ = unix_time;
  // A fresh parser drops any half packet left from the last session.
  parser_ = wire::H4StreamParser(wire::kFromController);
  capture_.Remove();
  // Times restart at zero, so an old value would hold back the periodic flush until the new
  // session caught up with it.
  flushed_at_ = microseconds{0};
  if (!capture_path.empty()) capture_.Create(capture_path);
}

void ExchangeRecorder::Keep(const ExchangeItem& item) {
  if (item.kind != ExchangeItemKind::Packet) return;
  capture_.Append(item.direction, item.bytes, start_ + item.at);
  // After a flush at 3.0 s, a packet at 3.9 s is only appended, and one at 4.0 s triggers the next
  // flush.
  if (item.at - flushed_at_ >= kCaptureFlushInterval) Flush(item.at);
}

void ExchangeRecorder::Flush(microseconds at) {
  capture_.Flush();
  flushed_at_ = at;
}

void ExchangeRecorder::FlushCapture() {
  capture_.Flush();
}

std::vector<ExchangeItem> ExchangeRecorder::Sent(wire::ByteView frame, microseconds at) {
  if (frame.empty()) return {};
  const ExchangeItemKind kind =
      IsWholeCommand(frame) ? ExchangeItemKind::Packet : ExchangeItemKind::Raw;
  ExchangeItem item{wire::Direction::Sent, kind, wire::Bytes(frame.begin(), frame.end()), at};
  Keep(item);
  // The operator's commands are few and the record of what was asked.
  Flush(at);
  return {std::move(item)};
}

std::vector<ExchangeItem> ExchangeRecorder::FromParser(std::vector<wire::H4Item> items,
                                                       microseconds at) {
  std::vector<ExchangeItem> out;
  out.reserve(items.size());
  for (wire::H4Item& h4 : items) {
    ExchangeItemKind kind = ExchangeItemKind::Packet;
    if (h4.kind == wire::H4ItemKind::Skipped) kind = ExchangeItemKind::Skipped;
    if (h4.kind == wire::H4ItemKind::Incomplete) kind = ExchangeItemKind::Incomplete;
    out.push_back({wire::Direction::Received, kind, std::move(h4.bytes), at});
    // The bytes have been moved into the new item, so that item is the one to keep.
    Keep(out.back());
  }
  return out;
}

std::vector<ExchangeItem> ExchangeRecorder::Received(wire::ByteView chunk, microseconds at) {
  return FromParser(parser_.Feed(chunk), at);
}

std::vector<ExchangeItem> ExchangeRecorder::EndBurst(microseconds at) {
  std::vector<ExchangeItem> items = FromParser(parser_.Finish(), at);
  Flush(at);
  return items;
}

}  // namespace rf
