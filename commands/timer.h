#pragma once
// A repeating timer as the logic uses it. Setting the enabled state or the
// interval to the value it already has must neither restart nor reset a
// running countdown: the burst window and the probe period depend on it.

namespace rf {

class Timer {
 public:
  virtual ~Timer() = default;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual int Interval() const = 0;  // milliseconds
  virtual void SetInterval(int milliseconds) = 0;
};

inline constexpr int kBurstWindowMs = 300;   // Timer1
inline constexpr int kProbePeriodMs = 1000;  // Timer2

}  // namespace rf
