#pragma once
// Checks that flood bytes come out whole and in order, line by line as the
// log keeps them, with a compare against the repeating pattern rather than a
// test per byte, so that checking along the way costs next to nothing.

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "bench/pty_pair.h"
#include "app/comm_log.h"

namespace bench {

class FloodCheck {
 public:
  explicit FloodCheck(std::size_t longest_piece) : pattern_(kPeriod + longest_piece) {
    for (std::size_t i = 0; i < pattern_.size(); ++i) pattern_[i] = FloodByte(i);
  }

  // The next piece of the stream, in order.
  void Piece(std::span<const std::uint8_t> bytes) {
    if (bytes.size() + kPeriod > pattern_.size()) {
      intact_ = false;
      return;
    }
    intact_ &= std::memcmp(bytes.data(), pattern_.data() + offset_ % kPeriod, bytes.size()) == 0;
    offset_ += bytes.size();
  }

  // Checks the byte lines `log` gained since the last call (they must still be kept).
  void NewLines(const rf::CommLog& log) {
    const std::uint64_t fresh = log.BytesAppended() - offset_;
    if (fresh == 0) return;
    // Walk back to the first unchecked line, then forward in order.
    std::size_t index = log.LineCount();
    std::uint64_t seen = 0;
    while (seen < fresh && index > 0) seen += log.LineBytes(--index).size();
    if (seen != fresh) {
      intact_ = false;  // dropped before it was checked, or counted wrong
      offset_ = log.BytesAppended();
      return;
    }
    for (; index < log.LineCount(); ++index) Piece(log.LineBytes(index));
  }

  std::uint64_t Offset() const { return offset_; }
  bool Intact(std::uint64_t expected_total) const { return intact_ && offset_ == expected_total; }

 private:
  static constexpr std::size_t kPeriod = 251;  // FloodByte repeats after this many
  std::vector<std::uint8_t> pattern_;
  std::uint64_t offset_ = 0;
  bool intact_ = true;
};

}  // namespace bench
