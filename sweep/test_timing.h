#pragma once
// Test packet timing lives in the core; the runner speaks of it by its plain names.

#include "commands/test_timing.h"

namespace sweep {

using rf::kMaxCountablePackets;
using rf::Micros;
using rf::PacketDuration;
using rf::PacketInterval;
using rf::PacketsIn;
using rf::Phy;
using rf::SplitDwell;

}  // namespace sweep
