#include "bench/machine_stall_watch.h"

#include <algorithm>

#include "bench/thread_schedstat.h"

namespace bench {
namespace {

constexpr auto kNap = std::chrono::milliseconds(1);
// Below this a late wake-up is the timer's slack and the reading's own cost.
constexpr double kReportedMs = 5;

}  // namespace

MachineStallWatch::MachineStallWatch() : thread_([this] { Run(); }) {}

MachineStallWatch::~MachineStallWatch() {
  stop_ = true;
  thread_.join();
}

void MachineStallWatch::Run() {
  const ThreadSchedStat self;
  auto before = Clock::now();
  ThreadSchedStat::Times times_before = self.Read();
  while (!stop_) {
    std::this_thread::sleep_for(kNap);
    const auto now = Clock::now();
    const ThreadSchedStat::Times times = self.Read();
    const double unexplained = Millis(now - before) - Millis(kNap) -
                               (times.on_cpu_ms - times_before.on_cpu_ms) -
                               (times.run_queue_ms - times_before.run_queue_ms);
    if (unexplained >= kReportedMs) {
      const std::lock_guard lock(mutex_);
      stops_.push_back({before, now, unexplained});
    }
    before = now;
    times_before = times;
  }
}

double MachineStallWatch::StoppedMsWithin(Clock::time_point from, Clock::time_point to) const {
  const std::lock_guard lock(mutex_);
  double ms = 0;
  for (const Stop& s : stops_) {
    const auto overlap = std::min(to, s.to) - std::max(from, s.from);
    if (overlap <= Clock::duration::zero()) continue;
    ms += s.ms * std::min(1.0, Millis(overlap) / Millis(s.to - s.from));
  }
  return ms;
}

double MachineStallWatch::LongestMs() const {
  const std::lock_guard lock(mutex_);
  double ms = 0;
  for (const Stop& s : stops_) ms = std::max(ms, s.ms);
  return ms;
}

double MachineStallWatch::TotalMs() const {
  const std::lock_guard lock(mutex_);
  double ms = 0;
  for (const Stop& s : stops_) ms += s.ms;
  return ms;
}

std::size_t MachineStallWatch::Count() const {
  const std::lock_guard lock(mutex_);
  return stops_.size();
}

}  // namespace bench
