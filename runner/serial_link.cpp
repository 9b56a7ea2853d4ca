#include "runner/serial_link.h"

#include <QEventLoop>
#include <QTimer>

#include "serial/serial_error_text.h"
#include "wire/command_reply.h"

namespace runner {
namespace {

Millis Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - start);
}

}  // namespace

SerialLink::SerialLink(TVaComm& comm, std::chrono::steady_clock::time_point run_start,
                       Millis timeout, CaptureLog* capture, StopRequest* stop)
    : comm_(comm), runStart_(run_start), timeout_(timeout), capture_(capture), stop_(stop) {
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
  const int size = static_cast<int>(frame.size());
  try {
    // 0: the port is closed or known to be lost, and took nothing.
    if (comm_.WriteBuf(frame.data(), size) != size || !comm_.PushOutput()) {
      const bool known = comm_.LossFault().failure == rf::PortFailure::kLost;
      if (!comm_.Active() || known) {
        const rf::PortFault fault =
            known ? comm_.LossFault()
                  : rf::PortFault{rf::PortFailure::kLost, rf::PortOperation::kWrite, 0};
        Fail(fault, serial::PortFaultText(fault, comm_.SystemLocation()).toStdString());
        return false;
      }
      // Still queued for a board that holds it back: it leaves when the board takes it.
    }
  } catch (const rf::CommError& error) {
    Fail(error.Fault(), error.what());
    return false;
  }
  Record(wire::Direction::Sent, frame);
  return true;
}

void SerialLink::TakeBytes() {
  wire::Bytes chunk;
  std::uint8_t byte = 0;
  while (comm_.ReadChar(byte)) chunk.push_back(byte);
  for (wire::H4Item& item : parser_.Feed(chunk)) {
    if (item.kind == wire::H4ItemKind::Packet) Record(wire::Direction::Received, item.bytes);
    arrived_.push_back(std::move(item));
  }
}

void SerialLink::Record(wire::Direction direction, const wire::Bytes& packet) {
  if (!capture_) return;
  const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  capture_->push_back(CapturedPacket{direction, packet, now});
}

// Moves what has arrived into the exchange, up to and including the reply to `opcode`.
std::optional<wire::CommandReply> SerialLink::FindReply(std::uint16_t opcode, Exchange& exchange) {
  while (!arrived_.empty()) {
    wire::H4Item item = std::move(arrived_.front());
    arrived_.pop_front();
    exchange.received.push_back(item.bytes);
    if (item.kind != wire::H4ItemKind::Packet) continue;
    const wire::ReplyOutcome outcome = wire::ParseCommandReply(item.bytes);
    const auto* reply = std::get_if<wire::CommandReply>(&outcome);
    // A late answer to an earlier command is kept in the record but is not this reply.
    if (reply && reply->opcode == opcode) return *reply;
  }
  return std::nullopt;
}

Exchange SerialLink::Transact(const wire::Bytes& frame, std::uint16_t opcode, OnStop on_stop) {
  Exchange exchange;
  exchange.sent = frame;
  const auto started = std::chrono::steady_clock::now();
  exchange.at = Since(runStart_);
  const bool stoppable = on_stop == OnStop::kAbandon;
  if (failure_ || (stoppable && stop_ && stop_->Requested())) {
    exchange.fault = failure_ ? LinkFault::kPortFailed : LinkFault::kStopped;
    return exchange;
  }
  // What came unasked (during a dwell, say) is part of this step's record, before the reply.
  TakeBytes();
  FindReply(opcode, exchange);  // nothing sent yet, so no reply counts
  exchange.written = Write(frame);
  if (!exchange.written) {
    exchange.fault = LinkFault::kPortFailed;
    exchange.took = Since(started);
    return exchange;
  }

  QEventLoop loop;
  QTimer timeout;
  timeout.setSingleShot(true);
  timeout.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  const auto check = [&] {
    TakeBytes();
    if ((exchange.reply = FindReply(opcode, exchange))) loop.quit();
  };
  const auto waiting = QObject::connect(&comm_, &TVaComm::OnRxChar, &loop, check);
  const auto lost = QObject::connect(&comm_, &TVaComm::PortLost, &loop, &QEventLoop::quit);
  check();
  if (!exchange.reply && !failure_) {
    // Declared after the loop, so it ends before the loop does: no wake-up reaches a loop
    // that is gone.
    const auto stopping = StopRequest::OnRequest(stoppable ? stop_ : nullptr, [&loop] {
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    timeout.start(static_cast<int>(timeout_.count()));
    loop.exec();
  }
  QObject::disconnect(waiting);
  QObject::disconnect(lost);
  if (!exchange.reply && comm_.Active()) {
    // A reply that arrived in the same instant as the timeout still counts.
    TakeBytes();
    exchange.reply = FindReply(opcode, exchange);
  }
  if (!exchange.reply && failure_) {
    exchange.fault = LinkFault::kPortFailed;
  } else if (!exchange.reply && stoppable && stop_ && stop_->Requested()) {
    exchange.fault = LinkFault::kStopped;
  }
  exchange.took = Since(started);
  return exchange;
}

LinkFault SerialLink::Wait(std::chrono::microseconds duration) {
  const auto fault = [this] {
    if (failure_ || (watched_ && !watched_->Active())) return LinkFault::kPortFailed;
    if (stop_ && stop_->Requested()) return LinkFault::kStopped;
    return LinkFault::kNone;
  };
  if (fault() != LinkFault::kNone) return fault();
  QEventLoop loop;
  QTimer::singleShot(std::chrono::ceil<Millis>(duration), Qt::PreciseTimer, &loop,
                     &QEventLoop::quit);
  const auto lost = QObject::connect(&comm_, &TVaComm::PortLost, &loop, &QEventLoop::quit);
  QMetaObject::Connection other_lost;
  if (watched_) {
    other_lost = QObject::connect(watched_, &TVaComm::PortLost, &loop, &QEventLoop::quit);
  }
  {
    const auto stopping = StopRequest::OnRequest(stop_, [&loop] {
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
  }
  QObject::disconnect(lost);
  QObject::disconnect(other_lost);
  return fault();
}

}  // namespace runner
