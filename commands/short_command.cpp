/*
 * Derives the next short command from the previous one, replacing its first three bytes only for
 * the two modes it knows.
 */
#include "commands/short_command.h"

namespace rf {
namespace {
constexpr std::uint8_t kPatternIndexMask = 0x07;
constexpr std::uint8_t kNoPatternByte = 0x00;
}  // namespace

ShortCommandBytes NextShortCommand(const ShortCommandBytes& previous, std::uint8_t channel,
                                   std::int32_t mode, std::uint8_t payload) {
  ShortCommandBytes next = previous;
  if (mode == kModeCarrier) {
    next = {kCarrierOpcode, channel, kNoPatternByte, 0};
  } else if (mode == kModeSingleTone) {
    // The mask keeps the table index within 0 to 7: payload 0x0A picks entry 2.
    next = {kSingleToneOpcode, channel, kPatternByteTable[payload & kPatternIndexMask], 0};
  }
  next[3] = VendorChecksum(next[0], next[1], next[2]);
  return next;
}

}  // namespace rf
