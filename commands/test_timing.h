#pragma once
// How long a test packet lasts on the air and how often a tester sends one: the basis of
// --expected auto and of splitting dwells before the 16-bit packet count wraps.

#include <chrono>
#include <cstdint>
#include <vector>

namespace rf {

enum class Phy : std::uint8_t { k1M, k2M, kCodedS8, kCodedS2 };

using Micros = std::chrono::microseconds;

// The most LE Test End can report: its count is 16 bits wide.
inline constexpr std::uint32_t kMaxCountablePackets = 65535;

// Air time of one test packet: preamble, access address, header, `payload_length` bytes and
// CRC; on the Coded PHY also the coding indicator and terminators. A constant tone extension
// adds its info byte and `cte_length` units of 8 us.
Micros PacketDuration(Phy phy, std::uint8_t payload_length, std::uint8_t cte_length = 0);

// Start-to-start time of test packets: the duration plus at least 249 us, rounded up to
// whole 625 us slots.
Micros PacketInterval(Micros duration);

// Packets a tester sends in `dwell` at `interval` (whole packets only).
std::uint64_t PacketsIn(Micros dwell, Micros interval);

// Splits `dwell` into as few equal-or-shorter segments as keep each one's packet count
// below `max_count` (HCI's 16 bits; the 2-wire report has 15), with a margin for a tester
// that runs a little fast. One segment when no split is needed.
std::vector<Micros> SplitDwell(Micros dwell, Micros interval,
                               std::uint32_t max_count = kMaxCountablePackets);

}  // namespace rf
