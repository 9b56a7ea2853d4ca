#pragma once
// The board interface over a 2-wire board: each HCI command the engine sends becomes its
// 2-wire words (commands/two_wire_commands.h), sent one at a time, each waiting for its one
// event; the events are folded back into the reply the HCI command would have had. So the
// sweep, its Test End before each start, its count splitting and its PER are the same code
// for both kinds of board. The words and their pairing are sweep::TwoWireFolder's; this link
// reads and writes the port on its own thread. The sweep's settling sends LE_Test_Setup Reset
// while an event is still owed.

#include <QObject>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "sweep/hci_link.h"
#include "sweep/stop_request.h"
#include "sweep/two_wire_folder.h"
#include "serial/tvacomm.h"

namespace sweep {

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
  std::size_t Unanswered() const override { return folder_.Owed(); }
  std::vector<LateReply> AwaitLateReplies(Millis limit) override;

  // One word and its event within `limit`; nothing when none came (or the port failed).
  std::optional<std::uint16_t> Ask(std::uint16_t word, Millis limit) {
    return Ask(word, limit, stop_).event;
  }

  const std::string& FailureText() const { return failure_text_; }
  void AlsoWatch(TVaComm& other) { watched_ = &other; }

 private:
  // ... ending early on a request to `stop` (may be null).
  TwoWireFolder::Answer Ask(std::uint16_t word, Millis limit, StopRequest* stop);
  void TakeBytes();
  bool Write(std::uint16_t word);
  template <typename Done>
  void RunUntil(Done done, Millis limit, StopRequest* stop);
  void Fail(const rf::PortFault& fault, const std::string& text);
  Micros Now() const;

  TVaComm& comm_;
  std::chrono::steady_clock::time_point run_start_;
  Millis timeout_;
  StopRequest* stop_;
  TVaComm* watched_ = nullptr;
  TwoWireFolder folder_;
  std::optional<rf::PortFault> failure_;
  std::string failure_text_;
  QMetaObject::Connection rx_;
  QMetaObject::Connection lost_;
};

}  // namespace sweep
