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
#include "wire/packet_indicator.h"
#include "wire/status_codes.h"

namespace wire {
namespace {

constexpr std::size_t kOpcodeAt = 1;
constexpr std::size_t kCommandLengthAt = 3;
constexpr std::size_t kEventCodeAt = 1;
constexpr std::size_t kEventLengthAt = 2;
constexpr std::size_t kBdAddrSize = 6;
constexpr std::size_t kShownSkippedBytes = 16;  // a long run of junk shows its start only

constexpr std::uint8_t kPatternMask = 0x07;
constexpr std::uint8_t kModeMask = static_cast<std::uint8_t>(~kPatternMask);

// Packet_Payload 0x00..0x07.
constexpr std::array<std::string_view, kLastStandardPayload + 1> kPayloadNames{
    "PRBS9", "11110000", "10101010", "PRBS15", "11111111", "00000000", "00001111", "01010101"};

// PHY of the test commands; 0x03 means S=8 coding when transmitting and
// either coding when receiving.
constexpr std::uint8_t kPhy1M = 0x01;
constexpr std::uint8_t kPhy2M = 0x02;
constexpr std::uint8_t kPhyCoded = 0x03;
constexpr std::uint8_t kPhyCodedS2 = 0x04;

constexpr std::uint8_t kModulationStandard = 0x00;
constexpr std::uint8_t kModulationStable = 0x01;

// Hopping requests some vendors put in place of a channel.
constexpr std::uint8_t kHopRandomly = 0xFF;
constexpr std::uint8_t kHopSequentially = 0xFE;

std::string Hex2(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value & kLowByteMask);
  return text;
}

std::string HexBytes(ByteView bytes) {
  std::string text;
  for (std::uint8_t b : bytes) {
    char two[4];
    std::snprintf(two, sizeof two, "%02X", b);
    if (!text.empty()) text.push_back(' ');
    text += two;
  }
  return text;
}

std::string ChannelText(std::uint8_t channel) {
  if (channel <= kLastRfChannel) {
    return std::to_string(channel) + " (" + std::to_string(ChannelMhz(channel)) + " MHz)";
  }
  if (channel == kHopRandomly) return Hex2(channel) + " (vendor: hop randomly)";
  if (channel == kHopSequentially) return Hex2(channel) + " (vendor: hop sequentially)";
  return Hex2(channel) + " (no RF channel)";
}

std::string PhyText(std::uint8_t phy, bool transmitter) {
  switch (phy) {
    case kPhy1M:
      return "LE 1M";
    case kPhy2M:
      return "LE 2M";
    case kPhyCoded:
      return transmitter ? "LE Coded S=8" : "LE Coded";
    case kPhyCodedS2:
      return transmitter ? "LE Coded S=2" : Hex2(phy) + " (reserved)";
    default:
      return Hex2(phy) + " (reserved)";
  }
}

std::string ModulationText(std::uint8_t index) {
  if (index == kModulationStandard) return "standard";
  if (index == kModulationStable) return "stable";
  return Hex2(index) + " (reserved)";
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
      return StatusCodeText(value[0]);
    case FieldKind::Address:
      return BdAddrText(value);
    case FieldKind::CountedList:
      return HexBytes(value);
    case FieldKind::Signed: {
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
  if (name == fields::kPhy.name) return PhyText(value[0], transmitter);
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
    text += std::to_string(values.size() - at) + " more bytes: " + HexBytes(values.subspan(at));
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
  if (b.size() < kCommandHeaderSize) return "HCI Command packet too short: " + HexBytes(b);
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
    return parameters.empty() ? text : text + ": " + HexBytes(parameters);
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
  text += " for " + NameWithOpcode(reply.opcode);
  if (!reply.status) return text;
  text += ": " + StatusCodeText(*reply.status);
  const auto info = FindCommand(reply.opcode);
  if (!complete) return text;
  if (!info || info->return_parameters.size() <= 1) {
    if (!reply.return_parameters.empty()) {
      text += ", return parameters: " + HexBytes(reply.return_parameters);
    }
    return text;
  }
  // A failed command may return its status alone.
  if (*reply.status != kStatusSuccess && reply.return_parameters.empty()) return text;
  text += ", " + FieldsText(info->return_parameters.subspan(1), reply.return_parameters, false);
  return text;
}

std::string DescribeEvent(ByteView b) {
  if (b.size() < kEventHeaderSize) return "HCI Event packet too short: " + HexBytes(b);
  const std::uint8_t code = b[kEventCodeAt];
  const std::size_t length = b[kEventLengthAt];
  const ByteView parameters = b.subspan(kEventHeaderSize);
  const auto event = FindEvent(code);
  std::string name = event ? std::string(event->name) : "event " + Hex2(code);
  if (parameters.size() != length) {
    return name + ": parameter length " + std::to_string(length) + " disagrees with the " +
           std::to_string(parameters.size()) + " bytes that follow";
  }
  const ReplyOutcome outcome = ParseCommandReply(b);
  if (const auto* reply = std::get_if<CommandReply>(&outcome)) return DescribeReply(*reply);
  if (const auto* error = std::get_if<ReplyError>(&outcome);
      error && *error == ReplyError::ParameterLengthWrongForEvent) {
    return name + ": " + ReplyErrorText(*error) + ": " + HexBytes(parameters);
  }
  return parameters.empty() ? name : name + ": " + HexBytes(parameters);
}

}  // namespace

std::string StatusCodeText(std::uint8_t code) {
  const auto name = StatusName(code);
  if (name) return Hex2(code) + " " + std::string(*name);
  return Hex2(code) + (code <= kLastDefinedStatus ? " reserved status" : " undefined status");
}

std::string BdAddrText(ByteView address) {
  std::string text;
  for (std::size_t i = address.size(); i > 0; --i) {
    char two[4];
    std::snprintf(two, sizeof two, "%02X", address[i - 1]);
    if (!text.empty()) text.push_back(':');
    text += two;
  }
  return address.size() == kBdAddrSize ? text : text + " (not 6 bytes)";
}

std::string PayloadText(std::uint8_t payload) {
  if (payload <= kLastStandardPayload) return std::string(kPayloadNames[payload]);
  return Hex2(payload) + " = vendor mode bits " + Hex2(payload & kModeMask) + " + " +
         std::string(kPayloadNames[payload & kPatternMask]);
}

std::string OpcodeText(std::uint16_t opcode) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", opcode);
  return text;
}

