#include "commands/two_wire_bridge.h"

#include <algorithm>
#include <utility>

#include "commands/test_command.h"
#include "wire/opcodes.h"
#include "wire/status_codes.h"
#include "wire/two_wire.h"
#include "wire/value_text.h"

namespace rf {
namespace {

namespace tw = wire::two_wire;

constexpr std::uint16_t kOk = tw::EncodeTestStatus(false);
constexpr std::uint16_t kFailed = tw::EncodeTestStatus(true);
constexpr std::size_t kCountBytes = 2;

// PKT to Packet_Payload: 11b is '11111111' (0x04) on an uncoded PHY.
constexpr std::uint8_t kPayloadOf[] = {0x00, 0x01, 0x02, 0x04};

std::optional<Phy> PhyOf(std::uint8_t parameter) {
  switch (parameter) {
    case tw::kSetupPhy1M: return Phy::k1M;
    case tw::kSetupPhy2M: return Phy::k2M;
    case tw::kSetupPhyCodedS8: return Phy::kCodedS8;
    case tw::kSetupPhyCodedS2: return Phy::kCodedS2;
    default: return std::nullopt;
  }
}

BridgeStep Answer(std::uint16_t event, std::string note) {
  return BridgeStep{event, {}, 0, std::move(note)};
}

}  // namespace

void TwoWireBridge::ResetValues() {
  upper_length_ = 0;
  phy_ = Phy::k1M;
  modulation_ = Modulation::kStandard;
  power_.reset();
}

// The lowest HCI version that carries the values: v1 for LE 1M and the standard index, v2
// for another PHY or index, v4 for a transmit power.
TestSettings TwoWireBridge::SettingsFor(Direction direction) const {
  TestSettings s;
  s.phy = phy_;
  s.modulation = direction == Direction::kReceiver ? modulation_ : Modulation::kStandard;
  s.version = (phy_ == Phy::k1M && s.modulation == Modulation::kStandard) ? 1 : 2;
  if (direction == Direction::kTransmitter && power_) {
    s.version = 4;
    s.power = power_;
  }
  return s;
}

BridgeStep TwoWireBridge::OnCommand(std::uint16_t word) {
  const auto command = [&](const Command& c) {
    waiting_ = word;
    return BridgeStep{std::nullopt, FrameOf(c), c.opcode, "HCI " + wire::CommandShortName(c.opcode)};
  };
  switch (tw::CodeOf(word)) {
    case tw::CommandCode::kReceiverTest:
    case tw::CommandCode::kTransmitterTest: {
      const bool receiver = tw::CodeOf(word) == tw::CommandCode::kReceiverTest;
      const tw::TestFields f = tw::TestFieldsOf(word);
      if (f.channel > tw::kLastChannel) return Answer(kFailed, "channel past 39");
      const Direction direction = receiver ? Direction::kReceiver : Direction::kTransmitter;
      TestSettings s = SettingsFor(direction);
      s.length = static_cast<std::uint8_t>((upper_length_ << tw::kLowLengthBits) | f.length);
      s.payload = kPayloadOf[f.packet_type];
      return command(TestCommand(direction, s, f.channel));
    }
    case tw::CommandCode::kTestEnd: {
      const tw::SetupFields f = tw::SetupFieldsOf(word);
      if (f.control != 0 || f.parameter != 0) return Answer(kFailed, "reserved LE_Test_End");
      return command(TestEndCommand());
    }
    case tw::CommandCode::kTestSetup:
      break;
  }
  const tw::SetupFields f = tw::SetupFieldsOf(word);
  if (!tw::ParameterAllowed(f.control, f.parameter)) {
    return Answer(kFailed, tw::CommandText(word));
  }
  switch (static_cast<tw::SetupControl>(f.control)) {
    case tw::SetupControl::kReset:
      ResetValues();
      return command(ResetCommand());
    case tw::SetupControl::kUpperLength:
      upper_length_ = f.parameter;
      return Answer(kOk, "upper length bits kept for the next test");
    case tw::SetupControl::kPhy:
      phy_ = *PhyOf(f.parameter);
      return Answer(kOk, "PHY kept for the next test");
    case tw::SetupControl::kModulationIndex:
      modulation_ = f.parameter == tw::kModulationStable ? Modulation::kStable
                                                         : Modulation::kStandard;
      return Answer(kOk, "modulation index kept for the next test");
    case tw::SetupControl::kTransmitPower:
      power_ = f.parameter;
      return Answer(kOk, "transmit power kept for the next transmitter test");
    default:
      return Answer(kFailed, tw::CommandText(word) + ": not bridged");
  }
}

std::uint16_t TwoWireBridge::OnReply(const wire::CommandReply& reply) {
  const std::optional<std::uint16_t> word = std::exchange(waiting_, std::nullopt);
  if (!word || reply.status != wire::kStatusSuccess) return kFailed;
  if (reply.opcode != wire::kOpLeTestEnd) return kOk;
  if (reply.return_parameters.size() < kCountBytes) return kFailed;
  const std::uint16_t count = wire::ReadLe16(reply.return_parameters, 0);
  return tw::EncodePacketReport(std::min<std::uint16_t>(count, tw::kMaxPacketCount));
}

std::uint16_t TwoWireBridge::OnNoReply() {
  waiting_.reset();
  return kFailed;
}

}  // namespace rf
