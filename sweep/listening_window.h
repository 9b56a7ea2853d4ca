#pragma once
// How long a receiver could hear the tester, from what the host saw on the wire, and the
// packets a free-running tester sent in that time: the basis of --expected auto.
//
// A board acts on a command somewhere between the frame going out and its whole reply
// coming in. Both commands of a window travel the same line to the same controller, so the
// delay from sending to acting is alike for the two and cancels out of the difference of the
// send times: that difference is the best estimate. The round trips bound the uncertainty.

#include <chrono>
#include <cstdint>
#include <string_view>

#include "sweep/hci_link.h"

namespace sweep {

// When the host sent a command and when its reply was complete, since the run started.
struct CommandTiming {
  Micros sent{0};
  Micros answered{0};
};

enum class WindowSide : std::uint8_t { kReceiver, kTransmitter };

struct ListeningWindow {
  Micros estimate{0};
  Micros shortest{0};                       // the end's send after the start's reply
  Micros longest{0};                        // the end's reply after the start's send
  WindowSide side = WindowSide::kReceiver;  // whose start and end bound it
};

// The window between a board's start command and its LE Test End.
ListeningWindow WindowBetween(CommandTiming start, CommandTiming end, WindowSide side);

// A receiver hears only what was sent while it listened: with a second board transmitting,
// the shorter of the two windows. The sweep starts the receiver first and stops it last, so
// that is the transmitter's.
ListeningWindow Overlap(const ListeningWindow& receiver, const ListeningWindow& transmitter);

struct ExpectedPackets {
  std::uint64_t packets = 0;
  // The count is more than a tester at this interval can have sent in the longest window.
  bool more_than_sent = false;
};

// The packets a tester sending one every `interval` sent while the receiver listened,
// judged with the receiver's own `received` count: a free-running tester's phase decides
// whether the last interval holds a packet, and a count above the estimate but within the
// longest window shows that the tester did send that many.
ExpectedPackets ExpectedIn(const ListeningWindow& window, Micros interval, std::uint64_t received);

std::string_view WindowSideName(WindowSide side);  // "receiver", "transmitter"

}  // namespace sweep
