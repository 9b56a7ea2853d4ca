#pragma once
// Tells a line that brings bytes no faster than its speed allows from one that
// outruns it: a pseudo terminal, or a USB board whose baud rate is only a
// number. Reading a paced line on a timer saves waking at each of its writes;
// an outrunning line fills the system's buffer while the timer runs, and is
// held back by it (or overruns a board that cannot wait), so it must be read as
// it comes.

#include <chrono>
#include <cstdint>

namespace rf {

class LinePace {
 public:
  using milliseconds = std::chrono::milliseconds;

  // Bytes a second the line's speed allows (its baud rate over the bits of a character).
  void SetSpeed(std::int64_t bytes_per_second);
  // A read after waiting `waited` found `bytes`: more than the speed allows, with room
  // for a late timer, and the line outruns it.
  void WaitedRead(std::int64_t bytes, milliseconds waited, milliseconds now);
  // Any delivery of `bytes` at `now`. Over a span of at least `span` in which the line
  // brought no more than its speed allows, an outrunning line counts as paced again.
  void Delivered(std::int64_t bytes, milliseconds now, milliseconds span);
  bool Outrunning() const { return outrunning_; }
  void Reset();

 private:
  bool Exceeds(std::int64_t bytes, milliseconds over) const;

  std::int64_t bytes_per_second_ = 0;
  bool outrunning_ = false;
  milliseconds window_start_{0};
  std::int64_t window_bytes_ = 0;
};

}  // namespace rf
