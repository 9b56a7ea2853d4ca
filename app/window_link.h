#pragma once
// The sweep engine's line to the board on the window's own port. The engine runs on a worker
// thread and waits there; every frame goes out, and every byte comes in, on the window's
// thread through the port its handlers use, so the sweep's exchange reaches the hex log and
// the decoded pane as a button's frame does, and the window never waits for a reply.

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

class TVaComm;

namespace app {

class WindowLink : public QObject, public sweep::HciLink {
  Q_OBJECT

 public:
  // Made on the window's thread. `port` is the window's port as its handlers see it, `comm`
  // the device behind it, `form` takes the sent lines of the hex log. `stop` ends waits.
  WindowLink(rf::CommPort& port, TVaComm& comm, rf::FormView& form,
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
  struct Chunk {
    wire::Bytes bytes;
    sweep::Micros at{0};
  };
  struct WriteDone {
    bool finished = false;
    bool written = false;
    sweep::Micros sent_at{0};
  };

  sweep::Micros SinceStart() const;
  // Hands the frame to the window's thread and waits until it has gone out or could not.
  bool Write(const wire::Bytes& frame, std::uint16_t opcode, sweep::Micros& sent_at);
  void WriteNow(const wire::Bytes& frame, std::uint16_t opcode, WriteDone& done);
  void FailLocked(const rf::PortFault& fault, const std::string& text);
  // Moves what arrived into the router; `lock_` held.
  void DrainLocked();
  bool Stopping(const sweep::StopRequest* stop) const;

  rf::CommPort& port_;
  TVaComm& comm_;
  rf::FormView& form_;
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
};

}  // namespace app
