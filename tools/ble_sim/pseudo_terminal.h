#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ble_sim/unique_fd.h"

namespace sim {

// The device end (master) of a pty and a path a client can open as its serial port.
class PseudoTerminal {
 public:
  // Throws std::system_error when no usable pty can be made.
  static PseudoTerminal Open();

  int Master() const { return master_.Get(); }
  const std::string& ClientPath() const { return client_path_; }
  // Bytes we wrote that the client has not read yet (those the line discipline holds).
  std::size_t UnreadByClient() const;
  // The line speed the client has set the port to, in baud; none for a speed not in the
  // usual list.
  std::optional<std::uint32_t> ClientBaud() const;

 private:
  PseudoTerminal(UniqueFd master, UniqueFd slave, std::string client_path)
      : master_(std::move(master)),
        slave_(std::move(slave)),
        client_path_(std::move(client_path)) {}

  UniqueFd master_;  // non-blocking
  // Held for our whole life: with no slave open the master reads EIO, and a client that
  // closes and reopens the port would make us see a hang-up in between.
  UniqueFd slave_;
  std::string client_path_;
};

}  // namespace sim
