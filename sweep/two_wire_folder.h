#pragma once
// The 2-wire side of a board link without the port: the HCI command the engine sends becomes
// its 2-wire words (commands/two_wire_commands.h), asked one at a time, each answered by one
// event; the events fold back into the reply the HCI command would have had. A link owns the
// port and the waiting (its own reading, or the window's); the words, their pairing and the
// record of each exchange are the same for every link, so they live here once.
//
// Pairing is the framing: before each word, whatever came unasked is set aside (it stays in
// the step's record) and the word reader is cleared, so only bytes that follow the command
// can make its event; the two bytes of an event pair when read within wire::two_wire::
// kHostReadGap of each other. A word with no event within the timeout leaves one event owed;
// a late one is taken and dropped.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "sweep/hci_link.h"
#include "wire/bytes.h"
#include "wire/two_wire_stream.h"

namespace sweep {

// One line of the 2-wire side's log: a word that went out or came in, and when.
struct TwoWireLogLine {
  Micros at{0};  // since the run started
  bool sent = false;
  std::uint16_t word = 0;
};

class TwoWireFolder {
 public:
  // What the link made of one word: whether it left for the board, and its event if one came.
  struct Answer {
    bool written = false;
    std::optional<std::uint16_t> event;
  };
  // Sends one word and waits for its event (BeforeWord, the write, WordSent, TakeEvent).
  using Ask = std::function<Answer(std::uint16_t word)>;
  // The time since the run started.
  using Clock = std::function<Micros()>;

  // `log` (may be null) gets every word both ways.
  explicit TwoWireFolder(std::vector<TwoWireLogLine>* log) : log_(log) {}

  // Bytes taken off the port at `at`.
  void Take(wire::ByteView chunk, Micros at);
  // Just before a word goes out: nothing that came earlier can be half of its event.
  void BeforeWord();
  // The word left for the board at `at`: one event is owed.
  void WordSent(std::uint16_t word, Micros at);
  bool HasEvent() const { return !words_.empty(); }
  // The oldest event read and not yet taken; it pays what its word owed.
  std::optional<std::uint16_t> TakeEvent();
  // Events owed by words that timed out, taken as they come and never counted; true once
  // none is owed.
  bool DropLate();
  std::size_t Owed() const { return owed_; }

  // One HCI command over 2-wire: its words through `ask`, the events folded into the reply.
  // The fault of an exchange without a reply is the link's to set.
  Exchange Transact(const wire::Bytes& frame, std::uint16_t opcode, const Clock& now,
                    const Ask& ask);

 private:
  void SetAside(Exchange& exchange);

  std::vector<TwoWireLogLine>* log_;
  wire::two_wire::WordReader reader_{wire::two_wire::kHostReadGap};
  std::vector<std::uint16_t> words_;  // read, not yet taken
  wire::Bytes raw_;                    // every byte since the last set-aside, for the record
  std::size_t owed_ = 0;
  std::uint64_t last_command_ = 0;
};

}  // namespace sweep
