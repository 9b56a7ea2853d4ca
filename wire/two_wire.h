#pragma once
// Direct Test Mode over the 2-wire UART interface (Bluetooth Core, Vol 6 Part F, 3): every
// command and every event is one 16-bit word, sent most significant byte first, 8N1 without
// flow control. No indicator, no length, no checksum: the words themselves and the timing
// are all the framing there is.
//
// Command word:  bits 15-14 CMD
//   LE_Receiver_Test, LE_Transmitter_Test:  13-8 Frequency (channel), 7-2 Length (its low six
//                                            bits), 1-0 PKT (payload)
//   LE_Test_Setup, LE_Test_End:             13-8 Control, then the Parameter: Controls 0x00 to
//                                            0x05 and LE_Test_End carry six bits in 7-2 with
//                                            1-0 don't care (the layout of the first
//                                            generation, which the later Core keeps by giving
//                                            each value a range of four: LE 2M is 0x08-0x0B);
//                                            Controls 0x06 to 0x09 use all of 7-0
// Event word:    bit 15 EV
//   LE_Test_Status:    14-1 Response (what a read asked for; else reserved), 0 ST (1 = error)
//   LE_Packet_Report:  14-0 the packet count

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace wire::two_wire {

// The Core's timing: the second byte of a word follows the first within kMaxByteGap, and the
// board's event starts within kEventDeadline of the end of the command.
inline constexpr std::chrono::milliseconds kMaxByteGap{5};
inline constexpr std::chrono::milliseconds kEventDeadline{50};

inline constexpr std::size_t kWordBytes = 2;
using WordBytes = std::array<std::uint8_t, kWordBytes>;

constexpr WordBytes BytesOf(std::uint16_t word) {
  return {static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word & 0xFF)};
}
constexpr std::uint16_t WordOf(std::uint8_t first, std::uint8_t second) {
  return static_cast<std::uint16_t>((first << 8) | second);
}

// ---- commands --------------------------------------------------------------------------

enum class CommandCode : std::uint8_t {
  kTestSetup = 0b00,
  kReceiverTest = 0b01,
  kTransmitterTest = 0b10,
  kTestEnd = 0b11,
};

inline constexpr unsigned kCommandShift = 14;
inline constexpr unsigned kUpperShift = 8;  // Frequency or Control
inline constexpr std::uint8_t kUpperMask = 0x3F;
inline constexpr unsigned kLengthShift = 2;
inline constexpr std::uint8_t kLengthMask = 0x3F;
inline constexpr std::uint8_t kPacketTypeMask = 0x03;
inline constexpr std::uint8_t kParameterMask = 0xFF;

inline constexpr std::uint8_t kLastChannel = 39;
// The 6-bit Length field carries the low bits of Test_Data_Length; LE_Test_Setup control
// 0x01 supplies the two above them, so a length reaches 255.
inline constexpr unsigned kLowLengthBits = 6;
inline constexpr std::uint8_t kMaxUpperLength = 0x03;

// PKT: the payload of the test packets.
inline constexpr std::uint8_t kPacketPrbs9 = 0b00;
inline constexpr std::uint8_t kPacket11110000 = 0b01;
inline constexpr std::uint8_t kPacket10101010 = 0b10;
// 11b is '11111111' on the LE Coded PHY; on LE 1M and 2M it is the vendor's own.
inline constexpr std::uint8_t kPacket11111111 = 0b11;

// LE_Test_Setup's Control values.
enum class SetupControl : std::uint8_t {
  kReset = 0x00,
  kUpperLength = 0x01,
  kPhy = 0x02,
  kModulationIndex = 0x03,
  kReadSupportedFeatures = 0x04,
  kReadMaximumValues = 0x05,
  kConstantToneExtension = 0x06,
  kCteSlotDuration = 0x07,
  kAntennaSwitchingPattern = 0x08,
  kTransmitPower = 0x09,
};

// Controls up to this one keep their Parameter in bits 7-2 of the word.
inline constexpr std::uint8_t kLastShortParameterControl = 0x05;
inline constexpr unsigned kShortParameterShift = 2;
inline constexpr std::uint8_t kShortParameterMask = 0x3F;

constexpr bool HasShortParameter(std::uint8_t control) {
  return control <= kLastShortParameterControl;
}

