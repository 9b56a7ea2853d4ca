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

 private:
  void TakeBytes();
  void Record(wire::Direction direction, const wire::Bytes& packet);
  std::optional<wire::CommandReply> FindReply(std::uint16_t opcode, Exchange& exchange);

  TVaComm& comm_;
  std::chrono::steady_clock::time_point runStart_;
  Millis timeout_;
  CaptureLog* capture_;
  wire::H4StreamParser parser_{wire::kFromController};
  std::deque<wire::H4Item> arrived_;  // parsed, not yet looked at by an exchange
  QMetaObject::Connection rx_;
};

}  // namespace runner
