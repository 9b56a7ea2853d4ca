/*
 * Turns checked test settings into an opcode with its parameter bytes, and a command into a wire
 * frame. TestCommand picks the opcode by direction and version, then appends the fields in wire
 * order, with higher versions adding to the lower ones. FrameOf comes last and puts the header in
 * front.
 */
#include "commands/test_command.h"

#include <stdexcept>

#include "wire/command_frame.h"
#include "wire/opcodes.h"
#include "wire/phy.h"

namespace rf {
namespace {

// The receiver has no version 4 case, so version 4 settings yield the V3 opcode; TestCommand
// appends the matching CTE fields from version 3 up.
std::uint16_t OpcodeFor(Direction direction, int version) {
  if (direction == Direction::kReceiver) {
    switch (version) {
      case 1:
        return wire::kOpLeReceiverTestV1;
      case 2:
        return wire::kOpLeReceiverTestV2;
      default:
        return wire::kOpLeReceiverTestV3;
    }
  }
  switch (version) {
    case 1:
      return wire::kOpLeTransmitterTestV1;
    case 2:
      return wire::kOpLeTransmitterTestV2;
    case 3:
      return wire::kOpLeTransmitterTestV3;
    default:
      return wire::kOpLeTransmitterTestV4;
  }
}

void AppendCte(wire::Bytes& p, const CteSettings& cte, bool receiver) {
  p.push_back(cte.length);
  p.push_back(static_cast<std::uint8_t>(cte.type));
  // Only the receiver layout carries slot durations; for a transmitter the antenna count directly
  // follows the type.
  if (receiver) p.push_back(cte.slot_durations);
  p.push_back(static_cast<std::uint8_t>(cte.antenna_ids.size()));
  p.insert(p.end(), cte.antenna_ids.begin(), cte.antenna_ids.end());
}

}  // namespace

std::uint8_t PhyByte(Direction direction, Phy phy) {
  switch (phy) {
    case Phy::k1M:
      return wire::kPhyLe1M;
    case Phy::k2M:
      return wire::kPhyLe2M;
    case Phy::kCodedS8:
      return wire::kPhyLeCoded;
    case Phy::kCodedS2:
      // The receiver's one Coded value takes either coding.
      return direction == Direction::kReceiver ? wire::kPhyLeCoded : wire::kPhyLeCodedS2;
  }
  return wire::kPhyLe1M;
}

Command TestCommand(Direction direction, const TestSettings& s, int channel) {
  Command command{OpcodeFor(direction, s.version), {}};
  wire::Bytes& p = command.parameters;
  p.push_back(static_cast<std::uint8_t>(channel));
  if (direction == Direction::kReceiver) {
    if (s.version >= 2) {
      p.push_back(PhyByte(direction, s.phy));
      p.push_back(static_cast<std::uint8_t>(s.modulation));
    }
    if (s.version >= 3) AppendCte(p, s.cte, true);
    return command;
  }
  // Channel, length and payload make 3 parameter bytes for version 1; the PHY makes 4 for version
  // 2, an 8-byte frame with its header.
  p.push_back(s.length);
  p.push_back(s.payload);
  if (s.version >= 2) p.push_back(PhyByte(direction, s.phy));
  if (s.version >= 3) AppendCte(p, s.cte, false);
  if (const auto power = PowerSent(direction, s)) p.push_back(*power);
  return command;
}

// TestCommand appends nothing for an empty result, so a power set for versions 1 to 3 or for a
// receiver does not reach the frame.
std::optional<std::uint8_t> PowerSent(Direction direction, const TestSettings& s) {
  if (direction != Direction::kTransmitter || s.version < 4) return std::nullopt;
  return s.power.value_or(static_cast<std::uint8_t>(wire::kTxPowerMaximum));
}

Command TestEndCommand() {
  return {wire::kOpLeTestEnd, {}};
}
Command ResetCommand() {
  return {wire::kOpReset, {}};
}
Command ReadBdAddrCommand() {
  return {wire::kOpReadBdAddr, {}};
}

wire::Bytes FrameOf(const Command& command) {
  // Checked settings never exceed the length byte: 7 fixed bytes, 75 IDs and the power.
  const auto frame = wire::BuildCommand(command.opcode, command.parameters);
  if (!frame) throw std::length_error("command parameters longer than 255 bytes");
  return *frame;
}

}  // namespace rf
