#include "wire/two_wire.h"

#include <cstdio>

namespace wire::two_wire {
namespace {

std::string Hex2(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value & 0xFFU);
  return text;
}

constexpr std::array<std::string_view, 4> kPacketNames{"PRBS9", "11110000", "10101010",
                                                       "11111111"};

std::string_view NameOf(CommandCode code) {
  for (const CommandInfo& c : kCommands) {
    if (c.code == code) return c.name;
  }
  return "?";
}

}  // namespace

std::string FeaturesText(std::uint16_t response) {
  std::string text;
  for (const FeatureInfo& f : kFeatures) {
    if ((response & f.bit) == 0) continue;
    if (!text.empty()) text += ", ";
    text += f.name;
  }
  return text.empty() ? "none" : text;
}

std::string CommandText(std::uint16_t word) {
  const CommandCode code = CodeOf(word);
  std::string text(NameOf(code));
  if (code == CommandCode::kReceiverTest || code == CommandCode::kTransmitterTest) {
    const TestFields f = TestFieldsOf(word);
    text += " ch " + std::to_string(f.channel);
    if (f.channel > kLastChannel) text += " (reserved)";
    text += ", length " + std::to_string(f.length) + ", " +
            std::string(kPacketNames[f.packet_type]);
    return text;
  }
  const SetupFields f = SetupFieldsOf(word);
  if (code == CommandCode::kTestEnd) {
    if (f.control != 0 || f.parameter != 0) {
      text += " (reserved control " + Hex2(f.control) + " parameter " + Hex2(f.parameter) + ")";
    }
    return text;
  }
  const auto control = FindSetupControl(f.control);
  if (!control) return text + " reserved control " + Hex2(f.control);
  text += " " + std::string(control->name) + " " + Hex2(f.parameter);
  if (!ParameterAllowed(f.control, f.parameter)) text += " (reserved)";
  return text;
}

std::string EventText(std::uint16_t word) {
  const Event e = DecodeEvent(word);
  if (e.code == EventCode::kPacketReport) {
    return "LE_Packet_Report " + std::to_string(e.packets) + " packets";
  }
  std::string text = e.error ? "LE_Test_Status error" : "LE_Test_Status success";
  if (e.response != 0) text += ", response " + std::to_string(e.response);
  return text;
}

std::string EventText(std::uint16_t word, std::uint16_t command) {
  const Event e = DecodeEvent(word);
  if (e.code != EventCode::kTestStatus || e.error || CodeOf(command) != CommandCode::kTestSetup) {
    return EventText(word);
  }
  const SetupFields f = SetupFieldsOf(command);
  std::string text = "LE_Test_Status success, ";
  switch (static_cast<SetupControl>(f.control)) {
    case SetupControl::kReadSupportedFeatures:
      return text + "features: " + FeaturesText(e.response);
    case SetupControl::kReadMaximumValues: {
      constexpr std::array<std::string_view, 5> kNames{
          "supportedMaxTxOctets", "supportedMaxTxTime", "supportedMaxRxOctets",
          "supportedMaxRxTime", "maximum CTE length"};
      if (f.parameter >= kNames.size()) return EventText(word);
      const unsigned value = MaximumValueOf(f.parameter, e.response);
      return text + std::string(kNames[f.parameter]) + " " + std::to_string(value) +
             (IsMaximumTime(f.parameter) ? " us" : f.parameter == kMaxCteLength ? " x 8 us" : "");
    }
    case SetupControl::kTransmitPower: {
      const PowerResponse p = DecodePowerResponse(e.response);
      return text + "transmit power " + std::to_string(p.dbm) + " dBm" +
             (p.at_minimum ? " (minimum)" : "") + (p.at_maximum ? " (maximum)" : "");
    }
    default:
      return EventText(word);
  }
}

}  // namespace wire::two_wire
