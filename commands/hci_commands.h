#pragma once
// The frames the tool sends, held by value. Opcodes and framing come from
// wire/, the one place that spells them.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "wire/command_frame.h"
#include "wire/command_table.h"
#include "wire/opcodes.h"

namespace rf {

using wire::kOpLeReceiverTestV1;
using wire::kOpLeReceiverTestV2;
using wire::kOpLeTestEnd;
using wire::kOpLeTransmitterTestV1;
using wire::kOpLeTransmitterTestV2;
using wire::kOpReadBdAddr;
using wire::kOpReset;

// The longest frame the tool sends (LE Transmitter Test v2).
inline constexpr std::size_t kMaxFrameSize =
    wire::kCommandHeaderSize + wire::FindCommand(kOpLeTransmitterTestV2)->parameter_length;
static_assert(kMaxFrameSize == 8);

// A frame of at most kMaxFrameSize bytes, held by value.
struct Frame {
  std::array<std::uint8_t, kMaxFrameSize> bytes{};
  std::size_t size = 0;

  std::span<const std::uint8_t> View() const { return {bytes.data(), size}; }
  friend bool operator==(const Frame& a, const Frame& b) {
    return a.size == b.size &&
           std::equal(a.bytes.begin(), a.bytes.begin() + a.size, b.bytes.begin());
  }
};

// wire::BuildCommand's frame, held by value. Caller keeps the parameters
// within kMaxFrameSize minus the 4 header bytes.
Frame HciCommand(std::uint16_t opcode, std::initializer_list<std::uint8_t> params);

// A built H4 frame held by value; the caller keeps it within kMaxFrameSize.
Frame HeldFrame(std::span<const std::uint8_t> frame);

}  // namespace rf
