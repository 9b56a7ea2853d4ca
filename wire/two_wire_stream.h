#pragma once
// Pairs the bytes of a 2-wire stream into 16-bit words.
//
// The stream has no framing, so a byte lost or added on the line would shift every later
// word by half. The reader recovers the way the Core's timing allows: the two bytes of one
// word come within kMaxByteGap of each other, so a byte held longer than that without its
// partner was half of a broken word. It is dropped (and counted), and the next byte starts a
// new word. A byte that arrives within the gap always completes the word it belongs to.
// The exchange built on top adds the second half of the recovery: each command has exactly
// one event, so a word that arrives while no command waits is reported as unasked for, and
// the reader is cleared before each command, so nothing left over from an earlier exchange
// can pair with the next event.
//
// Time is given by the caller (microseconds on any steady clock), so a test decides when each
// byte came.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "wire/bytes.h"
#include "wire/two_wire.h"

namespace wire::two_wire {

// How far apart a host may read the two bytes of one event. The board keeps to kMaxByteGap on
// the line, but the host sees a byte only when it reads it: a USB serial adapter holds bytes
// for up to its latency timer (16 ms by default on FTDI chips) and a busy reading thread adds
// its own delay, so judged by read times at kMaxByteGap a whole event can look broken. A host
// that clears its reader before each command (nothing older can pair) allows the event
// deadline instead.
inline constexpr std::chrono::milliseconds kHostReadGap = kEventDeadline;

class WordReader {
 public:
  using Micros = std::chrono::microseconds;

  // `max_gap`: how long a half word waits for its partner; the line's kMaxByteGap for a
  // reader that sees the bytes as they come, kHostReadGap for a host reading a board.
  explicit WordReader(Micros max_gap = kMaxByteGap) : max_gap_(max_gap) {}

  // The words completed by this chunk, which came at `now`.
  std::vector<std::uint16_t> Feed(ByteView chunk, Micros now);
  // Drops a held half word that has waited longer than the gap by `now`; true when one was.
  bool Expire(Micros now);
  // Forgets a held half word (counted as dropped).
  void Clear();

  bool Holding() const { return held_.has_value(); }
  // Half words dropped since the start.
  std::uint64_t Dropped() const { return dropped_; }

 private:
  Micros max_gap_;
  std::optional<std::uint8_t> held_;
  Micros held_at_{0};
  std::uint64_t dropped_ = 0;
};

}  // namespace wire::two_wire
