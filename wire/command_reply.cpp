#include "wire/command_reply.h"

#include "wire/event_codes.h"
#include "wire/packet_indicator.h"

namespace wire {
namespace {

constexpr std::size_t kCodeAt = 1;
constexpr std::size_t kLengthAt = 2;

// Command Complete: Num_HCI_Command_Packets, Command_Opcode, Return_Parameters.
constexpr std::size_t kCompleteNumAt = 3;
constexpr std::size_t kCompleteOpcodeAt = 4;
constexpr std::size_t kCompleteReturnAt = 6;
constexpr std::size_t kCompleteMinLength = 3;

// Command Status: Status, Num_HCI_Command_Packets, Command_Opcode.
constexpr std::size_t kStatusStatusAt = 3;
constexpr std::size_t kStatusNumAt = 4;
constexpr std::size_t kStatusOpcodeAt = 5;
constexpr std::size_t kStatusLength = 4;

}  // namespace

ReplyOutcome ParseCommandReply(ByteView b) {
  if (b.size() < kEventHeaderSize) return ReplyError::TooShort;
  if (b[0] != kH4Event) return ReplyError::NotEvent;
  const std::uint8_t code = b[kCodeAt];
  if (code != kEventCommandComplete && code != kEventCommandStatus) return ReplyError::OtherEvent;
  const std::size_t length = b[kLengthAt];
  if (b.size() - kEventHeaderSize != length) return ReplyError::LengthDisagrees;

  if (code == kEventCommandStatus) {
    if (length != kStatusLength) return ReplyError::ParameterLengthWrongForEvent;
    return CommandReply{ReplyKind::CommandStatus,
                        b[kStatusNumAt],
                        ReadLe16(b, kStatusOpcodeAt),
                        b[kStatusStatusAt],
                        {}};
  }
  if (length < kCompleteMinLength) return ReplyError::ParameterLengthWrongForEvent;
  CommandReply reply{ReplyKind::CommandComplete,
                     b[kCompleteNumAt],
                     ReadLe16(b, kCompleteOpcodeAt),
                     std::nullopt,
                     {}};
  if (b.size() > kCompleteReturnAt) {
    reply.status = b[kCompleteReturnAt];
    reply.return_parameters.assign(b.begin() + kCompleteReturnAt + 1, b.end());
  }
  return reply;
}

std::string ReplyErrorText(ReplyError error) {
  switch (error) {
    case ReplyError::TooShort:
      return "too short for an event";
    case ReplyError::NotEvent:
      return "not an event";
    case ReplyError::OtherEvent:
      return "neither Command Complete nor Command Status";
    case ReplyError::LengthDisagrees:
      return "parameter length disagrees with the bytes";
    case ReplyError::ParameterLengthWrongForEvent:
      return "parameter length wrong for the event";
  }
  return "unknown reply error";
}

}  // namespace wire
