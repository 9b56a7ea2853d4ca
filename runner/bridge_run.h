#pragma once
// ble-rf-run bridge: a 2-wire tester on one port drives an HCI board on another. Each
// command word becomes the HCI command it means (commands/two_wire_bridge.h), the reply the
// event the tester expects. The HCI side is recorded as btsnoop, the 2-wire side as a
// timestamped text log. Runs until SIGINT or SIGTERM.

#include <chrono>
#include <string>

#include "sweep/stop_request.h"

namespace runner {

struct BridgeOptions {
  std::string tester_port;
  int tester_baud = 19200;
  std::string dut_port;
  int dut_baud = 115200;
  std::chrono::milliseconds reply_timeout{1000};  // the board's, over HCI
  std::string capture_path;                       // btsnoop of the HCI side; "" for none
  std::string log_path;                           // the 2-wire side; "" for none
};

// The exit code: 0 after a stop, 3 when a port cannot be opened or the board's goes away, 6
// when a record cannot be written. A tester's port that goes away is waited for.
int RunBridge(const BridgeOptions& options, sweep::StopRequest& stop);

}  // namespace runner