// Parameters of the controls, where they are values rather than numbers (for Controls 0x00 to
// 0x05 the value of the six Parameter bits, not the low byte of the word).
inline constexpr std::uint8_t kSetupPhy1M = 0x01;
inline constexpr std::uint8_t kSetupPhy2M = 0x02;
inline constexpr std::uint8_t kSetupPhyCodedS8 = 0x03;
inline constexpr std::uint8_t kSetupPhyCodedS2 = 0x04;
inline constexpr std::uint8_t kModulationStandard = 0x00;
inline constexpr std::uint8_t kModulationStable = 0x01;
inline constexpr std::uint8_t kMaxTxOctets = 0x00;
inline constexpr std::uint8_t kMaxTxTime = 0x01;
inline constexpr std::uint8_t kMaxRxOctets = 0x02;
inline constexpr std::uint8_t kMaxRxTime = 0x03;
inline constexpr std::uint8_t kMaxCteLength = 0x04;
// The times come in units of 2 us, so that LE Coded's 17040 us fits the 14-bit Response; the
// octets and the constant tone extension length (in 8 us units) come as they are.
inline constexpr unsigned kMaxTimeUnitUs = 2;
// Control 0x06: 0x00 is no constant tone extension; otherwise bits 4-0 the length in 8 us
// units, bit 5 reserved, bits 7-6 the type.
inline constexpr std::uint8_t kCteLengthMask = 0x1F;
inline constexpr std::uint8_t kCteReservedBit = 0x20;
inline constexpr unsigned kCteTypeShift = 6;
inline constexpr std::uint8_t kMinCteLength = 0x02;
inline constexpr std::uint8_t kMaxCteLengthUnits = 0x14;
inline constexpr std::uint8_t kMaxCteType = 0x02;  // AoA, AoD 1 us slots, AoD 2 us slots
// Control 0x08: bit 7 the pattern (0: 1..N, 1: 1..N..2), bits 6-0 the number of antennas.
inline constexpr std::uint8_t kAntennaPatternBit = 0x80;
inline constexpr std::uint8_t kAntennaCountMask = 0x7F;
inline constexpr std::uint8_t kMaxAntennas = 0x4B;
// Control 0x09: a signed dBm value in -127..20, or the two requests.
inline constexpr int kMinPowerDbm = -127;
inline constexpr int kMaxPowerDbm = 20;
inline constexpr std::uint8_t kPowerMinimum = 0x7E;
inline constexpr std::uint8_t kPowerMaximum = 0x7F;

struct SetupControlInfo {
  SetupControl control;
  std::string_view name;
};

// One row per Control value; the parameters each takes are ParameterAllowed's.
inline constexpr std::array kSetupControls{
    SetupControlInfo{SetupControl::kReset, "Reset"},
    SetupControlInfo{SetupControl::kUpperLength, "Upper length bits"},
    SetupControlInfo{SetupControl::kPhy, "PHY"},
    SetupControlInfo{SetupControl::kModulationIndex, "Modulation index"},
    SetupControlInfo{SetupControl::kReadSupportedFeatures, "Read supported features"},
    SetupControlInfo{SetupControl::kReadMaximumValues, "Read maximum values"},
    SetupControlInfo{SetupControl::kConstantToneExtension, "Constant tone extension"},
    SetupControlInfo{SetupControl::kCteSlotDuration, "CTE slot duration"},
    SetupControlInfo{SetupControl::kAntennaSwitchingPattern, "Antenna switching pattern"},
    SetupControlInfo{SetupControl::kTransmitPower, "Transmit power"},
};

struct CommandInfo {
  CommandCode code;
  std::string_view name;        // as the Core spells it
  std::string_view short_name;  // for status lines and records
};

inline constexpr std::array kCommands{
    CommandInfo{CommandCode::kTestSetup, "LE_Test_Setup", "Test Setup"},
    CommandInfo{CommandCode::kReceiverTest, "LE_Receiver_Test", "Receiver Test"},
    CommandInfo{CommandCode::kTransmitterTest, "LE_Transmitter_Test", "Transmitter Test"},
    CommandInfo{CommandCode::kTestEnd, "LE_Test_End", "Test End"},
};

constexpr CommandCode CodeOf(std::uint16_t word) {
  return static_cast<CommandCode>(word >> kCommandShift);
}

constexpr std::optional<SetupControlInfo> FindSetupControl(std::uint8_t control) {
  for (const SetupControlInfo& info : kSetupControls) {
    if (static_cast<std::uint8_t>(info.control) == control) return info;
  }
  return std::nullopt;
}

