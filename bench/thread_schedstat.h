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
  // Milliseconds runnable but not running, since the thread started; 0 when unreadable.
  double RunQueueMs() const;

 private:
  pid_t tid_ = 0;
  int fd_ = -1;
};

}  // namespace bench
