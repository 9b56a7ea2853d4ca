#pragma once

#include <signal.h>

#include "ble_sim/unique_fd.h"

namespace sim {

// Turns SIGINT and SIGTERM into a readable descriptor, so the I/O loop sees them in its
// poll() like any other event instead of through a handler and a global flag.
class SignalWatch {
 public:
  SignalWatch();  // throws std::system_error
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  int Fd() const { return fd_.Get(); }
  // The signal that made Fd() readable; 0 if none was pending.
  int Take() const;

 private:
  sigset_t previous_mask_{};
  UniqueFd fd_;
};

}  // namespace sim
