#include "raw_port.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

namespace sim::test {
namespace {

constexpr std::size_t kReadChunk = 4096;

}  // namespace

RawPort::RawPort(const std::string& path, Settings settings, unsigned speed)
    : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY)) {
  if (settings == Settings::kAsFound) return;
  termios raw{};
  if (!fd_ || ::tcgetattr(fd_.Get(), &raw) != 0) {
    fd_.Reset();
    return;
  }
  ::cfmakeraw(&raw);
  const speed_t code = speed != 0 ? static_cast<speed_t>(speed) : B115200;
  ::cfsetispeed(&raw, code);
  ::cfsetospeed(&raw, code);
  if (::tcsetattr(fd_.Get(), TCSANOW, &raw) != 0) fd_.Reset();
}

bool RawPort::Write(const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_.Get(), bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

Bytes RawPort::Read(std::size_t count, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  Bytes received;
  while (received.size() < count && !hung_up_) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd fd{fd_.Get(), POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
    std::uint8_t buffer[kReadChunk];
    const std::size_t wanted = std::min(sizeof buffer, count - received.size());
    const ssize_t n = ::read(fd_.Get(), buffer, wanted);
    if (n <= 0) {
      hung_up_ = true;
      break;
    }
    received.insert(received.end(), buffer, buffer + n);
  }
  return received;
}

}  // namespace sim::test
