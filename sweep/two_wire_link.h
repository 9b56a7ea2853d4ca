#pragma once
// The board interface over a 2-wire board: each HCI command the engine sends becomes its
// 2-wire words (commands/two_wire_commands.h), sent one at a time, each waiting for its one
// event; the events are folded back into the reply the HCI command would have had. So the
// sweep, its Test End before each start, its count splitting and its PER are the same code
// for both kinds of board.
//
// Pairing is the framing: before each word, whatever came unasked is set aside (it stays in
// the step's record) and the word reader is cleared, so only bytes that follow the command
// can make its event. A word with no event within the timeout leaves one event owed; a late
// one is taken and dropped, and the sweep's settling sends LE_Test_Setup Reset if it is
// still owed.

#include <QObject>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "sweep/hci_link.h"
#include "sweep/stop_request.h"
#include "serial/tvacomm.h"
#include "wire/two_wire_stream.h"

namespace sweep {

// One line of the 2-wire side's log: a word that went out or came in, and when.
struct TwoWireLogLine {
  Micros at{0};  // since the run started
  bool sent = false;
  std::uint16_t word = 0;
};

class TwoWireLink : public HciLink {
 public:
  // `comm` is open. `log` (may be null) gets every word both ways.
  TwoWireLink(TVaComm& comm, std::chrono::steady_clock::time_point run_start, Millis timeout,
              std::vector<TwoWireLogLine>* log, StopRequest* stop);
  ~TwoWireLink() override;
  TwoWireLink(const TwoWireLink&) = delete;
  TwoWireLink& operator=(const TwoWireLink&) = delete;

  Exchange Transact(const wire::Bytes& frame, std::uint16_t opcode, OnStop on_stop) override;
  LinkFault Wait(std::chrono::microseconds duration) override;
  std::optional<rf::PortFault> PortFault() const override { return failure_; }
  std::size_t Unanswered() const override { return owed_; }
  std::vector<LateReply> AwaitLateReplies(Millis limit) override;

  // One word and its event within `limit`; nothing when none came (or the port failed).
  std::optional<std::uint16_t> Ask(std::uint16_t word, Millis limit) {
    return Ask(word, limit, stop_);
  }

  const std::string& FailureText() const { return failure_text_; }
  void AlsoWatch(TVaComm& other) { watched_ = &other; }

 private:
  // ... ending early on a request to `stop` (may be null).
  std::optional<std::uint16_t> Ask(std::uint16_t word, Millis limit, StopRequest* stop);
  void TakeBytes();
  bool Write(std::uint16_t word);
  template <typename Done>
  void RunUntil(Done done, Millis limit, StopRequest* stop);
  void Fail(const rf::PortFault& fault, const std::string& text);
  Micros Now() const;

  TVaComm& comm_;
  std::chrono::steady_clock::time_point run_start_;
  Millis timeout_;
  std::vector<TwoWireLogLine>* log_;
  StopRequest* stop_;
  TVaComm* watched_ = nullptr;
  wire::two_wire::WordReader reader_;
  std::vector<std::uint16_t> words_;  // read, not yet taken
  wire::Bytes raw_;                    // every byte since the last exchange, for its record
  std::size_t owed_ = 0;
  std::uint64_t last_command_ = 0;
  std::optional<rf::PortFault> failure_;
  std::string failure_text_;
  QMetaObject::Connection rx_;
  QMetaObject::Connection lost_;
};

}  // namespace sweep
