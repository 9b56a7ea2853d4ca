#pragma once
// The packets of a run with their times, kept for the btsnoop capture.

#include <chrono>
#include <vector>

#include "wire/btsnoop.h"
#include "wire/bytes.h"

namespace sweep {

struct CapturedPacket {
  wire::Direction direction = wire::Direction::Sent;
  wire::Bytes packet;  // H4, indicator first
  std::chrono::microseconds since_unix_epoch{0};
};

using CaptureLog = std::vector<CapturedPacket>;

// The whole file: header, then one record per packet in the order given.
wire::Bytes CaptureFile(const CaptureLog& log);

}  // namespace sweep
