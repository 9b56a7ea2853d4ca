#include "sweep/serial_link.h"

#include "sweep/board_port.h"

namespace sweep {
namespace {

template <typename Duration>
Duration Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start);
}

}  // namespace

SerialLink::SerialLink(TVaComm& comm, std::chrono::steady_clock::time_point run_start,
                       Millis timeout, CaptureLog* capture, StopRequest* stop)
    : comm_(comm),
      run_start_(run_start),
      timeout_(timeout),
      capture_(capture),
      stop_(stop),
      router_([this](const wire::Bytes& packet) { Record(wire::Direction::Received, packet); }) {
  rx_ = QObject::connect(&comm_, &TVaComm::OnRxChar, &comm_, [this] { TakeBytes(); });
  // Connected before any wait's own connection, so a wait that ends on the loss finds it.
  lost_ = QObject::connect(&comm_, &TVaComm::PortLost, &comm_, [this](const QString& reason) {
    Fail(comm_.LossFault(), reason.toStdString());
  });
}

SerialLink::~SerialLink() {
  QObject::disconnect(rx_);
  QObject::disconnect(lost_);
}

void SerialLink::Fail(const rf::PortFault& fault, const std::string& text) {
  if (failure_) return;
  failure_ = fault;
  failure_text_ = text;
}

// True once the frame has left for the board. The capture is the record of what the board
// was sent, so a frame is put in it only then.
bool SerialLink::Write(const wire::Bytes& frame) {
  if (const auto failed = WriteToBoard(comm_, frame)) {
    Fail(failed->fault, failed->text);
    return false;
  }
  Record(wire::Direction::Sent, frame);
  return true;
}

void SerialLink::TakeBytes() {
  wire::Bytes chunk;
  std::uint8_t byte = 0;
  while (comm_.ReadChar(byte)) chunk.push_back(byte);
  router_.Feed(chunk, SinceStart());
}

void SerialLink::Record(wire::Direction direction, const wire::Bytes& packet) {
  if (!capture_) return;
  const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  capture_->push_back(CapturedPacket{direction, packet, now});
}

Micros SerialLink::SinceStart() const {
  return Since<Micros>(run_start_);
}

// Runs the event loop until `done()` holds, the port goes away, `stop` (may be null) is
// requested or `limit` passes.
template <typename Done>
void SerialLink::RunUntil(Done done, Millis limit, StopRequest* stop) {
  if (done() || failure_) return;
  WaitForBytes(comm_, done, limit, stop);
}

Exchange SerialLink::Transact(const wire::Bytes& frame, std::uint16_t opcode, OnStop on_stop) {
  Exchange exchange;
  exchange.sent = frame;
  const auto started = std::chrono::steady_clock::now();
  exchange.at = Since<Millis>(run_start_);
  StopRequest* stop = on_stop == OnStop::kAbandon ? stop_ : nullptr;
  if (failure_ || (stop && stop->Requested())) {
    exchange.fault = failure_ ? LinkFault::kPortFailed : LinkFault::kStopped;
    return exchange;
  }
  exchange.command = router_.NextCommand();
  // What came unasked (during a dwell, say) is part of this step's record, before the reply;
  // a reply among it answers an earlier command, as nothing of this one has gone out.
  TakeBytes();
  router_.Route(nullptr);
  exchange.received = router_.TakeUnclaimed();
  exchange.sent_at = Since<Micros>(run_start_);
  exchange.written = Write(frame);
  if (!exchange.written) {
    exchange.fault = LinkFault::kPortFailed;
    exchange.took = Since<Millis>(started);
    return exchange;
  }
  router_.Expect(exchange.command, opcode);

  RunUntil(
      [&] {
        TakeBytes();
        router_.Route(&exchange);
        return exchange.reply.has_value();
      },
      timeout_, stop);
  if (!exchange.reply) {
    // A stray byte that reads as the start of a long data packet holds what follows it until
    // the burst ends; the wait running out is that end, and a reply it held still counts.
    router_.Finish(SinceStart());
    router_.Route(&exchange);
  }
  if (!exchange.reply) exchange.answered_at = Since<Micros>(run_start_);
  if (!exchange.reply && failure_) {
    exchange.fault = LinkFault::kPortFailed;
  } else if (!exchange.reply && stop && stop->Requested()) {
    exchange.fault = LinkFault::kStopped;
  }
  exchange.late = router_.TakeLate();
  exchange.took = Since<Millis>(started);
  return exchange;
}

LinkFault SerialLink::Wait(std::chrono::microseconds duration) {
  const auto fault = [this] { return LinkState(failure_.has_value(), watched_, stop_); };
  if (fault() != LinkFault::kNone) return fault();
  WaitOnPorts(comm_, watched_, duration, stop_);
  return fault();
}

std::vector<LateReply> SerialLink::AwaitLateReplies(Millis limit) {
  RunUntil(
      [&] {
        TakeBytes();
        router_.Route(nullptr);
        return router_.Unanswered() == 0;
      },
      limit, stop_);
  return router_.TakeLate();
}

}  // namespace sweep
