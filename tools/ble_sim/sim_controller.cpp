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
  std::size_t parameter_length;
};

constexpr KnownCommand kKnownCommands[] = {
    {kOpReset, 0},
    {kOpReadBdAddr, 0},
    {kOpLeTestEnd, 0},
    {kOpLeReadLocalSupportedFeatures, 0},
    {kOpLeReadMaximumDataLength, 0},
    {kOpLeReadTransmitPower, 0},
    {kOpLeReadAntennaInformation, 0},
};

// What the board says of itself, as the return parameters after the status (little-endian).
struct FixedAnswer {
  std::uint16_t opcode;
  std::vector<std::uint8_t> returned;
};
const FixedAnswer kFixedAnswers[] = {
    // LE_Features: length extension (bit 5); LE 2M, stable modulation index transmitter, LE
    // Coded (8, 9, 11); connectionless CTE transmitter and receiver, antenna switching both
    // ways, receiving CTE (19 to 23)
    {kOpLeReadLocalSupportedFeatures, {0x20, 0x0B, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00}},
    // 251 octets and 17040 us (LE Coded S=8) both ways
    {kOpLeReadMaximumDataLength, {0xFB, 0x00, 0x90, 0x42, 0xFB, 0x00, 0x90, 0x42}},
    // -20 to +8 dBm
    {kOpLeReadTransmitPower, {0xEC, 0x08}},
    // all three 1 us rates, 4 antennas, patterns up to 75, CTE up to 20 x 8 us
    {kOpLeReadAntennaInformation, {0x07, 0x04, 0x4B, 0x14}},
};

// Boards of the 4730 family take the window's mode bits in the upper half of
// Packet_Payload; a standard controller refuses them.
constexpr std::uint8_t kVendorModeBits = 0x30;
constexpr std::size_t kTransmitterPayloadAt = 2;

std::optional<KnownCommand> FindCommand(std::uint16_t opcode) {
  const auto* it = std::ranges::find(kKnownCommands, opcode, &KnownCommand::opcode);
  if (it == std::end(kKnownCommands)) return std::nullopt;
  return *it;
}

}  // namespace

std::uint64_t PacketsHeard(const FreeRunningTester& tester,
                           std::chrono::steady_clock::time_point from,
                           std::chrono::steady_clock::time_point to) {
  const std::int64_t interval = tester.interval.count();
  if (interval <= 0 || to <= from) return 0;
  // Packets go out at whole multiples of the interval: count the multiples in [from, to).
  const auto first_at_or_after = [interval](std::chrono::steady_clock::time_point t) {
    const std::int64_t us =
        std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
    return (us + interval - 1) / interval;
  };
  const auto sent = static_cast<std::uint64_t>(first_at_or_after(to) - first_at_or_after(from));
  const std::uint64_t lost = (sent * tester.loss + kWholeLoss / 2) / kWholeLoss;
  return sent - lost;
}

std::vector<std::uint8_t> SimController::Reply(const Packet& packet,
                                               std::chrono::steady_clock::time_point now) {
  now_ = now;
  return std::visit([this](const auto& p) { return ReplyTo(p); }, packet);
}

std::vector<std::uint8_t> SimController::ReplyTo(const HciCommand& command) {
  if (config_.faults.IsMuted(command.opcode)) return {};
  std::vector<std::uint8_t> reply = AnswerHci(command);
  if (const auto* junk = config_.faults.JunkBeforeReplyTo(command.opcode)) {
    reply.insert(reply.begin(), junk->begin(), junk->end());
  }
  return reply;
}

std::vector<std::uint8_t> SimController::AnswerHci(const HciCommand& command) {
  if (const auto status = config_.faults.RejectionOf(command.opcode)) {
    return CommandComplete(command.opcode, *status);
  }
  if (IsTestCommand(command.opcode)) return AnswerTestCommand(command);
  const auto known = FindCommand(command.opcode);
  if (!known) return CommandComplete(command.opcode, kStatusUnknownCommand);
  // A rejected command carries no return parameters: a client must read the status first.
  if (command.parameters.size() != known->parameter_length) {
    return CommandComplete(command.opcode, kStatusInvalidParameters);
  }
  for (const FixedAnswer& a : kFixedAnswers) {
    if (a.opcode == command.opcode) {
      return CommandComplete(command.opcode, kStatusSuccess, a.returned);
    }
  }
  if (command.opcode == kOpReadBdAddr) {
    BdAddr wire = config_.address;
    std::ranges::reverse(wire);  // the wire carries the least significant byte first
    return CommandComplete(command.opcode, kStatusSuccess, wire);
  }
  if (command.opcode == kOpLeTestEnd) {
    const std::uint16_t packets = EndTest();
    const std::uint8_t count[] = {static_cast<std::uint8_t>(packets),
                                  static_cast<std::uint8_t>(packets >> kBitsPerByte)};
    return CommandComplete(command.opcode, kStatusSuccess, count);
  }
  running_.reset();  // Reset stops a running test
  return CommandComplete(command.opcode, kStatusSuccess);
}

std::vector<std::uint8_t> SimController::AnswerTestCommand(const HciCommand& command) {
  std::vector<std::uint8_t> parameters = command.parameters;
  const bool transmitter = command.opcode != kOpLeReceiverTestV1 &&
                           command.opcode != kOpLeReceiverTestV2 &&
                           command.opcode != kOpLeReceiverTestV3;
  if (config_.carrier_mode && transmitter && parameters.size() > kTransmitterPayloadAt) {
    parameters[kTransmitterPayloadAt] &= static_cast<std::uint8_t>(~kVendorModeBits);
  }
  const TestCheck check = CheckTestCommand(command.opcode, parameters);
  if (check.test) {
    running_ = check.test;
    started_at_ = now_;
  }
  return CommandComplete(command.opcode, check.status);
}

std::uint16_t SimController::EndTest() {
  const std::optional<StartedTest> ended = std::exchange(running_, std::nullopt);
  if (!ended) return config_.packets_received;
  if (ended->direction == TestDirection::kTransmitter && config_.transmitter_mode) return 0;
  return CountOf(*ended);
}

std::uint16_t SimController::CountOf(const StartedTest& test) const {
  const auto it = config_.packets_per_channel.find(test.channel);
  if (it != config_.packets_per_channel.end()) return it->second;
  if (config_.tester && test.direction == TestDirection::kReceiver) {
    // The register is 16 bits wide and wraps, as a board's does.
    return static_cast<std::uint16_t>(PacketsHeard(*config_.tester, started_at_, now_));
  }
  return config_.packets_received;
}

std::vector<std::uint8_t> SimController::ReplyTo(const VendorProbe& /*probe*/) const {
  if (!config_.carrier_mode) return {};
  return {kDeviceIdentifier.begin(), kDeviceIdentifier.end()};
}

std::vector<std::uint8_t> SimController::ReplyTo(const CarrierCommand& command) const {
  if (!config_.carrier_mode || command.channel > kHighestCarrierChannel) return {};
  const unsigned frequency_mhz = kFirstChannelMhz + kChannelSpacingMhz * command.channel;
  return {kFrequencyReportTag, static_cast<std::uint8_t>(frequency_mhz - kReportBaseMhz)};
}

}  // namespace sim
