#pragma once
// The sweep engine's line to the board on the window's own port. The engine runs on a worker
// thread and waits there; every frame goes out, and every byte comes in, on the window's
// thread through the port its handlers use, so the sweep's exchange reaches the hex log and
// the decoded pane as a button's frame does, and the window never waits for a reply.
//
// A 2-wire board gets each HCI command as its 2-wire words, one word at a time, each waiting
// for its event (sweep::TwoWireFolder, the runner's own pairing), written and read the same
// way on the window's thread.

#include <QObject>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "commands/comm_port.h"
#include "commands/form_view.h"
#include "sweep/hci_link.h"
#include "sweep/reply_router.h"
#include "sweep/stop_request.h"
#include "sweep/two_wire_folder.h"
#include "wire/protocol.h"

class TVaComm;

namespace app {

class WindowLink : public QObject, public sweep::HciLink {
  Q_OBJECT

 public:
  // Made on the window's thread. `port` is the window's port as its handlers see it, `comm`
  // the device behind it, `form` takes the sent lines of the hex log. `stop` ends waits.
  WindowLink(rf::CommPort& port, TVaComm& comm, rf::FormView& form, wire::Protocol protocol,
             std::chrono::steady_clock::time_point run_start, sweep::Millis timeout,
             sweep::StopRequest* stop);
  ~WindowLink() override;

  // From the worker thread.
  sweep::Exchange Transact(const wire::Bytes& frame, std::uint16_t opcode,
                           sweep::OnStop on_stop) override;
  sweep::LinkFault Wait(std::chrono::microseconds duration) override;
  std::optional<rf::PortFault> PortFault() const override;
  std::size_t Unanswered() const override;
  std::vector<sweep::LateReply> AwaitLateReplies(sweep::Millis limit) override;

  // On the window's thread: bytes the window took off the port, as it took them.
  void Received(wire::ByteView bytes);
  // On the window's thread: the port is gone or closed; nothing more goes out.
  void PortGone(const rf::PortFault& fault, const std::string& text);
  std::string FailureText() const;

 private:
  // Bytes as they came, or the moment a 2-wire word left: in the order the window's thread
  // saw them, so the bytes before a word are never taken for its event.
  struct Chunk {
    wire::Bytes bytes;
    sweep::Micros at{0};
    std::optional<std::uint16_t> word_sent;
  };
  struct WriteDone {
    bool finished = false;
    bool written = false;
    sweep::Micros sent_at{0};
  };

  sweep::Micros SinceStart() const;
  // What goes out: an HCI frame, or one 2-wire word; `name` is the hex log's.
  struct Outgoing {
    wire::Bytes bytes;
    std::string name;
    std::optional<std::uint16_t> word;
  };
  // Hands the bytes to the window's thread and waits until they have gone out or could not.
  bool Write(const Outgoing& out, sweep::Micros& sent_at);
  void WriteNow(const Outgoing& out, WriteDone& done);
  sweep::Exchange TransactHci(const wire::Bytes& frame, std::uint16_t opcode,
                              const sweep::StopRequest* stop);
  sweep::Exchange TransactTwoWire(const wire::Bytes& frame, std::uint16_t opcode,
                                  const sweep::StopRequest* stop);
  // One 2-wire word and its event, within the reply timeout.
  sweep::TwoWireFolder::Answer Ask(std::uint16_t word, const sweep::StopRequest* stop);
  // Waits for `done` (checked after each drain) until `limit`, a failure or `stop`.
  template <typename Done>
  void WaitLocked(std::unique_lock<std::mutex>& hold, Done done,
                  std::chrono::steady_clock::time_point limit, const sweep::StopRequest* stop);
  void FailLocked(const rf::PortFault& fault, const std::string& text);
  // Moves what arrived into the router or the folder; `lock_` held.
  void DrainLocked();
  bool Stopping(const sweep::StopRequest* stop) const;

  rf::CommPort& port_;
  TVaComm& comm_;
  rf::FormView& form_;
  wire::Protocol protocol_;
  std::chrono::steady_clock::time_point run_start_;
  sweep::Millis timeout_;
  sweep::StopRequest* stop_;
  std::unique_ptr<sweep::StopRequest::Subscription> waking_;

  mutable std::mutex lock_;  // guards everything below
  std::condition_variable changed_;
  std::deque<Chunk> inbox_;
  std::optional<rf::PortFault> failure_;
  std::string failure_text_;
  sweep::ReplyRouter router_;  // the worker's; fed under the lock
  sweep::TwoWireFolder folder_{nullptr};  // the worker's, as the router
};

}  // namespace app
