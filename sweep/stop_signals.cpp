#include "sweep/stop_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace sweep {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What the handler needs and nothing else: where to write, and whether a signal came
// before. Both are lock-free atomics, safe to touch in a handler.
std::atomic<int> signal_write_fd{-1};
std::atomic<int> first_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnStopSignal(int number) {
  int none = 0;
  if (!first_signal.compare_exchange_strong(none, number)) {
    // The second: the operator will not wait for the clean stop.
    ::_exit(ExitCodeForSignal(number));
  }
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(number);
  [[maybe_unused]] const ssize_t written = ::write(signal_write_fd.load(), &byte, 1);
  errno = saved;
}

}  // namespace

StopSignals::StopSignals(StopRequest& request) : request_(request) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) return;
  write_fd_ = fds[0];
  read_fd_ = fds[1];
  signal_write_fd.store(write_fd_);
  notifier_ = new QSocketNotifier(read_fd_, QSocketNotifier::Read);
  QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] {
    unsigned char number = 0;
    while (::read(read_fd_, &number, 1) > 0) request_.Request(number);
  });
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal_number : kStopSignals) ::sigaction(signal_number, &action, nullptr);
}

StopSignals::~StopSignals() {
  for (int signal_number : kStopSignals) ::signal(signal_number, SIG_DFL);
  signal_write_fd.store(-1);
  delete notifier_;
  if (read_fd_ >= 0) ::close(read_fd_);
  if (write_fd_ >= 0) ::close(write_fd_);
}

int StopSignals::Received() {
  return first_signal.load();
}

}  // namespace sweep
