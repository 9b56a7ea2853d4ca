#include "wire/two_wire_stream.h"

#include "wire/two_wire.h"

namespace wire::two_wire {

std::vector<std::uint16_t> WordReader::Feed(ByteView chunk, Micros now) {
  std::vector<std::uint16_t> words;
  Expire(now);
  for (const std::uint8_t byte : chunk) {
    if (!held_) {
      held_ = byte;
      held_at_ = now;
      continue;
    }
    words.push_back(WordOf(*held_, byte));
    held_.reset();
  }
  return words;
}

bool WordReader::Expire(Micros now) {
  if (!held_ || now - held_at_ <= max_gap_) return false;
  Clear();
  return true;
}

void WordReader::Clear() {
  if (!held_) return;
  held_.reset();
  ++dropped_;
}

}  // namespace wire::two_wire
