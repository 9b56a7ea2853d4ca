#pragma once
// An HciLink that answers from a script, for the sweep's logic without a port. It keeps its
// own clock: exchanges take their round trip (or the timeout), waits their duration, so the
// sweep sees the timestamps a real line would give.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "sweep/hci_link.h"
#include "sweep/stop_request.h"

namespace sweep::test {

// What a board does with one command: answer with a status (and a count for LE Test End),
// or stay silent. The whole reply is in `round_trip` after the send; past the timeout it
// comes late.
struct Answer {
  bool silent = false;
  std::uint8_t status = 0x00;
  std::uint16_t packets = 0;
  Micros round_trip{0};
};

class ScriptedLink : public HciLink {
 public:
  // `at` is the link's clock when the command goes out.
  using Board = std::function<Answer(std::uint16_t opcode, const wire::Bytes& frame, Micros at)>;

  // `log` collects "name:opcode" of every command, shared by the boards of one test, so
  // their order can be checked. Boards of one run share `clock` (else each keeps its own),
  // as ports share the host's.
  ScriptedLink(std::string name, std::vector<std::string>& log, Board board,
               Millis timeout = kReplyTimeout, Micros* clock = nullptr)
      : name_(std::move(name)),
        log_(log),
        board_(std::move(board)),
        timeout_(timeout),
        now_(clock ? *clock : own_clock_) {}
  ScriptedLink(std::string name, std::vector<std::string>& log,
               std::function<Answer(std::uint16_t opcode, const wire::Bytes& frame)> answer,
               Millis timeout = kReplyTimeout)
      : ScriptedLink(
            std::move(name), log,
            [answer = std::move(answer)](std::uint16_t opcode, const wire::Bytes& frame, Micros) {
              return answer(opcode, frame);
            },
            timeout) {}

  Exchange Transact(const wire::Bytes& frame, std::uint16_t opcode, OnStop on_stop) override;
  LinkFault Wait(std::chrono::microseconds duration) override;
  std::optional<rf::PortFault> PortFault() const override { return fault_; }
  std::size_t Unanswered() const override { return owed_.size(); }
  std::vector<LateReply> AwaitLateReplies(Millis limit) override;

  Micros Now() const { return now_; }

  // The port goes away, as a board that is unplugged.
  void FailPort() { fault_ = rf::PortFault{rf::PortFailure::kLost, rf::PortOperation::kRead, 5}; }

  // Called at the start of each wait (the dwell), as a board's or a tester's event would
  // come: it may request a stop or make the port fail.
  std::function<void()> during_wait;
  // A stop request the link honours, as the serial link does.
  const StopRequest* stop = nullptr;

 private:
  struct Owed {
    std::uint64_t command = 0;
    std::optional<wire::CommandReply> reply;  // none: never comes
    Micros arrives{0};
  };

  // Replies (in order) that are in by `until`, for `exchange` (may be null) or late.
  void Deliver(Micros until, Exchange* exchange, std::vector<LateReply>& late);

  std::string name_;
  std::vector<std::string>& log_;
  Board board_;
  Millis timeout_;
  Micros own_clock_{0};
  Micros& now_;
  std::uint64_t last_command_ = 0;
  std::deque<Owed> owed_;  // in the order the board will answer
  std::optional<rf::PortFault> fault_;
};

}  // namespace sweep::test
