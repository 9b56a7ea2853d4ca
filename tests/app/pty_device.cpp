/*
 * Holds the master end of a pseudo terminal and moves raw bytes through it, while the port opens
 * the slave end by its path. The constructor sets the descriptor that Write, Read and the
 * destructor use.
 */
#include "pty_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace apptest {
namespace {

// In a container with its own devpts, /dev/ptmx may serve another instance
// whose slave names do not exist here; the multiplexer inside /dev/pts fits.
constexpr const char* kMultiplexers[] = {"/dev/pts/ptmx", "/dev/ptmx"};
constexpr int kPollSliceMs = 10;

}  // namespace

PtyDevice::PtyDevice() {
  for (const char* multiplexer : kMultiplexers) {
    fd_ = ::open(multiplexer, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) continue;
    const char* name = (::grantpt(fd_) == 0 && ::unlockpt(fd_) == 0) ? ::ptsname(fd_) : nullptr;
    if (name != nullptr && ::access(name, F_OK) == 0) {
      path_ = QString::fromLocal8Bit(name);
      return;
    }
    ::close(fd_);
    // Marks the descriptor as closed, so the destructor does not close it again when no
    // multiplexer works.
    fd_ = -1;
  }
  ADD_FAILURE() << "no pseudo terminal: " << std::strerror(errno);
}

PtyDevice::~PtyDevice() {
  if (fd_ >= 0) ::close(fd_);
}

void PtyDevice::Write(const QByteArray& bytes) {
  ASSERT_EQ(::write(fd_, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size())
      << std::strerror(errno);
}

// Returns fewer than count bytes when the timeout passes or the read fails. Each poll lasts at
// most 10 ms, so the event loop soon gets its next turn.
QByteArray PtyDevice::Read(int count, std::chrono::milliseconds timeout) {
  QByteArray got;
  QElapsedTimer clock;
  clock.start();
  while (got.size() < count && clock.elapsed() < timeout.count()) {
    QCoreApplication::processEvents();
    pollfd waiting{fd_, POLLIN, 0};
    if (::poll(&waiting, 1, kPollSliceMs) <= 0) continue;
    char chunk[64];
    // Leaves bytes beyond count for the next call: for 100 bytes, the first read takes at most 64
    // and a following one at most 36.
    const auto wanted = std::min<qsizetype>(sizeof chunk, count - got.size());
    const ssize_t n = ::read(fd_, chunk, static_cast<size_t>(wanted));
    if (n <= 0) break;
    got.append(chunk, n);
  }
  return got;
}

}  // namespace apptest
