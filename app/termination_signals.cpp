#include "app/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#ifndef _WIN32
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace app {

#ifdef _WIN32
void QuitOnTerminationSignals() {}
#else
namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT};

// The write end for the handler. A signal handler can reach nothing else: it may
// only write a byte, which the event loop then reads.
int signal_write_fd = -1;

extern "C" void OnTerminationSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signal_write_fd, &byte, 1);
  errno = saved;
}

}  // namespace

void QuitOnTerminationSignals() {
  if (signal_write_fd >= 0) return;
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) return;
  signal_write_fd = fds[0];
  auto* notifier = new QSocketNotifier(fds[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [read_fd = fds[1]] {
    char bytes[16];
    while (::read(read_fd, bytes, sizeof bytes) > 0) {
    }
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal_number : kTerminationSignals) ::sigaction(signal_number, &action, nullptr);
}
#endif

}  // namespace app
