#include "sweep/two_wire_link.h"

#include "commands/two_wire_commands.h"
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
    : comm_(comm), run_start_(run_start), timeout_(timeout), log_(log), stop_(stop) {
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
  if (chunk.empty()) return;
  raw_.insert(raw_.end(), chunk.begin(), chunk.end());
  const Micros now = Now();
  for (const std::uint16_t word : reader_.Feed(chunk, now)) {
    if (log_) log_->push_back(TwoWireLogLine{now, false, word});
    words_.push_back(word);
  }
}

bool TwoWireLink::Write(std::uint16_t word) {
  const tw::WordBytes bytes = tw::BytesOf(word);
  // Both bytes in one write: the Core gives them 5 ms, a scheduler may not.
  if (const auto failed = WriteToBoard(comm_, bytes)) {
    Fail(failed->fault, failed->text);
    return false;
  }
  if (log_) log_->push_back(TwoWireLogLine{Now(), true, word});
  return true;
}

template <typename Done>
void TwoWireLink::RunUntil(Done done, Millis limit, StopRequest* stop) {
  if (done() || failure_) return;
  WaitForBytes(comm_, done, limit, stop);
}

std::optional<std::uint16_t> TwoWireLink::Ask(std::uint16_t word, Millis limit, StopRequest* stop) {
  TakeBytes();
  // Nothing that came before the command can be half of its event.
  words_.clear();
  reader_.Clear();
  if (failure_ || !Write(word)) return std::nullopt;
  ++owed_;
  RunUntil(
      [&] {
        TakeBytes();
        return !words_.empty();
      },
      limit, stop);
  if (words_.empty()) return std::nullopt;
  --owed_;
  const std::uint16_t event = words_.front();
  words_.erase(words_.begin());
  return event;
}

Exchange TwoWireLink::Transact(const wire::Bytes& frame, std::uint16_t opcode, OnStop on_stop) {
  Exchange exchange;
  const auto started = std::chrono::steady_clock::now();
  exchange.at = Since<Millis>(run_start_);
  StopRequest* stop = on_stop == OnStop::kAbandon ? stop_ : nullptr;
  if (failure_ || (stop && stop->Requested())) {
    exchange.fault = failure_ ? LinkFault::kPortFailed : LinkFault::kStopped;
    return exchange;
  }
  exchange.command = ++last_command_;
  TakeBytes();
  if (!raw_.empty()) exchange.received.push_back(std::exchange(raw_, {}));
  const rf::TwoWireSteps steps = rf::TwoWireStepsFor(frame);
  exchange.sent_at = Now();
  std::vector<std::uint16_t> events;
  for (const std::uint16_t word : steps.words) {
    const tw::WordBytes bytes = tw::BytesOf(word);
    exchange.sent.insert(exchange.sent.end(), bytes.begin(), bytes.end());
    const auto event = Ask(word, timeout_, stop);
    if (!failure_) exchange.written = true;
    if (!event) break;
    events.push_back(*event);
    const auto tail = std::exchange(raw_, {});
    if (!tail.empty()) exchange.received.push_back(tail);
    // A refused setup ends the command: the test word would run with the wrong values.
    if (tw::DecodeEvent(*event).error) break;
  }
  if (!raw_.empty()) exchange.received.push_back(std::exchange(raw_, {}));
  const bool answered =
      !steps.words.empty() && (events.size() == steps.words.size() ||
                               (!events.empty() && tw::DecodeEvent(events.back()).error));
  if (answered) {
    const rf::FoldedReply folded = rf::FoldTwoWireEvents(opcode, steps.words, events);
    exchange.reply = wire::CommandReply{wire::ReplyKind::CommandComplete, 1, opcode, folded.status,
                                        folded.return_parameters};
    exchange.reply_text = folded.problem;
    exchange.answered_at = Now();
  } else {
    exchange.answered_at = Now();
    if (failure_) {
      exchange.fault = LinkFault::kPortFailed;
    } else if (stop && stop->Requested()) {
      exchange.fault = LinkFault::kStopped;
    }
  }
  exchange.took = Since<Millis>(started);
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
        while (owed_ > 0 && !words_.empty()) {
          words_.erase(words_.begin());
          --owed_;
        }
        return owed_ == 0;
      },
      limit, stop_);
  return {};
}

}  // namespace sweep
