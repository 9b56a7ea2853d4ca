#include "link/line_pace.h"

namespace rf {
namespace {

// A paced line is taken to outrun its speed only past half as much again, plus a few
// bytes for the characters on their way when the wait began.
constexpr std::int64_t kToleranceNumerator = 3;
constexpr std::int64_t kToleranceDenominator = 2;
constexpr std::int64_t kSlackBytes = 64;
constexpr std::int64_t kMillisecondsPerSecond = 1000;

}  // namespace

void LinePace::SetSpeed(std::int64_t bytes_per_second) {
  bytes_per_second_ = bytes_per_second;
}

bool LinePace::Exceeds(std::int64_t bytes, milliseconds over) const {
  const std::int64_t allowed = bytes_per_second_ * over.count() / kMillisecondsPerSecond;
  return bytes > allowed * kToleranceNumerator / kToleranceDenominator + kSlackBytes;
}

void LinePace::WaitedRead(std::int64_t bytes, milliseconds waited, milliseconds now) {
  if (outrunning_ || !Exceeds(bytes, waited)) return;
  outrunning_ = true;
  window_start_ = now;
  window_bytes_ = 0;
}

void LinePace::Delivered(std::int64_t bytes, milliseconds now, milliseconds span) {
  if (!outrunning_) return;
  window_bytes_ += bytes;
  const milliseconds elapsed = now - window_start_;
  if (elapsed < span) return;
  if (!Exceeds(window_bytes_, elapsed)) outrunning_ = false;
  window_start_ = now;
  window_bytes_ = 0;
}

void LinePace::Reset() {
  outrunning_ = false;
  window_start_ = milliseconds{0};
  window_bytes_ = 0;
}

}  // namespace rf
