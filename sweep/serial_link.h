#pragma once
// HciLink over the window's serial adapter: writes a frame, then runs the event loop until
// the reply naming the command has arrived, the timeout has passed, the port has gone or
// the run is being stopped.

#include <QObject>
#include <chrono>
#include <optional>
#include <string>

#include "serial/tvacomm.h"
#include "sweep/capture_log.h"
#include "sweep/hci_link.h"
#include "sweep/reply_router.h"
#include "sweep/stop_request.h"

namespace sweep {

class SerialLink : public HciLink {
 public:
  // `comm` is open. `capture` (may be null) receives every packet in both directions, a
  // sent one once it has been written. `stop` (may be null) ends waits early.
  SerialLink(TVaComm& comm, std::chrono::steady_clock::time_point run_start, Millis timeout,
             CaptureLog* capture, StopRequest* stop);
  ~SerialLink() override;
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  Exchange Transact(const wire::Bytes& frame, std::uint16_t opcode, OnStop on_stop) override;
  LinkFault Wait(std::chrono::microseconds duration) override;
  std::optional<rf::PortFault> PortFault() const override { return failure_; }
  std::size_t Unanswered() const override { return router_.Unanswered(); }
  std::vector<LateReply> AwaitLateReplies(Millis limit) override;

  // The operator's text for the port's failure; empty while it works.
  const std::string& FailureText() const { return failure_text_; }
  // A wait also ends when `other`'s port goes (the other board of a two-board run, served
  // by the same thread): the test must end on this board too.
  void AlsoWatch(TVaComm& other) { watched_ = &other; }

 private:
  void TakeBytes();
  void Record(wire::Direction direction, const wire::Bytes& packet);
  Micros SinceStart() const;
  template <typename Done>
  void RunUntil(Done done, Millis limit, StopRequest* stop);
  bool Write(const wire::Bytes& frame);
  void Fail(const rf::PortFault& fault, const std::string& text);

  TVaComm& comm_;
  std::chrono::steady_clock::time_point run_start_;
  Millis timeout_;
  CaptureLog* capture_;
  StopRequest* stop_;
  TVaComm* watched_ = nullptr;
  ReplyRouter router_;
  std::optional<rf::PortFault> failure_;
  std::string failure_text_;
  QMetaObject::Connection rx_;
  QMetaObject::Connection lost_;
};

}  // namespace sweep
