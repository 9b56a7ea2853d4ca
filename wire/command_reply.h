#pragma once
// Command Complete and Command Status events, from the bytes of one H4
// event packet (indicator included) to a value or the reason they are none.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "wire/bytes.h"

namespace wire {

inline constexpr std::size_t kEventHeaderSize = 3;  // indicator, event code, parameter length

enum class ReplyKind { CommandComplete, CommandStatus };

struct CommandReply {
  ReplyKind kind;
  std::uint8_t num_hci_command_packets;
  std::uint16_t opcode;
  // Command Status always has one; Command Complete's return parameters
  // start with it for every command the tools send, but may be empty (the
  // NOP opcode 0x0000).
  std::optional<std::uint8_t> status;
  Bytes return_parameters;  // what follows the status (Command Complete only)

  friend bool operator==(const CommandReply&, const CommandReply&) = default;
};

enum class ReplyError {
  TooShort,                     // fewer bytes than an event header
  NotEvent,                     // the first byte is not the event indicator
  OtherEvent,                   // neither Command Complete nor Command Status
  LengthDisagrees,              // parameter length field != bytes that follow
  ParameterLengthWrongForEvent  // the length agrees but does not suit the event
};

using ReplyOutcome = std::variant<CommandReply, ReplyError>;

ReplyOutcome ParseCommandReply(ByteView packet);

// "parameter length disagrees with the bytes", ... for a log line.
std::string ReplyErrorText(ReplyError error);

}  // namespace wire
