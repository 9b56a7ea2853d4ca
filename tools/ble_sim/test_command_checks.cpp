/*
 * Decides whether the parameters of an LE receiver or transmitter test command are acceptable, and
 * which status refuses them. CheckTestCommand picks the receiver or transmitter check by opcode;
 * each verifies the length first, then the field ranges, then the tone extension rules both share.
 * The first failure settles the status, so the order of the checks is part of the result. Nothing
 * is kept between calls: an accepted command yields its direction and channel for the caller to
 * act on.
 */
#include "ble_sim/test_command_checks.h"

#include <algorithm>

#include "ble_sim/hci_constants.h"

namespace sim {
namespace {

// Value ranges of the test commands' fields, kept here on their own on purpose.
constexpr std::uint8_t kHighestChannel = 0x27;
constexpr std::uint8_t kHighestPayload = 0x07;
constexpr std::uint8_t kPhy1M = 0x01;
constexpr std::uint8_t kPhyCoded = 0x03;  // receiver: Coded; transmitter: Coded S=8
constexpr std::uint8_t kHighestReceiverPhy = 0x03;
constexpr std::uint8_t kHighestTransmitterPhy = 0x04;  // Coded S=2
constexpr std::uint8_t kHighestModulationIndex = 0x01;
constexpr std::uint8_t kShortestCte = 0x02;
constexpr std::uint8_t kLongestCte = 0x14;
constexpr std::uint8_t kCteAoa = 0x00;
constexpr std::uint8_t kHighestCteType = 0x02;
constexpr std::uint8_t kShortestSlot = 0x01;
constexpr std::uint8_t kLongestSlot = 0x02;
constexpr std::uint8_t kShortestPattern = 0x02;
constexpr std::uint8_t kLongestPattern = 0x4B;
constexpr std::int8_t kLowestPower = -127;
constexpr std::int8_t kHighestPower = 20;
// Read as signed bytes, these two are 126 and 127, above kHighestPower, so they need their own
// test beside the range.
constexpr std::uint8_t kPowerMinimum = 0x7E;
constexpr std::uint8_t kPowerMaximum = 0x7F;

// Fixed fields of the v3/v4 commands before the antenna IDs.
constexpr std::size_t kV3FixedLength = 7;
constexpr std::size_t kPatternLengthAt = 6;

bool InRange(std::uint8_t value, std::uint8_t low, std::uint8_t high) {
  return value >= low && value <= high;
}

// A refusal carries no StartedTest, only the status.
TestCheck Refuse(std::uint8_t status) {
  return {status, std::nullopt};
}

TestCheck Accept(TestDirection direction, std::uint8_t channel) {
  return {kStatusSuccess, StartedTest{direction, channel}};
}

// The v3/v4 length: the fixed fields, one antenna ID per pattern entry, then `tail` bytes.
bool HasPatternLength(std::span<const std::uint8_t> p, std::size_t tail) {
  // The first comparison must stay first: it guards the read of p[6]. With a pattern length of 2,
  // v3 needs 7 + 2 = 9 bytes and transmitter v4, with a tail of 1, needs 10. The antenna IDs are
  // counted, but their values are not looked at.
  return p.size() >= kV3FixedLength && p.size() == kV3FixedLength + p[kPatternLengthAt] + tail;
}

// The constant tone extension fields, looked at only when one is asked for.
std::uint8_t CheckCte(std::uint8_t length, std::uint8_t type, std::uint8_t pattern_length,
                      bool switching_used, bool coded_phy) {
  // With no extension asked for, type and pattern length may hold anything, though the pattern
  // length has already counted towards the command's size.
  if (length == 0) return kStatusSuccess;
  if (!InRange(length, kShortestCte, kLongestCte) || type > kHighestCteType) {
    return kStatusInvalidParameters;
  }
  if (switching_used && !InRange(pattern_length, kShortestPattern, kLongestPattern)) {
    return kStatusInvalidParameters;
  }
  // Comes after the range checks, so a bad length on a coded PHY is reported as invalid
  // parameters, not as disallowed.
  if (coded_phy) return kStatusCommandDisallowed;
  return kStatusSuccess;
}

TestCheck CheckReceiver(std::uint16_t opcode, std::span<const std::uint8_t> p) {
  const std::size_t fixed = opcode == kOpLeReceiverTestV1 ? 1 : 3;
  // Every index used below relies on this check. For v3 the pattern decides the length and `fixed`
  // goes unused.
  if (opcode == kOpLeReceiverTestV3 ? !HasPatternLength(p, 0) : p.size() != fixed) {
    return Refuse(kStatusInvalidParameters);
  }
  if (p[0] > kHighestChannel) return Refuse(kStatusInvalidParameters);
  if (opcode != kOpLeReceiverTestV1 &&
      (!InRange(p[1], kPhy1M, kHighestReceiverPhy) || p[2] > kHighestModulationIndex)) {
    return Refuse(kStatusInvalidParameters);
  }
  if (opcode == kOpLeReceiverTestV3) {
    const std::uint8_t cte_length = p[3];
    const std::uint8_t cte_type = p[4];
    const std::uint8_t slots = p[5];
    // Angle of arrival is where the receiver switches antennas and samples in slots.
    const bool switching = cte_type == kCteAoa;
    // Slots matter only for a nonzero length with type 0; otherwise any value passes.
    if (cte_length != 0 && switching && !InRange(slots, kShortestSlot, kLongestSlot)) {
      return Refuse(kStatusInvalidParameters);
    }
    const std::uint8_t status =
        CheckCte(cte_length, cte_type, p[kPatternLengthAt], switching, p[1] == kPhyCoded);
    if (status != kStatusSuccess) return Refuse(status);
  }
  return Accept(TestDirection::kReceiver, p[0]);
}

TestCheck CheckTransmitter(std::uint16_t opcode, std::span<const std::uint8_t> p) {
  // Stays false for an opcode that is none of the four, which is then refused.
  bool length_ok = false;
  if (opcode == kOpLeTransmitterTestV1) length_ok = p.size() == 3;
  if (opcode == kOpLeTransmitterTestV2) length_ok = p.size() == 4;
  if (opcode == kOpLeTransmitterTestV3) length_ok = HasPatternLength(p, 0);
  if (opcode == kOpLeTransmitterTestV4) length_ok = HasPatternLength(p, 1);
  if (!length_ok) return Refuse(kStatusInvalidParameters);
  // p[1] is not checked: any value from 0 to 255 passes.
  if (p[0] > kHighestChannel || p[2] > kHighestPayload) return Refuse(kStatusInvalidParameters);
  if (opcode != kOpLeTransmitterTestV1 && !InRange(p[3], kPhy1M, kHighestTransmitterPhy)) {
    return Refuse(kStatusInvalidParameters);
  }
  if (opcode == kOpLeTransmitterTestV3 || opcode == kOpLeTransmitterTestV4) {
    const std::uint8_t cte_type = p[5];
    // Departure is where the transmitter switches antennas.
    const bool switching = cte_type != kCteAoa;
    // Both 3 and 4 are coded for a transmitter, hence >= where the receiver check compares for
    // equality.
    const std::uint8_t status =
        CheckCte(p[4], cte_type, p[kPatternLengthAt], switching, p[3] >= kPhyCoded);
    if (status != kStatusSuccess) return Refuse(status);
  }
  if (opcode == kOpLeTransmitterTestV4) {
    // The power byte follows the antenna IDs, so its index moves with the pattern: with 2 IDs it
    // is p[9].
    const std::uint8_t power = p.back();
    const auto level = static_cast<std::int8_t>(power);
    const bool named = power == kPowerMinimum || power == kPowerMaximum;
    // 0x14 (20) and 0x81 (-127) pass, while 0x15 (21) and 0x80 (-128) are refused.
    if (!named && (level < kLowestPower || level > kHighestPower)) {
      return Refuse(kStatusInvalidParameters);
    }
  }
  return Accept(TestDirection::kTransmitter, p[0]);
}

constexpr std::uint16_t kReceiverOpcodes[] = {kOpLeReceiverTestV1, kOpLeReceiverTestV2,
                                              kOpLeReceiverTestV3};
constexpr std::uint16_t kTransmitterOpcodes[] = {kOpLeTransmitterTestV1, kOpLeTransmitterTestV2,
                                                 kOpLeTransmitterTestV3, kOpLeTransmitterTestV4};

}  // namespace

bool IsTestCommand(std::uint16_t opcode) {
  return std::ranges::find(kReceiverOpcodes, opcode) != std::end(kReceiverOpcodes) ||
         std::ranges::find(kTransmitterOpcodes, opcode) != std::end(kTransmitterOpcodes);
}

TestCheck CheckTestCommand(std::uint16_t opcode, std::span<const std::uint8_t> parameters) {
  if (std::ranges::find(kReceiverOpcodes, opcode) != std::end(kReceiverOpcodes)) {
    return CheckReceiver(opcode, parameters);
  }
  // Every opcode that is not a receiver test lands here; IsTestCommand tells beforehand whether it
  // is a test command at all.
  return CheckTransmitter(opcode, parameters);
}

}  // namespace sim
