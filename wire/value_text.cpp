#include "wire/value_text.h"

#include <array>
#include <string_view>

#include "wire/command_table.h"
#include "wire/hex_digits.h"
#include "wire/opcodes.h"
#include "wire/rf_channel.h"

namespace wire {
namespace {

constexpr std::uint8_t kPatternMask = 0x07;
constexpr std::uint8_t kModeMask = static_cast<std::uint8_t>(~kPatternMask);

// Packet_Payload 0x00..0x07.
constexpr std::array<std::string_view, kLastStandardPayload + 1> kPayloadNames{
    "PRBS9", "11110000", "10101010", "PRBS15", "11111111", "00000000", "00001111", "01010101"};

// CTE_Type and Expected_CTE_Type 0x00..0x02.
constexpr std::array<std::string_view, 3> kCteTypeNames{"AoA", "AoD 1 us", "AoD 2 us"};

// Slot_Durations 0x01 and 0x02.
constexpr std::uint8_t kSlots1Us = 0x01;
constexpr std::uint8_t kSlots2Us = 0x02;

// Hopping requests some vendors put in place of a channel.
constexpr std::uint8_t kHopRandomly = 0xFF;
constexpr std::uint8_t kHopSequentially = 0xFE;

std::string Reserved(unsigned value) {
  return HexByteText(value) + " (reserved)";
}

}  // namespace

std::string HexByteText(unsigned value) {
  std::string text = "0x";
  AppendHexByte(text, static_cast<std::uint8_t>(value & kLowByteMask));
  return text;
}

std::string OpcodeText(std::uint16_t opcode) {
  std::string text = "0x";
  AppendHexByte(text, static_cast<std::uint8_t>(opcode >> kByteBits));
  AppendHexByte(text, static_cast<std::uint8_t>(opcode & kLowByteMask));
  return text;
}

std::string HexBytesText(ByteView bytes) {
  std::string text;
  text.reserve(bytes.size() * 3);
  for (std::uint8_t b : bytes) {
    if (!text.empty()) text.push_back(' ');
    AppendHexByte(text, b);
  }
  return text;
}

std::string BdAddrText(ByteView address) {
  std::string text;
  for (std::size_t i = address.size(); i > 0; --i) {
    if (!text.empty()) text.push_back(':');
    AppendHexByte(text, address[i - 1]);
  }
  return address.size() == fields::kBdAddr.width ? text : text + " (not 6 bytes)";
}

std::string CommandShortName(std::uint16_t opcode) {
  const auto info = FindCommand(opcode);
  return info ? std::string(info->short_name) : "command " + OpcodeText(opcode);
}

std::string ChannelText(std::uint8_t channel) {
  if (channel <= kLastRfChannel) {
    return std::to_string(channel) + " (" + std::to_string(ChannelMhz(channel)) + " MHz)";
  }
  if (channel == kHopRandomly) return HexByteText(channel) + " (vendor: hop randomly)";
  if (channel == kHopSequentially) return HexByteText(channel) + " (vendor: hop sequentially)";
  return HexByteText(channel) + " (no RF channel)";
}

std::string PhyText(std::uint8_t phy, TestRole role) {
  const auto name = PhyName(phy, role);
  return name ? std::string(*name) : Reserved(phy);
}

std::string PayloadText(std::uint8_t payload) {
  if (payload <= kLastStandardPayload) return std::string(kPayloadNames[payload]);
  return HexByteText(payload) + " = vendor mode bits " + HexByteText(payload & kModeMask) + " + " +
         std::string(kPayloadNames[payload & kPatternMask]);
}

std::string CteTypeText(std::uint8_t type) {
  return type < kCteTypeNames.size() ? std::string(kCteTypeNames[type]) : Reserved(type);
}

std::string SlotDurationsText(std::uint8_t slots) {
  if (slots == kSlots1Us) return "1 us";
  if (slots == kSlots2Us) return "2 us";
  return Reserved(slots);
}

std::string TransmitPowerText(std::int8_t level) {
  if (level == kTxPowerMinimum) return "0x7E (minimum)";
  if (level == kTxPowerMaximum) return "0x7F (maximum)";
  return std::to_string(level) + " dBm";
}

}  // namespace wire
