#include "sweep/two_wire_link.h"

#include "sweep/board_port.h"
#include "wire/two_wire.h"

namespace sweep {
namespace {

namespace tw = wire::two_wire;

template <typename Duration>
Duration Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start);
}

}  // namespace

TwoWireLink::TwoWireLink(TVaComm& comm, std::chrono::steady_clock::time_point run_start,
                         Millis timeout, std::vector<TwoWireLogLine>* log, StopRequest* stop)
    : comm_(comm), run_start_(run_start), timeout_(timeout), stop_(stop), folder_(log) {
  rx_ = QObject::connect(&comm_, &TVaComm::OnRxChar, &comm_, [this] { TakeBytes(); });
  lost_ = QObject::connect(&comm_, &TVaComm::PortLost, &comm_, [this](const QString& reason) {
    Fail(comm_.LossFault(), reason.toStdString());
  });
}

TwoWireLink::~TwoWireLink() {
  QObject::disconnect(rx_);
  QObject::disconnect(lost_);
}

Micros TwoWireLink::Now() const {
  return Since<Micros>(run_start_);
}

void TwoWireLink::Fail(const rf::PortFault& fault, const std::string& text) {
  if (failure_) return;
  failure_ = fault;
  failure_text_ = text;
}

void TwoWireLink::TakeBytes() {
  wire::Bytes chunk;
  std::uint8_t byte = 0;
  while (comm_.ReadChar(byte)) chunk.push_back(byte);
  folder_.Take(chunk, Now());
}

bool TwoWireLink::Write(std::uint16_t word) {
  const tw::WordBytes bytes = tw::BytesOf(word);
  // Both bytes in one write: the Core gives them 5 ms, a scheduler may not.
  if (const auto failed = WriteToBoard(comm_, bytes)) {
    Fail(failed->fault, failed->text);
    return false;
  }
  folder_.WordSent(word, Now());
  return true;
}

template <typename Done>
void TwoWireLink::RunUntil(Done done, Millis limit, StopRequest* stop) {
  if (done() || failure_) return;
  WaitForBytes(comm_, done, limit, stop);
}

TwoWireFolder::Answer TwoWireLink::Ask(std::uint16_t word, Millis limit, StopRequest* stop) {
  TakeBytes();
  folder_.BeforeWord();
  if (failure_ || !Write(word)) return {};
  RunUntil(
      [&] {
        TakeBytes();
        return folder_.HasEvent();
      },
      limit, stop);
  return {true, folder_.TakeEvent()};
}

Exchange TwoWireLink::Transact(const wire::Bytes& frame, std::uint16_t opcode, OnStop on_stop) {
  StopRequest* stop = on_stop == OnStop::kAbandon ? stop_ : nullptr;
  if (failure_ || (stop && stop->Requested())) {
    Exchange refused;
    refused.at = Since<Millis>(run_start_);
    refused.fault = failure_ ? LinkFault::kPortFailed : LinkFault::kStopped;
    return refused;
  }
  TakeBytes();
  Exchange exchange = folder_.Transact(
      frame, opcode, [this] { return Now(); },
      [&](std::uint16_t word) { return Ask(word, timeout_, stop); });
  if (!exchange.reply && failure_) {
    exchange.fault = LinkFault::kPortFailed;
  } else if (!exchange.reply && stop && stop->Requested()) {
    exchange.fault = LinkFault::kStopped;
  }
  return exchange;
}

LinkFault TwoWireLink::Wait(std::chrono::microseconds duration) {
  const auto fault = [this] { return LinkState(failure_.has_value(), watched_, stop_); };
  if (fault() != LinkFault::kNone) return fault();
  WaitOnPorts(comm_, watched_, duration, stop_);
  return fault();
}

// An event owed by a word that timed out: taken when it comes, never counted.
std::vector<LateReply> TwoWireLink::AwaitLateReplies(Millis limit) {
  RunUntil(
      [&] {
        TakeBytes();
        return folder_.DropLate();
      },
      limit, stop_);
  return {};
}

}  // namespace sweep
