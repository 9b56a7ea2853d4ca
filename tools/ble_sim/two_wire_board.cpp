#include "ble_sim/two_wire_board.h"

#include <algorithm>
#include <cstdio>

namespace sim {
namespace {

// Command word: CMD in bits 15-14.
constexpr unsigned kCmdShift = 14;
constexpr std::uint16_t kCmdSetup = 0;
constexpr std::uint16_t kCmdReceiver = 1;
constexpr std::uint16_t kCmdTransmitter = 2;
constexpr std::uint16_t kCmdEnd = 3;
constexpr unsigned kSixBits = 0x3F;
// LE_Test_Setup Controls 0x00-0x05 and LE_Test_End: the Parameter's six bits sit in 7-2, and
// 1-0 are don't care; the later Controls take the whole low byte.
constexpr std::uint8_t kLastSixBitControl = 0x05;
constexpr unsigned kSixBitParameterShift = 2;
constexpr unsigned kHighChannel = 39;

// Events: LE_Test_Status 0, Response in 14-1, ST in 0; LE_Packet_Report 1 in bit 15, count in
// 14-0, a counter of 15 bits that wraps.
constexpr std::uint16_t kStatusOk = 0x0000;
constexpr std::uint16_t kStatusError = 0x0001;
constexpr std::uint16_t kReportBit = 0x8000;
constexpr std::uint16_t kCountMask = 0x7FFF;
constexpr std::uint16_t kResponseMask = 0x3FFF;

// Feature bits of the Response to "read supported features".
constexpr std::uint16_t kFeature2M = 1U << 1;
constexpr std::uint16_t kFeatureStableModulation = 1U << 2;
constexpr std::uint16_t kFeatureCoded = 1U << 3;
constexpr std::uint16_t kFeatureCte = 1U << 4;
constexpr std::uint8_t kPhy2M = 2;
constexpr std::uint8_t kPhyCodedS8 = 3;

constexpr std::uint16_t StatusWith(std::uint16_t response) {
  return static_cast<std::uint16_t>((response & kResponseMask) << 1);
}

// The board's own transmit power range, and the bits the power control reports beside it.
constexpr int kLowestDbm = -20;
constexpr int kHighestDbm = 8;
// Response bits 7-0 are event bits 8-1.
constexpr std::uint16_t kPowerAtMinimum = 1U << 8;  // event bit 9
constexpr std::uint16_t kPowerAtMaximum = 1U << 9;  // event bit 10

}  // namespace

std::vector<TwoWireExchange> TwoWireBoard::Take(std::span<const std::uint8_t> bytes,
                                              Clock::time_point now,
                                              std::vector<std::string>& notes) {
  std::vector<TwoWireExchange> events;
  for (const std::uint8_t byte : bytes) {
    if (first_byte_ && now - first_at_ > kTwoWireByteGap) {
      ++broken_;
      const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(now - first_at_);
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", *first_byte_);
      notes.push_back(std::string("2-wire: first byte ") + hex + " dropped: the next came " +
                      std::to_string(gap.count()) + " ms later, past the " +
                      std::to_string(kTwoWireByteGap.count()) + " ms a command's bytes may lie apart");
      first_byte_.reset();
    }
    if (!first_byte_) {
      first_byte_ = byte;
      first_at_ = now;
      continue;
    }
    const auto word = static_cast<std::uint16_t>((*first_byte_ << 8) | byte);
    first_byte_.reset();
    events.push_back({word, Answer(word, now)});
  }
  return events;
}

std::uint16_t TwoWireBoard::Answer(std::uint16_t command, Clock::time_point now) {
  const auto upper = static_cast<std::uint8_t>((command >> 8) & kSixBits);
  const auto low = static_cast<std::uint8_t>(command & 0xFF);
  const auto six = static_cast<std::uint8_t>(low >> kSixBitParameterShift);
  switch (command >> kCmdShift) {
    case kCmdSetup:
      return Setup(upper, upper <= kLastSixBitControl ? six : low);
    case kCmdReceiver:
      return Start(true, command, now);
    case kCmdTransmitter:
      return Start(false, command, now);
    case kCmdEnd:
    default:
      // Control and Parameter of LE_Test_End are 0; anything else is reserved.
      if (upper != 0 || six != 0) return kStatusError;
      return End(now);
  }
}

void TwoWireBoard::ResetParameters() {
  upper_length_ = 0;
  phy_ = 1;
  power_dbm_ = 0;
}

std::uint16_t TwoWireBoard::Setup(std::uint8_t control, std::uint8_t parameter) {
  switch (control) {
    case 0x00:  // reset: also ends whatever test runs
      if (parameter != 0) return kStatusError;
      running_.reset();
      ResetParameters();
      return kStatusOk;
    case 0x01:  // upper two bits of the length
      if (parameter > 3 || running_) return kStatusError;
      upper_length_ = parameter;
      return kStatusOk;
    case 0x02:  // PHY 1M, 2M, Coded S=8, Coded S=2
      if (parameter < 1 || parameter > 4 || running_) return kStatusError;
      if (parameter == kPhy2M && !(capabilities_.features & kFeature2M)) return kStatusError;
      if (parameter >= kPhyCodedS8 && !(capabilities_.features & kFeatureCoded)) {
        return kStatusError;
      }
      phy_ = parameter;
      return kStatusOk;
    case 0x03:  // modulation index: standard or stable
      if (parameter > 1 || running_) return kStatusError;
      if (parameter == 1 && !(capabilities_.features & kFeatureStableModulation)) {
        return kStatusError;
      }
      return kStatusOk;
    case 0x04:
      if (parameter != 0) return kStatusError;
      return StatusWith(capabilities_.features);
    case 0x05: {
      // The times in units of 2 us: 17040 us would not fit the 14 bits.
      const std::uint16_t values[] = {
          capabilities_.max_tx_octets, static_cast<std::uint16_t>(capabilities_.max_tx_time / 2),
          capabilities_.max_rx_octets, static_cast<std::uint16_t>(capabilities_.max_rx_time / 2),
          capabilities_.max_cte_length};
      if (parameter >= std::size(values)) return kStatusError;
      return StatusWith(values[parameter]);
    }
    case 0x06:  // constant tone extension, slots, antennas: only with the CTE feature
    case 0x07:
    case 0x08:
      if (!(capabilities_.features & kFeatureCte)) return kStatusError;
      return kStatusOk;
    case 0x09: {  // transmit power: the level set in bits 8-1 (signed), then min and max flags
      const int asked = static_cast<std::int8_t>(parameter);
      if (parameter != 0x7E && parameter != 0x7F && (asked < -127 || asked > 20)) {
        return kStatusError;
      }
      const int level = parameter == 0x7E   ? kLowestDbm
                        : parameter == 0x7F ? kHighestDbm
                                            : std::clamp(asked, kLowestDbm, kHighestDbm);
      power_dbm_ = static_cast<std::int8_t>(level);
      std::uint16_t response = static_cast<std::uint8_t>(power_dbm_);
      if (level == kLowestDbm) response |= kPowerAtMinimum;
      if (level == kHighestDbm) response |= kPowerAtMaximum;
      return StatusWith(response);
    }
    default:
      return kStatusError;  // reserved Control
  }
}

std::uint16_t TwoWireBoard::Start(bool receiver, std::uint16_t command, Clock::time_point now) {
  const auto channel = static_cast<std::uint8_t>((command >> 8) & kSixBits);
  if (running_ || channel > kHighChannel) return kStatusError;
  running_ = Running{receiver, channel, now};
  return kStatusOk;
}

std::uint16_t TwoWireBoard::End(Clock::time_point now) {
  if (!running_) return kReportBit;
  const Running test = *running_;
  running_.reset();
  if (!test.receiver) return kReportBit;  // a transmitter counts nothing
  std::uint64_t count = config_.packets_received;
  if (const auto it = config_.packets_per_channel.find(test.channel);
      it != config_.packets_per_channel.end()) {
    count = it->second;
  } else if (config_.tester) {
    count = PacketsHeard(*config_.tester, test.started, now);
  }
  return static_cast<std::uint16_t>(kReportBit | (count & kCountMask));
}

}  // namespace sim
