#include "link/exchange_recorder.h"

#include <utility>

#include "wire/command_frame.h"
#include "wire/packet_indicator.h"

namespace rf {
namespace {

constexpr std::size_t kCommandLengthAt = 3;

bool IsWholeCommand(wire::ByteView frame) {
  return frame.size() >= wire::kCommandHeaderSize && frame[0] == wire::kH4Command &&
         frame.size() == wire::kCommandHeaderSize + frame[kCommandLengthAt];
}

}  // namespace

void ExchangeRecorder::Start(microseconds unix_time) {
  start_ = unix_time;
  parser_ = wire::H4StreamParser(wire::kFromController);
  packets_.clear();
  uncaptured_ = 0;
}

void ExchangeRecorder::Keep(const ExchangeItem& item) {
  if (item.kind != ExchangeItemKind::Packet) return;
  if (packets_.size() == kMaxCapturedPackets) {
    ++uncaptured_;
    return;
  }
  packets_.push_back({item.direction, item.bytes, item.at});
}

std::vector<ExchangeItem> ExchangeRecorder::Sent(wire::ByteView frame, microseconds at) {
  if (frame.empty()) return {};
  const ExchangeItemKind kind =
      IsWholeCommand(frame) ? ExchangeItemKind::Packet : ExchangeItemKind::Raw;
  ExchangeItem item{wire::Direction::Sent, kind, wire::Bytes(frame.begin(), frame.end()), at};
  Keep(item);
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
    Keep(out.back());
  }
  return out;
}

std::vector<ExchangeItem> ExchangeRecorder::Received(wire::ByteView chunk, microseconds at) {
  return FromParser(parser_.Feed(chunk), at);
}

std::vector<ExchangeItem> ExchangeRecorder::EndBurst(microseconds at) {
  return FromParser(parser_.Finish(), at);
}

wire::Bytes ExchangeRecorder::Btsnoop() const {
  wire::Bytes file = wire::BtsnoopFileHeader();
  for (const Captured& p : packets_) {
    const wire::Bytes record = wire::BtsnoopRecord(p.direction, p.bytes, start_ + p.at);
    file.insert(file.end(), record.begin(), record.end());
  }
  return file;
}

}  // namespace rf
