#include "ble_sim/packet_description.h"

#include <cstdio>

namespace sim {
namespace {

constexpr int kByteDigits = 2;
constexpr int kOpcodeDigits = 4;

std::string HexDigits(unsigned value, int digits) {
  char text[kOpcodeDigits + 1];
  std::snprintf(text, sizeof text, "%0*x", digits, value);
  return text;
}

std::string DescribeOne(const HciCommand& command) {
  std::string text = "HCI command 0x" + HexDigits(command.opcode, kOpcodeDigits) + ", " +
                     std::to_string(command.parameters.size()) + " parameter byte(s)";
  if (!command.parameters.empty()) text += ":";
  for (std::uint8_t byte : command.parameters) text += " " + HexDigits(byte, kByteDigits);
  return text;
}

std::string DescribeOne(const VendorProbe& /*probe*/) {
  return "vendor detection probe";
}

std::string DescribeOne(const CarrierCommand& command) {
  const char* kind = command.opcode == kCarrierOpcode ? "carrier" : "single tone";
  return std::string("vendor ") + kind + " on channel " + std::to_string(command.channel) +
         ", pattern 0x" + HexDigits(command.pattern, kByteDigits);
}

}  // namespace

std::string Describe(const Packet& packet) {
  return std::visit([](const auto& p) { return DescribeOne(p); }, packet);
}

}  // namespace sim
