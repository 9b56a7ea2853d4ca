#pragma once
// The HCI commands the tools speak, one row each: opcode, names, parameter
// length and the layout of the parameters and of the Command Complete's
// return parameters, field by field in the order they travel.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "wire/opcodes.h"

namespace wire {

enum class FieldKind {
  Unsigned,    // little-endian unsigned integer of `width` bytes
  Signed,      // two's complement integer of `width` bytes
  Status,      // an HCI status code (see status_codes.h)
  Address,     // BD_ADDR, 6 bytes, least significant byte first
  CountedList  // `width` bytes per item, as many items as the field before says
};

struct Field {
  std::string_view name;  // as the Bluetooth Core Specification spells the parameter
  std::uint8_t width;     // bytes (per item for a CountedList)
  FieldKind kind;
};

struct CommandInfo {
  std::uint16_t opcode;
  std::string_view name;          // as the Bluetooth Core Specification spells the command
  std::string_view short_name;    // for status lines
  std::uint8_t parameter_length;  // exact, or the minimum when `variable_length`
  bool variable_length;
  std::span<const Field> parameters;
  std::span<const Field> return_parameters;
};

namespace fields {

inline constexpr Field kStatus{"Status", 1, FieldKind::Status};
inline constexpr Field kRxChannel{"RX_Channel", 1, FieldKind::Unsigned};
inline constexpr Field kTxChannel{"TX_Channel", 1, FieldKind::Unsigned};
inline constexpr Field kTestDataLength{"Test_Data_Length", 1, FieldKind::Unsigned};
inline constexpr Field kPacketPayload{"Packet_Payload", 1, FieldKind::Unsigned};
inline constexpr Field kPhy{"PHY", 1, FieldKind::Unsigned};
inline constexpr Field kModulationIndex{"Modulation_Index", 1, FieldKind::Unsigned};
inline constexpr Field kExpectedCteLength{"Expected_CTE_Length", 1, FieldKind::Unsigned};
inline constexpr Field kExpectedCteType{"Expected_CTE_Type", 1, FieldKind::Unsigned};
inline constexpr Field kSlotDurations{"Slot_Durations", 1, FieldKind::Unsigned};
inline constexpr Field kCteLength{"CTE_Length", 1, FieldKind::Unsigned};
inline constexpr Field kCteType{"CTE_Type", 1, FieldKind::Unsigned};
inline constexpr Field kSwitchingPatternLength{"Switching_Pattern_Length", 1, FieldKind::Unsigned};
inline constexpr Field kAntennaIds{"Antenna_IDs[i]", 1, FieldKind::CountedList};
inline constexpr Field kTransmitPowerLevel{"Transmit_Power_Level", 1, FieldKind::Signed};
inline constexpr Field kBdAddr{"BD_ADDR", 6, FieldKind::Address};
inline constexpr Field kNumPackets{"Num_Packets", 2, FieldKind::Unsigned};
inline constexpr Field kLeFeatures{"LE_Features", 8, FieldKind::Unsigned};
inline constexpr Field kSupportedMaxTxOctets{"Supported_Max_TX_Octets", 2, FieldKind::Unsigned};
inline constexpr Field kSupportedMaxTxTime{"Supported_Max_TX_Time", 2, FieldKind::Unsigned};
inline constexpr Field kSupportedMaxRxOctets{"Supported_Max_RX_Octets", 2, FieldKind::Unsigned};
inline constexpr Field kSupportedMaxRxTime{"Supported_Max_RX_Time", 2, FieldKind::Unsigned};
inline constexpr Field kMinTxPower{"Min_TX_Power", 1, FieldKind::Signed};
inline constexpr Field kMaxTxPower{"Max_TX_Power", 1, FieldKind::Signed};
inline constexpr Field kSwitchingSamplingRates{"Supported_Switching_Sampling_Rates", 1,
                                               FieldKind::Unsigned};
inline constexpr Field kNumAntennae{"Num_Antennae", 1, FieldKind::Unsigned};
inline constexpr Field kMaxSwitchingPatternLength{"Max_Switching_Pattern_Length", 1,
                                                  FieldKind::Unsigned};
inline constexpr Field kMaxCteLength{"Max_CTE_Length", 1, FieldKind::Unsigned};

inline constexpr std::array<Field, 0> kNone{};
inline constexpr std::array kStatusOnly{kStatus};
inline constexpr std::array kReadBdAddrReturn{kStatus, kBdAddr};
inline constexpr std::array kTestEndReturn{kStatus, kNumPackets};
inline constexpr std::array kLeFeaturesReturn{kStatus, kLeFeatures};
inline constexpr std::array kMaximumDataLengthReturn{kStatus, kSupportedMaxTxOctets,
                                                     kSupportedMaxTxTime, kSupportedMaxRxOctets,
                                                     kSupportedMaxRxTime};
inline constexpr std::array kTransmitPowerReturn{kStatus, kMinTxPower, kMaxTxPower};
inline constexpr std::array kAntennaInformationReturn{kStatus, kSwitchingSamplingRates,
                                                      kNumAntennae, kMaxSwitchingPatternLength,
                                                      kMaxCteLength};

inline constexpr std::array kRxV1{kRxChannel};
inline constexpr std::array kTxV1{kTxChannel, kTestDataLength, kPacketPayload};
inline constexpr std::array kRxV2{kRxChannel, kPhy, kModulationIndex};
inline constexpr std::array kTxV2{kTxChannel, kTestDataLength, kPacketPayload, kPhy};
inline constexpr std::array kRxV3{
    kRxChannel,       kPhy,           kModulationIndex,        kExpectedCteLength,
    kExpectedCteType, kSlotDurations, kSwitchingPatternLength, kAntennaIds};
inline constexpr std::array kTxV3{
    kTxChannel, kTestDataLength, kPacketPayload,          kPhy,
    kCteLength, kCteType,        kSwitchingPatternLength, kAntennaIds};
inline constexpr std::array kTxV4{
    kTxChannel,         kTestDataLength, kPacketPayload,          kPhy,
    kCteLength,         kCteType,        kSwitchingPatternLength, kAntennaIds,
    kTransmitPowerLevel};

}  // namespace fields

inline constexpr std::array kCommands{
    CommandInfo{kOpReset, "HCI_Reset", "Reset", 0, false, fields::kNone, fields::kStatusOnly},
    CommandInfo{kOpReadBdAddr, "HCI_Read_BD_ADDR", "Read BD_ADDR", 0, false, fields::kNone,
                fields::kReadBdAddrReturn},
    CommandInfo{kOpLeReceiverTestV1, "HCI_LE_Receiver_Test [v1]", "LE Receiver Test", 1, false,
                fields::kRxV1, fields::kStatusOnly},
    CommandInfo{kOpLeTransmitterTestV1, "HCI_LE_Transmitter_Test [v1]", "LE Transmitter Test", 3,
                false, fields::kTxV1, fields::kStatusOnly},
    CommandInfo{kOpLeTestEnd, "HCI_LE_Test_End", "LE Test End", 0, false, fields::kNone,
                fields::kTestEndReturn},
    CommandInfo{kOpLeReceiverTestV2, "HCI_LE_Receiver_Test [v2]", "LE Receiver Test v2", 3, false,
                fields::kRxV2, fields::kStatusOnly},
    CommandInfo{kOpLeTransmitterTestV2, "HCI_LE_Transmitter_Test [v2]", "LE Transmitter Test v2", 4,
                false, fields::kTxV2, fields::kStatusOnly},
    CommandInfo{kOpLeReceiverTestV3, "HCI_LE_Receiver_Test [v3]", "LE Receiver Test v3", 7, true,
                fields::kRxV3, fields::kStatusOnly},
    CommandInfo{kOpLeTransmitterTestV3, "HCI_LE_Transmitter_Test [v3]", "LE Transmitter Test v3", 7,
                true, fields::kTxV3, fields::kStatusOnly},
    CommandInfo{kOpLeTransmitterTestV4, "HCI_LE_Transmitter_Test [v4]", "LE Transmitter Test v4", 8,
                true, fields::kTxV4, fields::kStatusOnly},
    // What the bridge asks an HCI board for a 2-wire tester's reads.
    CommandInfo{kOpLeReadLocalSupportedFeatures, "HCI_LE_Read_Local_Supported_Features",
                "LE Read Local Supported Features", 0, false, fields::kNone,
                fields::kLeFeaturesReturn},
    CommandInfo{kOpLeReadMaximumDataLength, "HCI_LE_Read_Maximum_Data_Length",
                "LE Read Maximum Data Length", 0, false, fields::kNone,
                fields::kMaximumDataLengthReturn},
    CommandInfo{kOpLeReadTransmitPower, "HCI_LE_Read_Transmit_Power", "LE Read Transmit Power", 0,
                false, fields::kNone, fields::kTransmitPowerReturn},
    CommandInfo{kOpLeReadAntennaInformation, "HCI_LE_Read_Antenna_Information",
                "LE Read Antenna Information", 0, false, fields::kNone,
                fields::kAntennaInformationReturn},
};

// The fixed part of a layout: every field but the counted lists.
constexpr std::size_t FixedLength(std::span<const Field> layout) {
  std::size_t n = 0;
  for (const Field& f : layout) {
    if (f.kind != FieldKind::CountedList) n += f.width;
  }
  return n;
}

constexpr bool HasCountedList(std::span<const Field> layout) {
  for (const Field& f : layout) {
    if (f.kind == FieldKind::CountedList) return true;
  }
  return false;
}

// Each row's length agrees with its own layout, so the two cannot drift apart.
constexpr bool RowsAgreeWithLayouts() {
  for (const CommandInfo& c : kCommands) {
    if (FixedLength(c.parameters) != c.parameter_length) return false;
    if (HasCountedList(c.parameters) != c.variable_length) return false;
  }
  return true;
}
static_assert(RowsAgreeWithLayouts());

constexpr std::optional<CommandInfo> FindCommand(std::uint16_t opcode) {
  for (const CommandInfo& c : kCommands) {
    if (c.opcode == opcode) return c;
  }
  return std::nullopt;
}

}  // namespace wire
