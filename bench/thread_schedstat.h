#pragma once
// A thread's scheduler record (/proc/self/task/TID/schedstat): the time it
// ran and the time it sat runnable waiting for a processor. A stall of the
// window's thread on a machine shared with other work is partly the tool's
// own and partly the wait; the wait is read here so the two can be told apart.

#include <sys/types.h>

namespace bench {

class ThreadSchedStat {
 public:
  // The calling thread.
  ThreadSchedStat();
  explicit ThreadSchedStat(pid_t tid);
  ~ThreadSchedStat();
  ThreadSchedStat(const ThreadSchedStat&) = delete;
  ThreadSchedStat& operator=(const ThreadSchedStat&) = delete;

  bool Ok() const { return fd_ >= 0; }
  pid_t Tid() const { return tid_; }
  struct Times {
    double on_cpu_ms = 0;     // running
    double run_queue_ms = 0;  // runnable but not running
  };
  // Since the thread started; zeros when unreadable.
  Times Read() const;
  double RunQueueMs() const { return Read().run_queue_ms; }

 private:
  pid_t tid_ = 0;
  int fd_ = -1;
};

}  // namespace bench
