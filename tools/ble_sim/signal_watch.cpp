#include "ble_sim/signal_watch.h"

#include <sys/signalfd.h>

#include <cerrno>
#include <system_error>

namespace sim {

SignalWatch::SignalWatch() {
  sigset_t watched;
  sigemptyset(&watched);
  sigaddset(&watched, SIGINT);
  sigaddset(&watched, SIGTERM);
  if (::sigprocmask(SIG_BLOCK, &watched, &previous_mask_) != 0) {
    throw std::system_error(errno, std::generic_category(), "sigprocmask");
  }
  fd_ = UniqueFd(::signalfd(-1, &watched, SFD_NONBLOCK | SFD_CLOEXEC));
  if (!fd_) throw std::system_error(errno, std::generic_category(), "signalfd");
  // A reader that goes away must not kill us in the middle of a log line.
  ::signal(SIGPIPE, SIG_IGN);
}

SignalWatch::~SignalWatch() {
  ::sigprocmask(SIG_SETMASK, &previous_mask_, nullptr);
}

int SignalWatch::Take() const {
  signalfd_siginfo info{};
  if (::read(fd_.Get(), &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return 0;
  return static_cast<int>(info.ssi_signo);
}

}  // namespace sim
