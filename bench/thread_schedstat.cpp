#include "bench/thread_schedstat.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace bench {

ThreadSchedStat::ThreadSchedStat() : ThreadSchedStat(gettid()) {}

ThreadSchedStat::ThreadSchedStat(pid_t tid) : tid_(tid) {
  const std::string path = "/proc/self/task/" + std::to_string(tid) + "/schedstat";
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

ThreadSchedStat::~ThreadSchedStat() {
  if (fd_ >= 0) ::close(fd_);
}

ThreadSchedStat::Times ThreadSchedStat::Read() const {
  // Read afresh from offset 0 each time: the file is generated on read, and
  // a kept descriptor costs one system call where reopening costs three.
  char text[128];
  const ssize_t n = ::pread(fd_, text, sizeof text - 1, 0);
  if (n <= 0) return {};
  text[n] = '\0';
  unsigned long long on_cpu_ns = 0, waiting_ns = 0;
  if (std::sscanf(text, "%llu %llu", &on_cpu_ns, &waiting_ns) != 2) return {};
  return {static_cast<double>(on_cpu_ns) / 1e6, static_cast<double>(waiting_ns) / 1e6};
}

}  // namespace bench
