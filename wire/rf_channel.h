#pragma once
// The RF channels of Bluetooth LE as the test commands number them:
// channel k lies at 2402 + 2k MHz.

namespace wire {

inline constexpr unsigned kLastRfChannel = 39;
inline constexpr unsigned kChannelBaseMhz = 2402;
inline constexpr unsigned kChannelSpacingMhz = 2;

constexpr unsigned ChannelMhz(unsigned channel) {
  return kChannelBaseMhz + kChannelSpacingMhz * channel;
}
static_assert(ChannelMhz(0) == 2402 && ChannelMhz(kLastRfChannel) == 2480);

}  // namespace wire
