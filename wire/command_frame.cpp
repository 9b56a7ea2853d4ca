#include "wire/command_frame.h"

#include "wire/packet_indicator.h"

namespace wire {

std::optional<Bytes> BuildCommand(std::uint16_t opcode, ByteView parameters) {
  if (parameters.size() > kMaxCommandParameterLength) return std::nullopt;
  Bytes frame;
  frame.reserve(kCommandHeaderSize + parameters.size());
  frame.push_back(kH4Command);
  AppendLe16(frame, opcode);
  frame.push_back(static_cast<std::uint8_t>(parameters.size()));
  frame.insert(frame.end(), parameters.begin(), parameters.end());
  return frame;
}

}  // namespace wire