// Whether the Core gives this Control and Parameter a meaning; a reserved one is answered
// with an error.
constexpr bool ParameterAllowed(std::uint8_t control, std::uint8_t parameter) {
  switch (static_cast<SetupControl>(control)) {
    case SetupControl::kReset:
    case SetupControl::kReadSupportedFeatures:
      return parameter == 0x00;
    case SetupControl::kUpperLength:
      return parameter <= kMaxUpperLength;
    case SetupControl::kPhy:
      return parameter >= kSetupPhy1M && parameter <= kSetupPhyCodedS2;
    case SetupControl::kModulationIndex:
      return parameter <= kModulationStable;
    case SetupControl::kReadMaximumValues:
      return parameter <= kMaxCteLength;
    case SetupControl::kConstantToneExtension: {
      if (parameter == 0x00) return true;
      const std::uint8_t length = parameter & kCteLengthMask;
      return (parameter & kCteReservedBit) == 0 && length >= kMinCteLength &&
             length <= kMaxCteLengthUnits && (parameter >> kCteTypeShift) <= kMaxCteType;
    }
    case SetupControl::kCteSlotDuration:
      return parameter == 0x01 || parameter == 0x02;
    case SetupControl::kAntennaSwitchingPattern: {
      const std::uint8_t count = parameter & kAntennaCountMask;
      return count >= 1 && count <= kMaxAntennas;
    }
    case SetupControl::kTransmitPower: {
      const int dbm = static_cast<std::int8_t>(parameter);
      return (dbm >= kMinPowerDbm && dbm <= kMaxPowerDbm) || parameter == kPowerMinimum ||
             parameter == kPowerMaximum;
    }
  }
  return false;  // a reserved Control
}

constexpr std::uint8_t ParameterByte(std::uint8_t control, std::uint8_t parameter) {
  return HasShortParameter(control)
             ? static_cast<std::uint8_t>((parameter & kShortParameterMask) << kShortParameterShift)
             : parameter;
}
// The don't-care bits of a short Parameter go out as 0.
constexpr std::uint16_t EncodeSetup(std::uint8_t control, std::uint8_t parameter) {
  return static_cast<std::uint16_t>(
      (static_cast<unsigned>(CommandCode::kTestSetup) << kCommandShift) |
      ((control & kUpperMask) << kUpperShift) | ParameterByte(control, parameter));
}
constexpr std::uint16_t EncodeSetup(SetupControl control, std::uint8_t parameter) {
  return EncodeSetup(static_cast<std::uint8_t>(control), parameter);
}
// LE_Test_End's Control and Parameter are both 0x00 (bits 1-0 don't care); anything else is
// reserved.
constexpr std::uint16_t EncodeTestEnd() {
  return static_cast<std::uint16_t>(static_cast<unsigned>(CommandCode::kTestEnd)
                                    << kCommandShift);
}
// `length` is the low six bits of Test_Data_Length; the caller sends the upper ones first.
constexpr std::uint16_t EncodeTest(CommandCode code, std::uint8_t channel, std::uint8_t length,
                                   std::uint8_t packet_type) {
  return static_cast<std::uint16_t>((static_cast<unsigned>(code) << kCommandShift) |
                                    ((channel & kUpperMask) << kUpperShift) |
                                    ((length & kLengthMask) << kLengthShift) |
                                    (packet_type & kPacketTypeMask));
}

struct SetupFields {
  std::uint8_t control;
  std::uint8_t parameter;  // the six bits for Controls 0x00-0x05 and LE_Test_End
};
struct TestFields {
  std::uint8_t channel;
  std::uint8_t length;  // the low six bits
  std::uint8_t packet_type;
};

constexpr SetupFields SetupFieldsOf(std::uint16_t word) {
  const auto control = static_cast<std::uint8_t>((word >> kUpperShift) & kUpperMask);
  const auto low = static_cast<std::uint8_t>(word & kParameterMask);
  const bool short_parameter =
      HasShortParameter(control) || CodeOf(word) == CommandCode::kTestEnd;
  return {control, short_parameter ? static_cast<std::uint8_t>(low >> kShortParameterShift)
                                   : low};
}
constexpr TestFields TestFieldsOf(std::uint16_t word) {
  return {static_cast<std::uint8_t>((word >> kUpperShift) & kUpperMask),
          static_cast<std::uint8_t>((word >> kLengthShift) & kLengthMask),
          static_cast<std::uint8_t>(word & kPacketTypeMask)};
}

constexpr std::uint8_t UpperLengthBits(unsigned length) {
  return static_cast<std::uint8_t>((length >> kLowLengthBits) & kMaxUpperLength);
}
constexpr std::uint8_t LowLengthBits(unsigned length) {
  return static_cast<std::uint8_t>(length & kLengthMask);
}

// ---- events ----------------------------------------------------------------------------

enum class EventCode : std::uint8_t { kTestStatus = 0, kPacketReport = 1 };

inline constexpr std::uint16_t kEventBit = 0x8000;
inline constexpr std::uint16_t kStatusErrorBit = 0x0001;
inline constexpr unsigned kResponseShift = 1;
inline constexpr std::uint16_t kResponseMask = 0x3FFF;  // 14 bits
inline constexpr std::uint16_t kMaxPacketCount = 0x7FFF;  // 15 bits

struct EventInfo {
  EventCode code;
  std::string_view name;
};
inline constexpr std::array kEvents{
    EventInfo{EventCode::kTestStatus, "LE_Test_Status"},
    EventInfo{EventCode::kPacketReport, "LE_Packet_Report"},
};

