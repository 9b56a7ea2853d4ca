#pragma once
// Stretches in which nothing on this machine ran, as a thread of the benchmark
// sees them: it sleeps 1 ms at a time, and a wake-up that comes later than its
// own running and run-queue wait explain lost time the guest's scheduler never
// accounted for. The project's machine is a virtual machine whose host stops it
// for up to about 100 ms at a time; the guest then charges that time to
// whichever thread was on a processor (as "running"), to one queued for it, or
// to nobody, so a stall of the window's thread less its run-queue wait can
// still hold such a stop. This watch tells how much of a stall it was.

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/clock_and_memory.h"

namespace bench {

class MachineStallWatch {
 public:
  MachineStallWatch();
  ~MachineStallWatch();
  MachineStallWatch(const MachineStallWatch&) = delete;
  MachineStallWatch& operator=(const MachineStallWatch&) = delete;

  // Unexplained time within [from, to], each stop counted in proportion to
  // how much of the wake-up interval it was seen in overlaps the span.
  double StoppedMsWithin(Clock::time_point from, Clock::time_point to) const;
  double LongestMs() const;
  double TotalMs() const;
  // Stops seen, each of 5 ms or more.
  std::size_t Count() const;

 private:
  struct Stop {
    Clock::time_point from, to;  // the wake-up interval it was seen in
    double ms;
  };
  void Run();

  mutable std::mutex mutex_;
  std::vector<Stop> stops_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace bench
