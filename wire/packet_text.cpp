#include "wire/packet_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string_view>
#include <variant>

#include "wire/command_frame.h"
#include "wire/command_reply.h"
#include "wire/command_table.h"
#include "wire/event_codes.h"
#include "wire/event_text.h"
#include "wire/opcodes.h"
#include "wire/packet_indicator.h"
#include "wire/status_codes.h"

namespace wire {
namespace {

constexpr std::size_t kOpcodeAt = 1;
constexpr std::size_t kCommandLengthAt = 3;
constexpr std::size_t kEventCodeAt = 1;
constexpr std::size_t kEventLengthAt = 2;

constexpr std::uint8_t kModulationStandard = 0x00;
constexpr std::uint8_t kModulationStable = 0x01;

std::string ModulationText(std::uint8_t index) {
  if (index == kModulationStandard) return "standard";
  if (index == kModulationStable) return "stable";
  return HexByteText(index) + " (reserved)";
}

std::uint64_t ReadLe(ByteView bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes.size(); i > 0; --i) value = (value << kByteBits) | bytes[i - 1];
  return value;
}

std::string FieldValueText(const Field& field, ByteView value, bool transmitter) {
  const std::string_view name = field.name;
  switch (field.kind) {
    case FieldKind::Status:
      return StatusText(value[0]);
    case FieldKind::Address:
      return BdAddrText(value);
    case FieldKind::CountedList:
      return HexBytesText(value);
    case FieldKind::Signed: {
      if (name == fields::kTransmitPowerLevel.name) {
        return TransmitPowerText(static_cast<std::int8_t>(value[0]));
      }
      const auto unsigned_value = ReadLe(value);
      const unsigned bits = static_cast<unsigned>(value.size()) * kByteBits;
      const auto sign = std::uint64_t{1} << (bits - 1);
      const auto signed_value =
          static_cast<long long>(unsigned_value ^ sign) - static_cast<long long>(sign);
      return std::to_string(signed_value);
    }
    case FieldKind::Unsigned:
      break;
  }
  if (name == fields::kRxChannel.name || name == fields::kTxChannel.name) {
    return ChannelText(value[0]);
  }
  if (name == fields::kPacketPayload.name) return PayloadText(value[0]);
  if (name == fields::kPhy.name) {
    return PhyText(value[0], transmitter ? TestRole::Transmitter : TestRole::Receiver);
  }
  if (name == fields::kCteType.name || name == fields::kExpectedCteType.name) {
    return CteTypeText(value[0]);
  }
  if (name == fields::kSlotDurations.name) return SlotDurationsText(value[0]);
  if (name == fields::kModulationIndex.name) return ModulationText(value[0]);
  if (name == fields::kTestDataLength.name) return std::to_string(value[0]) + " bytes";
  return std::to_string(ReadLe(value));
}

// "Name value, Name value"; counted lists take as many items as the field
// before them says. What is left over or missing is said at the end.
std::string FieldsText(std::span<const Field> layout, ByteView values, bool transmitter) {
  std::string text;
  std::size_t at = 0;
  std::uint64_t previous = 0;
  for (const Field& field : layout) {
    const std::size_t width =
        field.kind == FieldKind::CountedList ? field.width * previous : field.width;
    if (at + width > values.size()) {
      if (!text.empty()) text += ", ";
      text += field.name;
      text += " missing";
      return text;
    }
    const ByteView value = values.subspan(at, width);
    if (!text.empty()) text += ", ";
    text += field.name;
    text.push_back(' ');
    text += FieldValueText(field, value, transmitter);
    previous = ReadLe(value);
    at += width;
  }
  if (at < values.size()) {
    if (!text.empty()) text += ", ";
    text += std::to_string(values.size() - at) + " more bytes: " + HexBytesText(values.subspan(at));
  }
  return text;
}

bool IsTransmitterLayout(std::span<const Field> layout) {
  return !layout.empty() && layout.front().name == fields::kTxChannel.name;
}

std::string NameWithOpcode(std::uint16_t opcode) {
  const auto info = FindCommand(opcode);
  if (!info) return "opcode " + OpcodeText(opcode) + " (not a command of this tool)";
  return std::string(info->name) + " (" + OpcodeText(opcode) + ")";
}

std::string DescribeCommand(ByteView b) {
  if (b.size() < kCommandHeaderSize) return "HCI Command packet too short: " + HexBytesText(b);
  const std::uint16_t opcode = ReadLe16(b, kOpcodeAt);
  const std::size_t length = b[kCommandLengthAt];
  const ByteView parameters = b.subspan(kCommandHeaderSize);
  std::string text = NameWithOpcode(opcode);
  if (parameters.size() != length) {
    return text + ": parameter length " + std::to_string(length) + " disagrees with the " +
           std::to_string(parameters.size()) + " bytes that follow";
  }
  const auto info = FindCommand(opcode);
  if (!info) {
    return parameters.empty() ? text : text + ": " + HexBytesText(parameters);
  }
  if (!parameters.empty() || !info->parameters.empty()) {
    text += ": " + FieldsText(info->parameters, parameters, IsTransmitterLayout(info->parameters));
  }
  for (const Field& field : info->parameters) {
    if (field.name != fields::kPacketPayload.name) continue;
    const std::size_t at = FixedLength(
        info->parameters.first(static_cast<std::size_t>(&field - info->parameters.data())));
    if (at < parameters.size() && parameters[at] > kLastStandardPayload) {
      text += "; a standard controller rejects this Packet_Payload";
    }
  }
  return text;
}

std::string DescribeReply(const CommandReply& reply) {
  const bool complete = reply.kind == ReplyKind::CommandComplete;
  std::string text = complete ? "HCI_Command_Complete" : "HCI_Command_Status";
  if (reply.opcode == kOpNoOperation) {
    // No command answered: the controller only says how many it now takes.
    text += " for No Operation (" + OpcodeText(reply.opcode) + "): Num_HCI_Command_Packets " +
            std::to_string(reply.num_hci_command_packets);
    if (reply.status) text += ", Status " + StatusText(*reply.status);
    if (!reply.return_parameters.empty()) text += ", then " + HexBytesText(reply.return_parameters);
    return text;
  }
  text += " for " + NameWithOpcode(reply.opcode);
  if (!reply.status) return text;
  text += ": " + StatusText(*reply.status);
  const auto info = FindCommand(reply.opcode);
  if (!complete) return text;
  if (!info || info->return_parameters.size() <= 1) {
    if (!reply.return_parameters.empty()) {
      text += ", return parameters: " + HexBytesText(reply.return_parameters);
    }
    return text;
  }
  // A failed command may return its status alone.
  if (*reply.status != kStatusSuccess && reply.return_parameters.empty()) return text;
  text += ", " + FieldsText(info->return_parameters.subspan(1), reply.return_parameters, false);
  return text;
}

std::string DescribeEvent(ByteView b) {
  if (b.size() < kEventHeaderSize) return "HCI Event packet too short: " + HexBytesText(b);
  const std::uint8_t code = b[kEventCodeAt];
  const std::size_t length = b[kEventLengthAt];
  const ByteView parameters = b.subspan(kEventHeaderSize);
  const auto event = FindEvent(code);
  std::string name = event ? std::string(event->name) : "event " + HexByteText(code);
  if (parameters.size() != length) {
    return name + ": parameter length " + std::to_string(length) + " disagrees with the " +
           std::to_string(parameters.size()) + " bytes that follow";
  }
  const ReplyOutcome outcome = ParseCommandReply(b);
  if (const auto* reply = std::get_if<CommandReply>(&outcome)) return DescribeReply(*reply);
  if (const auto* error = std::get_if<ReplyError>(&outcome);
      error && *error == ReplyError::ParameterLengthWrongForEvent) {
    return name + ": " + ReplyErrorText(*error) + ": " + HexBytesText(parameters);
  }
  return DescribeOtherEvent(b);
}

}  // namespace

std::string DescribePacket(ByteView packet) {
  if (packet.empty()) return "no bytes";
  switch (packet[0]) {
    case kH4Command:
      return DescribeCommand(packet);
    case kH4Event:
      return DescribeEvent(packet);
    case kH4Acl:
    case kH4Sco:
    case kH4Iso:
      return DescribeDataPacket(packet);
    default:
      return "not an H4 packet: " + HexBytesText(packet);
  }
}

std::string DescribeSkipped(ByteView bytes) {
  std::string text = std::to_string(bytes.size()) + (bytes.size() == 1 ? " byte" : " bytes") +
                     " skipped (not H4): ";
  return text + ShownBytes(bytes);
}

std::string DescribeIncomplete(ByteView bytes) {
  std::string kind(PacketIndicatorName(bytes.empty() ? 0 : bytes[0]));
  if (kind.empty()) kind = "packet";
  return "incomplete " + kind + ", " + std::to_string(bytes.size()) +
         " bytes: " + ShownBytes(bytes);
}

}  // namespace wire
