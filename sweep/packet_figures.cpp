/*
 * A total of zero gives no figures and an excess only a flag, which leaves the subtraction unable
 * to wrap below zero.
 */
#include "sweep/packet_figures.h"

#include "link/per_statistics.h"

namespace sweep {

std::optional<PacketFigures> FiguresFor(std::uint64_t received, std::uint64_t expected) {
  if (expected == 0) return std::nullopt;
  if (received > expected) return PacketFigures{.more_than_expected = true};
  const std::uint64_t lost = expected - received;
  return PacketFigures{
      .lost = lost, .per = rf::Percent(lost, expected), .success = rf::Percent(received, expected)};
}

}  // namespace sweep
