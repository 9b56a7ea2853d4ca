#pragma once
// Lost packets, PER and success of one receiver test against the packets the tester sent:
// the window's figures and rounding, for totals beyond its 16-bit field.

#include <cstdint>
#include <optional>

namespace sweep {

struct PacketFigures {
  bool more_than_expected = false;  // the board counted more than were sent: no figures
  std::uint64_t lost = 0;
  float per = 0.0F;      // lost * 100 / expected
  float success = 0.0F;  // received * 100 / expected

  friend bool operator==(const PacketFigures&, const PacketFigures&) = default;
};

// None when no packet was expected: there is nothing to measure against.
std::optional<PacketFigures> FiguresFor(std::uint64_t received, std::uint64_t expected);

}  // namespace sweep
