#include "ble_sim/sim_controller.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "ble_sim/command_complete.h"
#include "ble_sim/hci_constants.h"

namespace sim {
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
    {kOpLeTestEnd, 0},
};

// Boards of the 4730 family take the window's mode bits in the upper half of
// Packet_Payload; a standard controller refuses them.
constexpr std::uint8_t kVendorModeBits = 0x30;
constexpr std::size_t kTransmitterPayloadAt = 2;

std::optional<KnownCommand> findCommand(std::uint16_t opcode) {
  const auto* it = std::ranges::find(kKnownCommands, opcode, &KnownCommand::opcode);
  if (it == std::end(kKnownCommands)) return std::nullopt;
  return *it;
}

}  // namespace

std::vector<std::uint8_t> SimController::reply(const Packet& packet) {
  return std::visit([this](const auto& p) { return replyTo(p); }, packet);
}

std::vector<std::uint8_t> SimController::replyTo(const HciCommand& command) {
  if (config_.faults.isMuted(command.opcode)) return {};
  std::vector<std::uint8_t> reply = answerHci(command);
  if (const auto* junk = config_.faults.junkBefore(command.opcode)) {
    reply.insert(reply.begin(), junk->begin(), junk->end());
  }
  return reply;
}

std::vector<std::uint8_t> SimController::answerHci(const HciCommand& command) {
  if (const auto status = config_.faults.rejectionOf(command.opcode)) {
    return commandComplete(command.opcode, *status);
  }
  if (isTestCommand(command.opcode)) return answerTestCommand(command);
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
    const std::uint16_t packets = endTest();
    const std::uint8_t count[] = {static_cast<std::uint8_t>(packets),
                                  static_cast<std::uint8_t>(packets >> kBitsPerByte)};
    return commandComplete(command.opcode, kStatusSuccess, count);
  }
  running_.reset();  // Reset stops a running test
  return commandComplete(command.opcode, kStatusSuccess);
}

std::vector<std::uint8_t> SimController::answerTestCommand(const HciCommand& command) {
  std::vector<std::uint8_t> parameters = command.parameters;
  const bool transmitter = command.opcode != kOpLeReceiverTestV1 &&
                           command.opcode != kOpLeReceiverTestV2 &&
                           command.opcode != kOpLeReceiverTestV3;
  if (config_.carrierMode && transmitter && parameters.size() > kTransmitterPayloadAt) {
    parameters[kTransmitterPayloadAt] &= static_cast<std::uint8_t>(~kVendorModeBits);
  }
  const TestCheck check = checkTestCommand(command.opcode, parameters);
  if (check.test) running_ = check.test;
  return commandComplete(command.opcode, check.status);
}

std::uint16_t SimController::endTest() {
  const std::optional<StartedTest> ended = std::exchange(running_, std::nullopt);
  if (!ended) return config_.packetsReceived;
  if (ended->direction == TestDirection::kTransmitter && config_.transmitterMode) return 0;
  const auto it = config_.packetsPerChannel.find(ended->channel);
  return it == config_.packetsPerChannel.end() ? config_.packetsReceived : it->second;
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

}  // namespace sim
