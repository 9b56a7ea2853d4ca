#include "sweep/two_wire_folder.h"

#include <utility>

#include "commands/two_wire_commands.h"
#include "wire/two_wire.h"

namespace sweep {
namespace {

namespace tw = wire::two_wire;

}  // namespace

void TwoWireFolder::Take(wire::ByteView chunk, Micros at) {
  if (chunk.empty()) return;
  raw_.insert(raw_.end(), chunk.begin(), chunk.end());
  for (const std::uint16_t word : reader_.Feed(chunk, at)) {
    if (log_) log_->push_back(TwoWireLogLine{at, false, word});
    words_.push_back(word);
  }
}

void TwoWireFolder::BeforeWord() {
  words_.clear();
  reader_.Clear();
}

void TwoWireFolder::WordSent(std::uint16_t word, Micros at) {
  if (log_) log_->push_back(TwoWireLogLine{at, true, word});
  ++owed_;
}

std::optional<std::uint16_t> TwoWireFolder::TakeEvent() {
  if (words_.empty()) return std::nullopt;
  if (owed_ > 0) --owed_;
  const std::uint16_t event = words_.front();
  words_.erase(words_.begin());
  return event;
}

bool TwoWireFolder::DropLate() {
  while (owed_ > 0 && !words_.empty()) {
    words_.erase(words_.begin());
    --owed_;
  }
  return owed_ == 0;
}

void TwoWireFolder::SetAside(Exchange& exchange) {
  if (!raw_.empty()) exchange.received.push_back(std::exchange(raw_, {}));
}

Exchange TwoWireFolder::Transact(const wire::Bytes& frame, std::uint16_t opcode, const Clock& now,
                                 const Ask& ask) {
  Exchange exchange;
  const Micros started = now();
  exchange.at = std::chrono::duration_cast<Millis>(started);
  exchange.command = ++last_command_;
  SetAside(exchange);
  const rf::TwoWireSteps steps = rf::TwoWireStepsFor(frame);
  exchange.sent_at = now();
  std::vector<std::uint16_t> events;
  for (const std::uint16_t word : steps.words) {
    const tw::WordBytes bytes = tw::BytesOf(word);
    exchange.sent.insert(exchange.sent.end(), bytes.begin(), bytes.end());
    const Answer answer = ask(word);
    if (answer.written) exchange.written = true;
    if (!answer.event) break;
    events.push_back(*answer.event);
    SetAside(exchange);
    // A refused setup ends the command: the test word would run with the wrong values.
    if (tw::DecodeEvent(*answer.event).error) break;
  }
  SetAside(exchange);
  const bool answered =
      !steps.words.empty() && (events.size() == steps.words.size() ||
                               (!events.empty() && tw::DecodeEvent(events.back()).error));
  if (answered) {
    const rf::FoldedReply folded = rf::FoldTwoWireEvents(opcode, steps.words, events);
    exchange.reply = wire::CommandReply{wire::ReplyKind::CommandComplete, 1, opcode, folded.status,
                                        folded.return_parameters};
    exchange.reply_text = folded.problem;
  }
  exchange.answered_at = now();
  exchange.took = std::chrono::duration_cast<Millis>(exchange.answered_at - started);
  return exchange;
}

}  // namespace sweep