struct Event {
  EventCode code = EventCode::kTestStatus;
  bool error = false;         // LE_Test_Status: ST
  std::uint16_t response = 0;  // LE_Test_Status: bits 14-1
  std::uint16_t packets = 0;   // LE_Packet_Report: bits 14-0
  friend bool operator==(const Event&, const Event&) = default;
};

constexpr std::uint16_t EncodeTestStatus(bool error, std::uint16_t response = 0) {
  return static_cast<std::uint16_t>(((response & kResponseMask) << kResponseShift) |
                                    (error ? kStatusErrorBit : 0));
}
// The count takes 15 bits; the caller decides what a larger one becomes.
constexpr std::uint16_t EncodePacketReport(std::uint16_t packets) {
  return static_cast<std::uint16_t>(kEventBit | (packets & kMaxPacketCount));
}
constexpr Event DecodeEvent(std::uint16_t word) {
  if (word & kEventBit) {
    return Event{EventCode::kPacketReport, false, 0,
                 static_cast<std::uint16_t>(word & kMaxPacketCount)};
  }
  return Event{EventCode::kTestStatus, (word & kStatusErrorBit) != 0,
               static_cast<std::uint16_t>((word >> kResponseShift) & kResponseMask), 0};
}

// A maximum value as the Response carries it, and back: `which` is the read's Parameter.
constexpr bool IsMaximumTime(std::uint8_t which) {
  return which == kMaxTxTime || which == kMaxRxTime;
}
constexpr std::uint16_t MaximumResponse(std::uint8_t which, unsigned value) {
  return static_cast<std::uint16_t>(
      (IsMaximumTime(which) ? value / kMaxTimeUnitUs : value) & kResponseMask);
}
constexpr unsigned MaximumValueOf(std::uint8_t which, std::uint16_t response) {
  return IsMaximumTime(which) ? unsigned{response} * kMaxTimeUnitUs : response;
}

// The Response after "Transmit power": bits 7-0 the level now set (signed dBm), bit 8 set when
// it is the board's minimum, bit 9 its maximum (event bits 8-1, 9, 10).
inline constexpr std::uint16_t kPowerLevelMask = 0x00FF;
inline constexpr std::uint16_t kPowerAtMinimumBit = 1U << 8;
inline constexpr std::uint16_t kPowerAtMaximumBit = 1U << 9;
struct PowerResponse {
  int dbm = 0;
  bool at_minimum = false;
  bool at_maximum = false;
  friend bool operator==(const PowerResponse&, const PowerResponse&) = default;
};
constexpr std::uint16_t EncodePowerResponse(const PowerResponse& p) {
  return static_cast<std::uint16_t>((static_cast<std::uint8_t>(p.dbm) & kPowerLevelMask) |
                                    (p.at_minimum ? kPowerAtMinimumBit : 0) |
                                    (p.at_maximum ? kPowerAtMaximumBit : 0));
}
constexpr PowerResponse DecodePowerResponse(std::uint16_t response) {
  return {static_cast<std::int8_t>(response & kPowerLevelMask),
          (response & kPowerAtMinimumBit) != 0, (response & kPowerAtMaximumBit) != 0};
}

// The Response of LE_Test_Status after "Read supported features", as bits of the Response
// field (event bit n is Response bit n - 1).
struct FeatureInfo {
  std::uint16_t bit;
  std::string_view name;
};
inline constexpr std::array kFeatures{
    FeatureInfo{1U << 0, "Data Packet Length Extension"},
    FeatureInfo{1U << 1, "LE 2M PHY"},
    FeatureInfo{1U << 2, "stable modulation index (transmitter)"},
    FeatureInfo{1U << 3, "LE Coded PHY"},
    FeatureInfo{1U << 4, "Constant Tone Extension"},
    FeatureInfo{1U << 5, "antenna switching (AoD transmitter)"},
    FeatureInfo{1U << 6, "1 us switching (AoD transmitter)"},
    FeatureInfo{1U << 7, "1 us sampling (AoD receiver)"},
    FeatureInfo{1U << 8, "1 us switching and sampling (AoA receiver)"},
};

// "LE 2M PHY, LE Coded PHY", or "none".
std::string FeaturesText(std::uint16_t response);

// ---- names -----------------------------------------------------------------------------

// "LE_Receiver_Test ch 19, length 37, PRBS9" or "LE_Test_Setup PHY 0x02"; a reserved Control
// or Parameter is named as such.
std::string CommandText(std::uint16_t word);
// "LE_Test_Status success", "LE_Test_Status error", "LE_Packet_Report 1234 packets".
std::string EventText(std::uint16_t word);
// The same, with the Response read as the command that asked for it means it:
// "LE_Test_Status success, supportedMaxTxTime 17040 us", "..., transmit power -10 dBm".
std::string EventText(std::uint16_t word, std::uint16_t command);

}  // namespace wire::two_wire
