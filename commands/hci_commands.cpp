/*
 * Builds command frames through the wire layer and copies them into fixed-size values that own
 * their bytes.
 */
#include "commands/hci_commands.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "wire/command_frame.h"

namespace rf {

Frame HciCommand(std::uint16_t opcode, std::initializer_list<std::uint8_t> params) {
  // The parameters follow the command's row in the wire table.
  assert(!wire::FindCommand(opcode) ||
         wire::FindCommand(opcode)->parameter_length == params.size());
  const std::vector<std::uint8_t> parameters(params);
  const auto built = wire::BuildCommand(opcode, parameters);
  assert(built);
  return HeldFrame(*built);
}

Frame HeldFrame(std::span<const std::uint8_t> frame) {
  assert(frame.size() <= kMaxFrameSize);
  Frame f;
  // With asserts compiled out, a longer frame is cut to kMaxFrameSize here instead of overrunning
  // the array.
  f.size = std::min(frame.size(), kMaxFrameSize);
  std::copy_n(frame.begin(), f.size, f.bytes.begin());
  return f;
}

}  // namespace rf
