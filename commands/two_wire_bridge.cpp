#include "commands/two_wire_bridge.h"

#include <algorithm>
#include <array>
#include <utility>

#include "commands/test_command.h"
#include "wire/le_features.h"
#include "wire/opcodes.h"
#include "wire/status_codes.h"
#include "wire/two_wire.h"
#include "wire/value_text.h"

namespace rf {
namespace {

namespace tw = wire::two_wire;
namespace lf = wire::le_features;

constexpr std::uint16_t kOk = tw::EncodeTestStatus(false);
constexpr std::uint16_t kFailed = tw::EncodeTestStatus(true);
constexpr std::size_t kCountBytes = 2;
constexpr std::size_t kFeatureBytes = 8;
constexpr std::size_t kMaximumDataLengthBytes = 8;
constexpr std::size_t kPowerRangeBytes = 2;
constexpr std::size_t kAntennaInformationBytes = 4;
constexpr std::size_t kMaxCteLengthAt = 3;
constexpr unsigned kBitsPerByte = 8;

// PKT to Packet_Payload: 11b is '11111111' (0x04) on an uncoded PHY.
constexpr std::uint8_t kPayloadOf[] = {0x00, 0x01, 0x02, 0x04};

// The 2-wire feature bits (Response bits) and the LE_Features bits that give them (any).
constexpr std::uint64_t Bit(unsigned n) {
  return std::uint64_t{1} << n;
}
struct FeatureRow {
  std::uint16_t two_wire;
  std::uint64_t le_bits;
};
constexpr std::array kFeatureRows{
    FeatureRow{1U << 0, Bit(lf::kDataPacketLengthExtension)},
    FeatureRow{1U << 1, Bit(lf::kLe2MPhy)},
    FeatureRow{1U << 2, Bit(lf::kStableModulationIndexTransmitter)},
    FeatureRow{1U << 3, Bit(lf::kLeCodedPhy)},
    FeatureRow{1U << 4, Bit(lf::kConnectionlessCteTransmitter) |
                            Bit(lf::kConnectionlessCteReceiver) |
                            Bit(lf::kReceivingConstantToneExtensions)},
    FeatureRow{1U << 5, Bit(lf::kAntennaSwitchingCteTransmission)},
};
constexpr std::uint16_t kCteFeature = 1U << 4;
// Bits 6-8 (1 us switching for AoD transmission, 1 us sampling for AoD reception, both for
// AoA reception) are bits 0-2 of Supported_Switching_Sampling_Rates.
constexpr unsigned kRatesShift = 6;
constexpr std::uint8_t kRatesMask = lf::kSwitching1usAodTransmission |
                                    lf::kSampling1usAodReception |
                                    lf::kSwitchingSampling1usAoaReception;

std::optional<Phy> PhyOf(std::uint8_t parameter) {
  switch (parameter) {
    case tw::kSetupPhy1M:
      return Phy::k1M;
    case tw::kSetupPhy2M:
      return Phy::k2M;
    case tw::kSetupPhyCodedS8:
      return Phy::kCodedS8;
    case tw::kSetupPhyCodedS2:
      return Phy::kCodedS2;
    default:
      return std::nullopt;
  }
}

// Control 0x08 as HCI Antenna_IDs: N antennas 0..N-1, or with bit 7 there and back,
// 0..N-1..1.
std::vector<std::uint8_t> AntennaIdsOf(std::uint8_t parameter) {
  const std::uint8_t count = parameter & tw::kAntennaCountMask;
  std::vector<std::uint8_t> ids;
  for (std::uint8_t i = 0; i < count; ++i) ids.push_back(i);
  if (parameter & tw::kAntennaPatternBit) {
    for (int i = count - 2; i >= 1; --i) ids.push_back(static_cast<std::uint8_t>(i));
  }
  return ids;
}

BridgeStep Answer(std::uint16_t event, std::string note) {
  return BridgeStep{event, {}, 0, std::move(note)};
}

bool Succeeded(const wire::CommandReply& reply, std::size_t bytes) {
  return reply.status == wire::kStatusSuccess && reply.return_parameters.size() >= bytes;
}

}  // namespace

void TwoWireBridge::ResetValues() {
  upper_length_ = 0;
  phy_ = Phy::k1M;
  modulation_ = Modulation::kStandard;
  cte_ = CteSettings{};
  power_.reset();
}

// The lowest HCI version that carries the values: v1 for LE 1M and the standard index, v2
// for another PHY or index, v3 for a constant tone extension, v4 for a transmit power.
TestSettings TwoWireBridge::SettingsFor(Direction direction) const {
  TestSettings s;
  s.phy = phy_;
  s.modulation = direction == Direction::kReceiver ? modulation_ : Modulation::kStandard;
  s.version = (phy_ == Phy::k1M && s.modulation == Modulation::kStandard) ? 1 : 2;
  if (cte_.length != 0) {
    s.version = 3;
    s.cte = cte_;
  }
  if (direction == Direction::kTransmitter && power_) {
    s.version = 4;
    s.power = power_;
  }
  return s;
}

BridgeStep TwoWireBridge::Ask(std::uint16_t word, std::uint16_t opcode, std::string note) {
  waiting_ = word;
  return BridgeStep{std::nullopt, FrameOf(Command{opcode, {}}), opcode, std::move(note)};
}

std::uint16_t TwoWireBridge::FeaturesResponse() const {
  std::uint16_t response = 0;
  for (const FeatureRow& row : kFeatureRows) {
    if ((*le_features_ & row.le_bits) != 0) response |= row.two_wire;
  }
  if ((response & kCteFeature) && antenna_) {
    response |= static_cast<std::uint16_t>((antenna_->rates & kRatesMask) << kRatesShift);
  }
  return response;
}

// The event for a read or the power control from what is kept, if enough is.
std::optional<std::uint16_t> TwoWireBridge::Known(std::uint8_t control,
                                                  std::uint8_t parameter) const {
  switch (static_cast<tw::SetupControl>(control)) {
    case tw::SetupControl::kReadSupportedFeatures:
      if (!le_features_) return std::nullopt;
      // With a constant tone extension the 1 us bits need the antenna information too.
      if (FeaturesResponse() & kCteFeature && !antenna_ && !antenna_refused_) return std::nullopt;
      return tw::EncodeTestStatus(false, FeaturesResponse());
    case tw::SetupControl::kReadMaximumValues: {
      if (parameter == tw::kMaxCteLength) {
        if (antenna_refused_) return kFailed;
        if (!antenna_) return std::nullopt;
        return tw::EncodeTestStatus(false,
                                    tw::MaximumResponse(parameter, antenna_->max_cte_length));
      }
      if (!maximum_) return std::nullopt;
      const std::uint16_t values[] = {maximum_->tx_octets, maximum_->tx_time, maximum_->rx_octets,
                                      maximum_->rx_time};
      return tw::EncodeTestStatus(false, tw::MaximumResponse(parameter, values[parameter]));
    }
    case tw::SetupControl::kTransmitPower: {
      if (!power_range_) return std::nullopt;
      const int asked = static_cast<std::int8_t>(parameter);
      const int level = parameter == tw::kPowerMinimum ? power_range_->minimum
                        : parameter == tw::kPowerMaximum
                            ? power_range_->maximum
                            : std::clamp(asked, power_range_->minimum, power_range_->maximum);
      return tw::EncodeTestStatus(
          false, tw::EncodePowerResponse(
                     {level, level == power_range_->minimum, level == power_range_->maximum}));
    }
    default:
      return std::nullopt;
  }
}

BridgeStep TwoWireBridge::Read(std::uint16_t word, std::uint8_t control, std::uint8_t parameter) {
  const auto setup = static_cast<tw::SetupControl>(control);
  if (setup == tw::SetupControl::kTransmitPower) {
    if (const auto event = Known(control, parameter)) {
      power_ = parameter;
      return Answer(*event, "transmit power kept for the next transmitter test (range known)");
    }
    power_asked_ = parameter;
    return Ask(word, wire::kOpLeReadTransmitPower, "HCI LE Read Transmit Power, once");
  }
  if (const auto event = Known(control, parameter)) {
    return Answer(*event, "answered from what the board said before");
  }
  if (setup == tw::SetupControl::kReadSupportedFeatures && !le_features_) {
    return Ask(word, wire::kOpLeReadLocalSupportedFeatures,
               "HCI LE Read Local Supported Features, once");
  }
  if (setup == tw::SetupControl::kReadMaximumValues && parameter != tw::kMaxCteLength) {
    return Ask(word, wire::kOpLeReadMaximumDataLength, "HCI LE Read Maximum Data Length, once");
  }
  return Ask(word, wire::kOpLeReadAntennaInformation, "HCI LE Read Antenna Information, once");
}

BridgeStep TwoWireBridge::OnCommand(std::uint16_t word) {
  const auto command = [&](const Command& c) {
    waiting_ = word;
    return BridgeStep{std::nullopt, FrameOf(c), c.opcode,
                      "HCI " + wire::CommandShortName(c.opcode)};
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
      modulation_ =
          f.parameter == tw::kModulationStable ? Modulation::kStable : Modulation::kStandard;
      return Answer(kOk, "modulation index kept for the next test");
    case tw::SetupControl::kConstantToneExtension:
      cte_.length = f.parameter & tw::kCteLengthMask;
      cte_.type = static_cast<CteType>(f.parameter >> tw::kCteTypeShift);
      return Answer(kOk, "constant tone extension kept for the next test (v3)");
    case tw::SetupControl::kCteSlotDuration:
      cte_.slot_durations = f.parameter;
      return Answer(kOk, "slot durations kept for the next receiver test (v3)");
    case tw::SetupControl::kAntennaSwitchingPattern:
      cte_.antenna_ids = AntennaIdsOf(f.parameter);
      return Answer(kOk, "antenna pattern kept for the next test (v3)");
    case tw::SetupControl::kReadSupportedFeatures:
    case tw::SetupControl::kReadMaximumValues:
    case tw::SetupControl::kTransmitPower:
      return Read(word, f.control, f.parameter);
  }
  return Answer(kFailed, tw::CommandText(word));
}

BridgeStep TwoWireBridge::OnReply(const wire::CommandReply& reply) {
  const std::optional<std::uint16_t> word = std::exchange(waiting_, std::nullopt);
  if (!word) return Answer(kFailed, "no command was waiting");
  const tw::SetupFields f = tw::SetupFieldsOf(*word);
  const wire::Bytes& r = reply.return_parameters;
  switch (reply.opcode) {
    case wire::kOpLeReadLocalSupportedFeatures:
      if (!Succeeded(reply, kFeatureBytes)) return Answer(kFailed, "the board refused");
      le_features_ = 0;
      for (std::size_t i = 0; i < kFeatureBytes; ++i) {
        *le_features_ |= std::uint64_t{r[i]} << (kBitsPerByte * i);
      }
      if (const auto event = Known(f.control, f.parameter)) return Answer(*event, "features kept");
      return Ask(*word, wire::kOpLeReadAntennaInformation,
                 "HCI LE Read Antenna Information, once, for the 1 us switching and sampling");
    case wire::kOpLeReadAntennaInformation:
      if (Succeeded(reply, kAntennaInformationBytes)) {
        antenna_ = AntennaInformation{r[0], r[kMaxCteLengthAt]};
      } else {
        antenna_refused_ = true;
      }
      if (const auto event = Known(f.control, f.parameter)) {
        return Answer(*event, "the board's antenna information kept");
      }
      return Answer(kFailed, "the board refused");
    case wire::kOpLeReadMaximumDataLength:
      if (!Succeeded(reply, kMaximumDataLengthBytes)) return Answer(kFailed, "the board refused");
      maximum_ = MaximumDataLength{wire::ReadLe16(r, 0), wire::ReadLe16(r, 2), wire::ReadLe16(r, 4),
                                   wire::ReadLe16(r, 6)};
      return Answer(*Known(f.control, f.parameter), "maximum values kept");
    case wire::kOpLeReadTransmitPower:
      if (!Succeeded(reply, kPowerRangeBytes)) {
        return Answer(kFailed, "the board refused: no transmit power for the next test");
      }
      power_range_ = PowerRange{static_cast<std::int8_t>(r[0]), static_cast<std::int8_t>(r[1])};
      power_ = power_asked_;
      return Answer(*Known(f.control, f.parameter),
                    "transmit power kept for the next transmitter test");
    default:
      break;
  }
  if (reply.status != wire::kStatusSuccess) return Answer(kFailed, "the board refused");
  if (reply.opcode != wire::kOpLeTestEnd) return Answer(kOk, "");
  if (r.size() < kCountBytes) return Answer(kFailed, "no count");
  const std::uint16_t count = wire::ReadLe16(r, 0);
  return Answer(tw::EncodePacketReport(std::min<std::uint16_t>(count, tw::kMaxPacketCount)), "");
}

std::uint16_t TwoWireBridge::OnNoReply() {
  waiting_.reset();
  le_features_.reset();
  maximum_.reset();
  power_range_.reset();
  antenna_.reset();
  antenna_refused_ = false;
  return kFailed;
}

}  // namespace rf
