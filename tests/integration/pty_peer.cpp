/*
 * Holds the master side of a pseudo terminal on one descriptor, which the constructor opens and
 * reads and writes share until it is closed. Reading waits in short slices and runs the event loop
 * between them, so a port living in the same thread can send the awaited bytes.
 */
#include "pty_peer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace app::test {

namespace {
// In a container with its own devpts, /dev/ptmx may belong to another instance and the
// name ptsname() gives would not exist; the multiplexer inside /dev/pts matches it.
constexpr const char* kMultiplexers[] = {"/dev/pts/ptmx", "/dev/ptmx"};
constexpr qint64 kPollSliceMs = 10;
}  // namespace

PtyPeer::PtyPeer() {
  for (const char* multiplexer : kMultiplexers) {
    fd_ = ::open(multiplexer, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) continue;
    const char* name = (::grantpt(fd_) == 0 && ::unlockpt(fd_) == 0) ? ::ptsname(fd_) : nullptr;
    // The name can be missing from this /dev/pts when the multiplexer belongs to another instance;
    // then the descriptor is given up and the next multiplexer tried.
    if (name != nullptr && ::access(name, F_OK) == 0) {
      path_ = QString::fromLocal8Bit(name);
      return;
    }
    Close();
  }
  ADD_FAILURE() << "no pseudo terminal available: " << std::strerror(errno);
}

PtyPeer::~PtyPeer() {
  Close();
}

void PtyPeer::MakeLineRaw() {
  const int port = ::open(path_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(port, 0) << std::strerror(errno);
  termios line{};
  bool made = ::tcgetattr(port, &line) == 0;
  if (made) {
    ::cfmakeraw(&line);
    made = ::tcsetattr(port, TCSANOW, &line) == 0;
  }
  // Saved before close(), which may overwrite errno.
  const int error = errno;
  ::close(port);
  ASSERT_TRUE(made) << std::strerror(error);
}

void PtyPeer::Write(const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::write(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    // An interrupted write sent nothing and is repeated; a partial one moves `done` on.
    if (n < 0 && errno == EINTR) continue;
    ASSERT_GT(n, 0) << "writing to the pty master: " << std::strerror(errno);
    done += n;
  }
}

QByteArray PtyPeer::ReadExactly(int count, std::chrono::milliseconds timeout) {
  QByteArray got;
  QElapsedTimer clock;
  clock.start();
  char chunk[4096];
  while (got.size() < count) {
    const qint64 left = timeout.count() - clock.elapsed();
    if (left <= 0) break;
    // The port writes from the event loop, so it has to run while we wait.
    QCoreApplication::processEvents();
    // poll() skips a negative descriptor, so after Close() this waits out the timeout and returns
    // nothing.
    pollfd waiting{fd_, POLLIN, 0};
    if (::poll(&waiting, 1, static_cast<int>(std::min(left, kPollSliceMs))) <= 0) continue;
    // Asks for no more than is missing: with `count` 4 and 6 bytes waiting, 2 stay for the next
    // call.
    const auto wanted = std::min<qsizetype>(sizeof chunk, count - got.size());
    const ssize_t n = ::read(fd_, chunk, static_cast<size_t>(wanted));
    if (n <= 0) break;
    got.append(chunk, n);
  }
  return got;
}

void PtyPeer::Close() {
  if (fd_ >= 0) ::close(fd_);
  // Makes a second Close(), such as the destructor's, harmless to a descriptor number reused
  // meanwhile.
  fd_ = -1;
}

}  // namespace app::test
