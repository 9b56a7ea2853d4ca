#pragma once

#include <string>

#include "ble_sim/h4_packet.h"

namespace sim {

// One line for --verbose, e.g. "HCI command 0x201d, 1 parameter byte(s): 27".
std::string Describe(const Packet& packet);

}  // namespace sim
