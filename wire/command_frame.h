#pragma once
// HCI command packets in H4 framing: indicator, opcode low byte first,
// parameter length, parameters.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "wire/bytes.h"

namespace wire {

inline constexpr std::size_t kCommandHeaderSize = 4;  // indicator, opcode (2), length
inline constexpr std::size_t kMaxCommandParameterLength = 0xFF;

// Nothing when the parameters do not fit the one-byte length: a truncated
// command would be a different command.
std::optional<Bytes> BuildCommand(std::uint16_t opcode, ByteView parameters);

}  // namespace wire
