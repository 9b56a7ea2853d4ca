#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ble_sim/unique_fd.h"

namespace sim {

// Appends what a client sent to a file, unbuffered, so a test can read it while we run.
class ByteRecorder {
 public:
  // An empty path records nothing. Throws std::system_error if the file cannot be opened.
  explicit ByteRecorder(const std::string& path);

  void Append(std::span<const std::uint8_t> bytes);

 private:
  UniqueFd fd_;
};

}  // namespace sim
