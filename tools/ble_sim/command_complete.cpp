#include "ble_sim/command_complete.h"

#include <algorithm>

#include "ble_sim/h4_packet.h"
#include "ble_sim/hci_constants.h"

namespace sim {
namespace {

// Num_HCI_Command_Packets, opcode (2 bytes) and status come before the return parameters.
constexpr std::size_t kFixedParameterLength = 4;
constexpr unsigned kBitsPerByte = 8;

}  // namespace

std::vector<std::uint8_t> CommandComplete(std::uint16_t opcode, std::uint8_t status,
                                          std::span<const std::uint8_t> return_parameters) {
  const std::uint8_t header[] = {
      kHciEventIndicator,
      kEventCommandComplete,
      static_cast<std::uint8_t>(kFixedParameterLength + return_parameters.size()),
      kNumHciCommandPackets,
      static_cast<std::uint8_t>(opcode),
      static_cast<std::uint8_t>(opcode >> kBitsPerByte),
      status,
  };
  std::vector<std::uint8_t> event(std::size(header) + return_parameters.size());
  std::ranges::copy(return_parameters, std::ranges::copy(header, event.begin()).out);
  return event;
}

}  // namespace sim
