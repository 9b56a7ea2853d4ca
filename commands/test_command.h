#pragma once
// The HCI command of each step, from the settings checked before: which opcode (by version
// and direction) and the parameters field by field.

#include <cstdint>
#include <optional>

#include "commands/test_settings.h"
#include "wire/bytes.h"

namespace rf {

struct Command {
  std::uint16_t opcode = 0;
  wire::Bytes parameters;
  bool operator==(const Command&) const = default;
};

// The receiver or transmitter test command on `channel` (settings already checked).
Command TestCommand(Direction direction, const TestSettings& settings, int channel);

Command TestEndCommand();
Command ResetCommand();
Command ReadBdAddrCommand();

// The Transmit_Power_Level byte the test command carries (version 4 transmitters only):
// the given power, else the maximum.
std::optional<std::uint8_t> PowerSent(Direction direction, const TestSettings& settings);

// The H4 frame of a command: indicator, opcode, length, parameters.
wire::Bytes FrameOf(const Command& command);

// The PHY byte: the receiver has one Coded value for both codings.
std::uint8_t PhyByte(Direction direction, Phy phy);

}  // namespace rf
