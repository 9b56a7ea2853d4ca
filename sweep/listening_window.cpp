#include "sweep/listening_window.h"

#include <algorithm>

namespace sweep {

ListeningWindow WindowBetween(CommandTiming start, CommandTiming end, WindowSide side) {
  const Micros zero{0};
  return ListeningWindow{.estimate = std::max(zero, end.sent - start.sent),
                         .shortest = std::max(zero, end.sent - start.answered),
                         .longest = std::max(zero, end.answered - start.sent),
                         .side = side};
}

ListeningWindow Overlap(const ListeningWindow& receiver, const ListeningWindow& transmitter) {
  return transmitter.estimate < receiver.estimate ? transmitter : receiver;
}

ExpectedPackets ExpectedIn(const ListeningWindow& window, Micros interval, std::uint64_t received) {
  if (interval.count() <= 0) return {};
  const auto whole = [interval](Micros span) {
    return static_cast<std::uint64_t>(span.count() / interval.count());
  };
  // At most one packet more than whole intervals: the one at the window's very start.
  const std::uint64_t most = whole(window.longest) + 1;
  if (received > most) return ExpectedPackets{.packets = most, .more_than_sent = true};
  return ExpectedPackets{.packets = std::max(whole(window.estimate), received)};
}

std::string_view WindowSideName(WindowSide side) {
  return side == WindowSide::kReceiver ? "receiver" : "transmitter";
}

}  // namespace sweep
