#include "commands/hci_commands.h"

#include <cassert>

namespace rf {

namespace {
constexpr std::size_t kHeaderSize = 4;
constexpr unsigned kByteBits = 8;
constexpr unsigned kByteMask = 0xFF;
}  // namespace

Frame HciCommand(std::uint16_t opcode, std::initializer_list<std::uint8_t> params) {
  assert(params.size() <= kMaxFrameSize - kHeaderSize);
  Frame f;
  f.bytes[0] = kH4CommandPacket;
  f.bytes[1] = static_cast<std::uint8_t>(opcode & kByteMask);
  f.bytes[2] = static_cast<std::uint8_t>(opcode >> kByteBits);
  f.bytes[3] = static_cast<std::uint8_t>(params.size());
  f.size = kHeaderSize;
  for (auto p : params) f.bytes[f.size++] = p;
  return f;
}

}  // namespace rf
