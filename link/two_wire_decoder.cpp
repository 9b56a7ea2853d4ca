#include "link/two_wire_decoder.h"

#include "wire/value_text.h"
#include "wire/two_wire.h"

namespace rf {
namespace {

namespace tw = wire::two_wire;

}  // namespace

void TwoWireDecoder::NoteDropped(std::vector<DecodedLine>& lines, microseconds at) {
  const std::uint64_t dropped = reader_.Dropped();
  if (dropped == dropped_seen_) return;
  lines.push_back({at, std::nullopt, Severity::Notice,
                   std::to_string(dropped - dropped_seen_) +
                       " received byte(s) without a partner within the 2-wire byte gap, dropped"});
  dropped_seen_ = dropped;
}

std::vector<DecodedLine> TwoWireDecoder::Sent(wire::ByteView bytes, microseconds at) {
  std::vector<DecodedLine> lines;
  // A command's event follows it: a half word still held is no part of one.
  reader_.Clear();
  NoteDropped(lines, at);
  std::size_t i = 0;
  for (; i + tw::kWordBytes <= bytes.size(); i += tw::kWordBytes) {
    last_sent_ = tw::WordOf(bytes[i], bytes[i + 1]);
    lines.push_back({at, wire::Direction::Sent, Severity::Normal, tw::CommandText(*last_sent_)});
  }
  if (i < bytes.size()) {
    lines.push_back({at, wire::Direction::Sent, Severity::Notice,
                     "half a 2-wire word: " + wire::HexByteText(bytes[i])});
  }
  return lines;
}

std::vector<DecodedLine> TwoWireDecoder::Received(wire::ByteView chunk, microseconds at) {
  std::vector<DecodedLine> lines;
  const std::vector<std::uint16_t> words = reader_.Feed(chunk, at);
  NoteDropped(lines, at);
  for (const std::uint16_t word : words) {
    const bool refused = tw::DecodeEvent(word).error;
    lines.push_back({at, wire::Direction::Received, refused ? Severity::Rejected : Severity::Normal,
                     last_sent_ ? tw::EventText(word, *last_sent_) : tw::EventText(word)});
  }
  return lines;
}

}  // namespace rf
