#pragma once
// HciLink over the window's serial adapter: writes a frame, then runs the event loop until
// the reply naming the command has arrived or the timeout has passed.

#include <QObject>
#include <chrono>
#include <deque>

#include "serial/tvacomm.h"
#include "runner/capture_log.h"
#include "runner/hci_link.h"
#include "wire/h4_stream.h"

namespace runner {

class SerialLink : public HciLink {
 public:
  // `comm` is open. `capture` (may be null) receives every packet in both directions.
  SerialLink(TVaComm& comm, std::chrono::steady_clock::time_point run_start, Millis timeout,
             CaptureLog* capture);
  ~SerialLink() override;
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  Exchange Transact(const wire::Bytes& frame, std::uint16_t opcode) override;
  void Wait(std::chrono::microseconds duration) override;
  std::size_t Unanswered() const override { return unanswered_.size(); }
  std::vector<LateReply> AwaitLateReplies(Millis limit) override;

 private:
  struct Pending {
    std::uint64_t command = 0;
    std::uint16_t opcode = 0;
  };

  void TakeBytes();
  void Take(std::vector<wire::H4Item> items);
  void Record(wire::Direction direction, const wire::Bytes& packet);
  void Route(Exchange* exchange);
  template <typename Done>
  void RunUntil(Done done, Millis limit);

  TVaComm& comm_;
  std::chrono::steady_clock::time_point run_start_;
  Millis timeout_;
  CaptureLog* capture_;
  wire::H4StreamParser parser_{wire::kFromController};
  std::deque<wire::H4Item> arrived_;    // parsed, not yet routed
  std::vector<wire::Bytes> unclaimed_;  // came between exchanges: the next one's record
  std::deque<Pending> unanswered_;      // oldest first
  std::vector<LateReply> late_;         // routed, not yet handed out
  std::uint64_t last_command_ = 0;
  QMetaObject::Connection rx_;
};

}  // namespace runner
