#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "ble_sim/unique_fd.h"

namespace sim::test {

using Bytes = std::vector<std::uint8_t>;

// The client's side of the port.
class RawPort {
 public:
  // kMakeRaw sets raw mode as a serial port client would; kAsFound keeps whatever the device
  // side set, to see that it alone keeps bytes intact.
  enum class Settings { kMakeRaw, kAsFound };

  // `speed` is a termios speed code (B115200, B19200...), set with kMakeRaw.
  RawPort(const std::string& path, Settings settings, unsigned speed = 0);

  bool IsOpen() const { return static_cast<bool>(fd_); }
  bool Write(const Bytes& bytes);
  // Up to count bytes: fewer only if the timeout or a hang-up came first.
  Bytes Read(std::size_t count, std::chrono::milliseconds timeout);
  // True once the device side is gone (the read end reports a hang-up or end of file).
  bool HungUp() const { return hung_up_; }

 private:
  UniqueFd fd_;
  bool hung_up_ = false;
};

}  // namespace sim::test
