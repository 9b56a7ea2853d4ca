#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace sim {

// A whole Command Complete event as it goes on the wire, H4 indicator included.
std::vector<std::uint8_t> CommandComplete(std::uint16_t opcode, std::uint8_t status,
                                          std::span<const std::uint8_t> return_parameters = {});

}  // namespace sim