std::string CommandName(std::uint16_t opcode) {
  const auto info = FindCommand(opcode);
  return info ? std::string(info->name) : "opcode " + OpcodeText(opcode);
}

std::string DescribePacket(ByteView packet) {
  if (packet.empty()) return "no bytes";
  switch (packet[0]) {
    case kH4Command:
      return DescribeCommand(packet);
    case kH4Event:
      return DescribeEvent(packet);
    default:
      break;
  }
  const std::string_view kind = PacketIndicatorName(packet[0]);
  if (kind.empty()) return "not an H4 packet: " + HexBytes(packet);
  return std::string(kind) + ", " + std::to_string(packet.size()) + " bytes";
}

std::string DescribeSkipped(ByteView bytes) {
  std::string text = std::to_string(bytes.size()) + (bytes.size() == 1 ? " byte" : " bytes") +
                     " skipped (not H4): ";
  text += HexBytes(bytes.first(std::min(bytes.size(), kShownSkippedBytes)));
  if (bytes.size() > kShownSkippedBytes) text += " ...";
  return text;
}

std::string DescribeIncomplete(ByteView bytes) {
  std::string kind(PacketIndicatorName(bytes.empty() ? 0 : bytes[0]));
  if (kind.empty()) kind = "packet";
  return "incomplete " + kind + ", " + std::to_string(bytes.size()) +
         " bytes: " + HexBytes(bytes.first(std::min(bytes.size(), kShownSkippedBytes)));
}

}  // namespace wire
