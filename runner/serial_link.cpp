#include "runner/serial_link.h"

#include <QEventLoop>
#include <QTimer>

#include "wire/command_reply.h"

namespace runner {
namespace {

Millis Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - start);
}

}  // namespace

SerialLink::SerialLink(TVaComm& comm, std::chrono::steady_clock::time_point run_start,
                       Millis timeout, CaptureLog* capture)
    : comm_(comm), runStart_(run_start), timeout_(timeout), capture_(capture) {
  rx_ = QObject::connect(&comm_, &TVaComm::OnRxChar, &comm_, [this] { TakeBytes(); });
}

SerialLink::~SerialLink() {
  QObject::disconnect(rx_);
}

void SerialLink::TakeBytes() {
  wire::Bytes chunk;
  std::uint8_t byte = 0;
  while (comm_.ReadChar(byte)) chunk.push_back(byte);
  Take(parser_.Feed(chunk));
}

void SerialLink::Take(std::vector<wire::H4Item> items) {
  for (wire::H4Item& item : items) {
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

Exchange SerialLink::Transact(const wire::Bytes& frame, std::uint16_t opcode) {
  Exchange exchange;
  exchange.sent = frame;
  const auto started = std::chrono::steady_clock::now();
  exchange.at = Since(runStart_);
  // What came unasked (during a dwell, say) is part of this step's record, before the reply.
  TakeBytes();
  FindReply(opcode, exchange);  // nothing sent yet, so no reply counts
  Record(wire::Direction::Sent, frame);
  comm_.WriteBuf(frame.data(), static_cast<int>(frame.size()));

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
  if (!exchange.reply) {
    timeout.start(static_cast<int>(timeout_.count()));
    loop.exec();
  }
  QObject::disconnect(waiting);
  QObject::disconnect(lost);
  if (!exchange.reply) {
    // A reply that arrived in the same instant as the timeout still counts.
    TakeBytes();
    exchange.reply = FindReply(opcode, exchange);
  }
  if (!exchange.reply) {
    // A stray byte that reads as the start of a long data packet holds
    // whatever follows it until the burst ends; the wait ending is that
    // end, and a reply it held still counts.
    Take(parser_.Finish());
    exchange.reply = FindReply(opcode, exchange);
  }
  exchange.took = Since(started);
  return exchange;
}

void SerialLink::Wait(std::chrono::microseconds duration) {
  QEventLoop loop;
  QTimer::singleShot(std::chrono::ceil<Millis>(duration), Qt::PreciseTimer, &loop,
                     &QEventLoop::quit);
  loop.exec();
}

}  // namespace runner
