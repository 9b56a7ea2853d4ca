#pragma once
// One board's end of the line, as the sweep sees it: send a command frame and wait for its
// reply, or let time pass. The program puts the serial port behind it; tests a script.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "wire/bytes.h"
#include "wire/command_reply.h"

namespace runner {

using Millis = std::chrono::milliseconds;

inline constexpr Millis kReplyTimeout{2000};

struct Exchange {
  wire::Bytes sent;
  // Everything that came back meanwhile, as the stream parser cut it: packets and runs of
  // junk, in order.
  std::vector<wire::Bytes> received;
  // The Command Complete or Command Status for the command; none within the timeout.
  std::optional<wire::CommandReply> reply;
  Millis at{0};    // since the run started
  Millis took{0};  // until the reply (or the timeout)
};

class HciLink {
 public:
  virtual ~HciLink() = default;
  // Sends `frame` and waits for the reply that names `opcode`.
  virtual Exchange Transact(const wire::Bytes& frame, std::uint16_t opcode) = 0;
  // Lets `duration` pass; whatever arrives meanwhile is kept for the next exchange.
  virtual void Wait(std::chrono::microseconds duration) = 0;
};

}  // namespace runner
