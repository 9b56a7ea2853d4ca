#include "commands/test_timing.h"

#include <algorithm>

namespace rf {
namespace {

constexpr std::int64_t kSlotUs = 625;
constexpr std::int64_t kGapUs = 249;
constexpr std::int64_t kBitsPerByte = 8;

// Uncoded: preamble (1 byte on 1M, 2 on 2M), access address 4, header 2, CRC 3.
constexpr std::int64_t kUncodedOverhead1M = 1 + 4 + 2 + 3;
constexpr std::int64_t kUncodedOverhead2M = 2 + 4 + 2 + 3;
// Coded: preamble 80 us, access address 256 us, coding indicator 16 us and TERM1 24 us
// are always sent at S=8; header, payload and CRC bits plus TERM2's 3 bits follow at S.
constexpr std::int64_t kCodedHeadUs = 80 + 256 + 16 + 24;
constexpr std::int64_t kCodedHeaderAndCrcBytes = 2 + 3;
constexpr std::int64_t kTerm2Bits = 3;
constexpr std::int64_t kUsPerSymbolS8 = 8;
constexpr std::int64_t kUsPerSymbolS2 = 2;
constexpr std::int64_t kCteUnitUs = 8;
constexpr std::int64_t kCteInfoBytes = 1;

// Keeps a segment's count clear of the wrap even if the tester's clock runs fast or the
// start and stop commands take a few packets longer than the dwell.
constexpr std::uint64_t kMarginDivisor = 20;

}  // namespace

Micros PacketDuration(Phy phy, std::uint8_t payload_length, std::uint8_t cte_length) {
  const std::int64_t bytes = payload_length + (cte_length > 0 ? kCteInfoBytes : 0);
  std::int64_t us = 0;
  switch (phy) {
    case Phy::k1M:
      us = (kUncodedOverhead1M + bytes) * kBitsPerByte;
      break;
    case Phy::k2M:
      us = (kUncodedOverhead2M + bytes) * kBitsPerByte / 2;
      break;
    case Phy::kCodedS8:
    case Phy::kCodedS2: {
      const std::int64_t per_symbol = phy == Phy::kCodedS8 ? kUsPerSymbolS8 : kUsPerSymbolS2;
      const std::int64_t bits = (kCodedHeaderAndCrcBytes + bytes) * kBitsPerByte + kTerm2Bits;
      us = kCodedHeadUs + bits * per_symbol;
      break;
    }
  }
  return Micros(us + cte_length * kCteUnitUs);
}

Micros PacketInterval(Micros duration) {
  const std::int64_t slots = (duration.count() + kGapUs + kSlotUs - 1) / kSlotUs;
  return Micros(slots * kSlotUs);
}

std::uint64_t PacketsIn(Micros dwell, Micros interval) {
  if (interval.count() <= 0 || dwell.count() <= 0) return 0;
  return static_cast<std::uint64_t>(dwell.count() / interval.count());
}

std::vector<Micros> SplitDwell(Micros dwell, Micros interval, std::uint32_t max_count) {
  const std::uint64_t kSegmentPacketBudget = std::max<std::uint64_t>(1, max_count - max_count / kMarginDivisor);
  const std::uint64_t packets = PacketsIn(dwell, interval);
  const std::uint64_t segments =
      std::max<std::uint64_t>(1, (packets + kSegmentPacketBudget - 1) / kSegmentPacketBudget);
  std::vector<Micros> parts;
  const std::int64_t share = dwell.count() / static_cast<std::int64_t>(segments);
  for (std::uint64_t i = 0; i + 1 < segments; ++i) parts.emplace_back(share);
  parts.emplace_back(dwell.count() - share * static_cast<std::int64_t>(segments - 1));
  return parts;
}

}  // namespace rf
