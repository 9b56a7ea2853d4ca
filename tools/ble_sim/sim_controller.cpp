#include "ble_sim/sim_controller.h"

#include <algorithm>
#include <optional>

#include "ble_sim/command_complete.h"
#include "ble_sim/hci_constants.h"

namespace blesim {
namespace {

constexpr unsigned kBitsPerByte = 8;
constexpr unsigned kFirstChannelMhz = 2402;
constexpr unsigned kChannelSpacingMhz = 2;
constexpr unsigned kReportBaseMhz = 2400;

struct KnownCommand {
  std::uint16_t opcode;
  std::size_t parameterLength;
};

constexpr KnownCommand kKnownCommands[] = {
    {kOpReset, 0},
    {kOpReadBdAddr, 0},
    {kOpLeReceiverTestV1, 1},     // RX channel
    {kOpLeTransmitterTestV1, 3},  // TX channel, data length, payload
    {kOpLeTestEnd, 0},
    {kOpLeReceiverTestV2, 3},     // RX channel, PHY, modulation index
    {kOpLeTransmitterTestV2, 4},  // TX channel, data length, payload, PHY
};

std::optional<KnownCommand> findCommand(std::uint16_t opcode) {
  const auto* it = std::ranges::find(kKnownCommands, opcode, &KnownCommand::opcode);
  if (it == std::end(kKnownCommands)) return std::nullopt;
  return *it;
}

}  // namespace

std::vector<std::uint8_t> SimController::reply(const Packet& packet) const {
  return std::visit([this](const auto& p) { return replyTo(p); }, packet);
}

std::vector<std::uint8_t> SimController::replyTo(const HciCommand& command) const {
  if (config_.faults.isMuted(command.opcode)) return {};
  std::vector<std::uint8_t> reply = answerHci(command);
  if (const auto* junk = config_.faults.junkBefore(command.opcode)) {
    reply.insert(reply.begin(), junk->begin(), junk->end());
  }
  return reply;
}

std::vector<std::uint8_t> SimController::answerHci(const HciCommand& command) const {
  if (const auto status = config_.faults.rejectionOf(command.opcode)) {
    return commandComplete(command.opcode, *status);
  }
  const auto known = findCommand(command.opcode);
  if (!known) return commandComplete(command.opcode, kStatusUnknownCommand);
  // A rejected command carries no return parameters: a client must read the status first.
  if (command.parameters.size() != known->parameterLength) {
    return commandComplete(command.opcode, kStatusInvalidParameters);
  }
  if (command.opcode == kOpReadBdAddr) {
    BdAddr wire = config_.address;
    std::ranges::reverse(wire);  // the wire carries the least significant byte first
    return commandComplete(command.opcode, kStatusSuccess, wire);
  }
  if (command.opcode == kOpLeTestEnd) {
    const std::uint8_t count[] = {
        static_cast<std::uint8_t>(config_.packetsReceived),
        static_cast<std::uint8_t>(config_.packetsReceived >> kBitsPerByte)};
    return commandComplete(command.opcode, kStatusSuccess, count);
  }
  return commandComplete(command.opcode, kStatusSuccess);
}

std::vector<std::uint8_t> SimController::replyTo(const VendorProbe& /*probe*/) const {
  if (!config_.carrierMode) return {};
  return {kDeviceIdentifier.begin(), kDeviceIdentifier.end()};
}

std::vector<std::uint8_t> SimController::replyTo(const CarrierCommand& command) const {
  if (!config_.carrierMode || command.channel > kHighestCarrierChannel) return {};
  const unsigned frequencyMhz = kFirstChannelMhz + kChannelSpacingMhz * command.channel;
  return {kFrequencyReportTag, static_cast<std::uint8_t>(frequencyMhz - kReportBaseMhz)};
}

}  // namespace blesim
