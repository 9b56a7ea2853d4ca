#pragma once
// The board check: which protocol a board on a port answers, at which line speed.
//
// At each speed in turn, HCI Reset, then LE_Test_Setup Reset of the 2-wire interface; the
// first to be answered names the board. Then, without starting anything: BD_ADDR over HCI,
// the supported features and the maximum values over 2-wire. Neither reset starts a test,
// and a 2-wire board that takes the HCI bytes for two words of its own reads them as setup
// values that its own reset then clears.

#include <array>
#include <chrono>
#include <span>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sweep/hci_link.h"
#include "sweep/stop_request.h"
#include "wire/protocol.h"

namespace sweep {

inline constexpr std::array<int, 9> kProbeSpeeds{1000000, 921600, 460800, 230400, 115200,
                                                 57600,   38400,  19200,  9600};
// How long each reset is given: HCI Reset may take a board a while; a 2-wire event is due
// within 50 ms, given twice that here.
inline constexpr Millis kProbeHciWait{250};
inline constexpr Millis kProbeTwoWireWait{100};

// The most the check can take when nothing answers (opening the port aside).
constexpr Millis ProbeLimit() {
  return (kProbeHciWait + kProbeTwoWireWait) * static_cast<int>(kProbeSpeeds.size());
}

struct ProbeFound {
  wire::Protocol protocol = wire::Protocol::kHci;
  int baud = 0;
  std::string address;  // HCI: BD_ADDR, "" when it could not be read
  std::optional<std::uint16_t> features;  // 2-wire
  struct Maximum {
    std::string name;
    std::string unit;
    std::optional<std::uint16_t> value;
  };
  std::vector<Maximum> maxima;  // 2-wire
};

struct ProbeResult {
  std::optional<ProbeFound> found;
  std::string port_error;  // the port could not be opened
  Millis took{0};
};

// Tries `speeds` in order (kProbeSpeeds for the board check, the one --baud for --protocol
// auto).
ProbeResult ProbeBoard(const std::string& port, std::span<const int> speeds, StopRequest* stop);

// What the check prints.
std::string ProbeText(const std::string& port, const ProbeResult& result);

}  // namespace sweep
