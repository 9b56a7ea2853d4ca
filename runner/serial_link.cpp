#include "runner/serial_link.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "wire/command_reply.h"

namespace runner {
namespace {

constexpr std::uint16_t kResetOpcode = 0x0C03;

template <typename Duration>
Duration Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start);
}

}  // namespace

SerialLink::SerialLink(TVaComm& comm, std::chrono::steady_clock::time_point run_start,
                       Millis timeout, CaptureLog* capture)
    : comm_(comm), run_start_(run_start), timeout_(timeout), capture_(capture) {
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

// Gives each reply to the oldest unanswered command of its opcode: the command in flight
// (`exchange`, may be null) or one that timed out earlier, whose reply is then late. A reply
// that no command is waiting for stays in the record only.
void SerialLink::Route(Exchange* exchange) {
  // What comes after the reply is the next step's record.
  while (!arrived_.empty() && !(exchange && exchange->reply)) {
    wire::H4Item item = std::move(arrived_.front());
    arrived_.pop_front();
    (exchange ? exchange->received : unclaimed_).push_back(item.bytes);
    if (item.kind != wire::H4ItemKind::Packet) continue;
    const wire::ReplyOutcome outcome = wire::ParseCommandReply(item.bytes);
    const auto* reply = std::get_if<wire::CommandReply>(&outcome);
    if (!reply) continue;
    const auto owner = std::ranges::find(unanswered_, reply->opcode, &Pending::opcode);
    if (owner == unanswered_.end()) continue;
    const std::uint64_t command = owner->command;
    unanswered_.erase(owner);
    if (reply->opcode == kResetOpcode) {
      // A controller answers in order and a reset one owes nothing: whatever older command is
      // still unanswered never will be.
      std::erase_if(unanswered_, [command](const Pending& p) { return p.command < command; });
    }
    if (exchange && command == exchange->command) {
      exchange->reply = *reply;
      exchange->answered_at = Since<Micros>(run_start_);
    } else {
      late_.push_back(LateReply{command, *reply, Since<Millis>(run_start_)});
    }
  }
}

// Runs the event loop until `done()` holds, the port goes away or `limit` passes.
template <typename Done>
void SerialLink::RunUntil(Done done, Millis limit) {
  if (done()) return;
  QEventLoop loop;
  QTimer timeout;
  timeout.setSingleShot(true);
  timeout.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  const auto waiting = QObject::connect(&comm_, &TVaComm::OnRxChar, &loop, [&] {
    if (done()) loop.quit();
  });
  const auto lost = QObject::connect(&comm_, &TVaComm::PortLost, &loop, &QEventLoop::quit);
  timeout.start(static_cast<int>(limit.count()));
  loop.exec();
  QObject::disconnect(waiting);
  QObject::disconnect(lost);
  // Bytes that came in the same instant as the timeout still count.
  done();
}

Exchange SerialLink::Transact(const wire::Bytes& frame, std::uint16_t opcode) {
  Exchange exchange;
  exchange.sent = frame;
  exchange.command = ++last_command_;
  const auto started = std::chrono::steady_clock::now();
  exchange.at = Since<Millis>(run_start_);
  // What came unasked (during a dwell, say) is part of this step's record, before the reply;
  // a reply among it answers an earlier command, as nothing of this one has gone out.
  TakeBytes();
  Route(nullptr);
  exchange.received = std::exchange(unclaimed_, {});
  Record(wire::Direction::Sent, frame);
  unanswered_.push_back(Pending{exchange.command, opcode});
  exchange.sent_at = Since<Micros>(run_start_);
  comm_.WriteBuf(frame.data(), static_cast<int>(frame.size()));

  RunUntil(
      [&] {
        TakeBytes();
        Route(&exchange);
        return exchange.reply.has_value();
      },
      timeout_);
  if (!exchange.reply) {
    // A stray byte that reads as the start of a long data packet holds what follows it until
    // the burst ends; the wait running out is that end, and a reply it held still counts.
    Take(parser_.Finish());
    Route(&exchange);
  }
  if (!exchange.reply) exchange.answered_at = Since<Micros>(run_start_);
  exchange.late = std::exchange(late_, {});
  exchange.took = Since<Millis>(started);
  return exchange;
}

void SerialLink::Wait(std::chrono::microseconds duration) {
  QEventLoop loop;
  QTimer::singleShot(std::chrono::ceil<Millis>(duration), Qt::PreciseTimer, &loop,
                     &QEventLoop::quit);
  loop.exec();
}

std::vector<LateReply> SerialLink::AwaitLateReplies(Millis limit) {
  RunUntil(
      [&] {
        TakeBytes();
        Route(nullptr);
        return unanswered_.empty();
      },
      limit);
  return std::exchange(late_, {});
}

}  // namespace runner
