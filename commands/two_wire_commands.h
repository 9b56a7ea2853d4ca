#pragma once
// What an HCI test command means on a board that speaks the 2-wire UART interface: the same
// test as a run of 2-wire command words, and the events that come back folded into what the
// HCI command's Command Complete would have carried. The engine builds HCI commands for
// both kinds of board; this is where the second kind gets them.
//
// A test command becomes LE_Test_Setup Reset first (the setup values persist on the board,
// so each test starts from the defaults: upper length bits 0, LE 1M, standard modulation
// index, no constant tone extension), then one LE_Test_Setup for each value that differs
// from the default, then the test word. A board of the first 2-wire generation knows only
// the reset, and a test with default values sends it nothing else.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wire/bytes.h"

namespace rf {

// The HCI status a folded reply carries when the board answered a step with ST = 1: the
// 2-wire event says only that it failed.
inline constexpr std::uint8_t kTwoWireFailedStatus = 0x1F;  // the HCI status of no named cause

struct TwoWireSteps {
  std::vector<std::uint16_t> words;  // empty with `problem`
  std::string problem;               // why the command has no 2-wire form
};

// The words for one HCI command frame (indicator first).
TwoWireSteps TwoWireStepsFor(wire::ByteView hci_frame);

struct FoldedReply {
  std::uint8_t status = 0;
  wire::Bytes return_parameters;  // LE Test End: the count, little-endian
  // "the 2-wire board refused LE_Test_Setup PHY 0x02", or which event did not fit
  std::string problem;
};

// The events that answered `words`, one each (fewer when the board fell silent), as the
// Command Complete of `opcode` would have said it.
FoldedReply FoldTwoWireEvents(std::uint16_t opcode, const std::vector<std::uint16_t>& words,
                              const std::vector<std::uint16_t>& events);

}  // namespace rf
