/*
 * Plays a board's end of an HCI line on simulated time. Transact asks the board function for its
 * answer at once, queues it in owed_ with an arrival time, then has Deliver take out what is in by
 * the deadline; AwaitLateReplies draws on the same queue. Replies are matched by command number,
 * not opcode, so two LE Test Ends in a row stay apart. Once the port has failed, commands are
 * turned away before they reach the log or the board.
 */
#include "scripted_link.h"

#include <algorithm>
#include <cstdio>

namespace sweep::test {
namespace {

constexpr std::uint16_t kTestEnd = 0x201F;
constexpr std::uint16_t kReset = 0x0C03;

// return_parameters leaves out the status, which has its own byte, so a bare reply is 7 bytes with
// length 4 and one with a count 9 bytes with length 6.
wire::Bytes EventBytes(const wire::CommandReply& reply) {
  wire::Bytes bytes = {0x04,
                       0x0E,
                       0,
                       reply.num_hci_command_packets,
                       static_cast<std::uint8_t>(reply.opcode),
                       static_cast<std::uint8_t>(reply.opcode >> 8),
                       reply.status.value_or(0)};
  bytes.insert(bytes.end(), reply.return_parameters.begin(), reply.return_parameters.end());
  bytes[2] = static_cast<std::uint8_t>(bytes.size() - 3);
  return bytes;
}

}  // namespace

void ScriptedLink::Deliver(Micros until, Exchange* exchange, std::vector<LateReply>& late) {
  // A silent command holds back nothing: the board simply never answers it.
  while (true) {
    const auto next =
        std::ranges::find_if(owed_, [](const Owed& o) { return o.reply.has_value(); });
    if (next == owed_.end() || next->arrives > until) return;
    const Owed owed = *next;
    owed_.erase(next);
    // Replies leave in queue order, so anything older still owed here is a silent command;
    // dropping it keeps Unanswered() from counting it.
    if (owed.reply->opcode == kReset) {
      std::erase_if(owed_, [&](const Owed& o) { return o.command < owed.command; });
    }
    if (exchange) exchange->received.push_back(EventBytes(*owed.reply));
    if (exchange && owed.command == exchange->command) {
      exchange->reply = owed.reply;
      exchange->answered_at = owed.arrives;
    } else {
      late.push_back(
          LateReply{owed.command, *owed.reply, std::chrono::duration_cast<Millis>(owed.arrives)});
    }
  }
}

Exchange ScriptedLink::Transact(const wire::Bytes& frame, std::uint16_t opcode, OnStop on_stop) {
  Exchange exchange;
  exchange.sent = frame;
  // A failed port outranks a stop. Neither uses up a command number nor moves the clock.
  if (fault_ || (on_stop == OnStop::kAbandon && stop && stop->Requested())) {
    exchange.fault = fault_ ? LinkFault::kPortFailed : LinkFault::kStopped;
    return exchange;
  }
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", opcode);
  log_.push_back(name_ + ":" + hex);
  exchange.written = true;
  exchange.command = ++last_command_;
  exchange.at = std::chrono::duration_cast<Millis>(now_);
  exchange.sent_at = now_;
  Deliver(now_, nullptr, exchange.late);
  const Answer answer = board_(opcode, frame, now_);
  Owed owed{
      .command = exchange.command, .reply = std::nullopt, .arrives = now_ + answer.round_trip};
  if (!answer.silent) {
    wire::CommandReply reply{wire::ReplyKind::CommandComplete, 1, opcode, answer.status, {}};
    // The count goes low byte first: 1600 is 0x0640, sent as 0x40, 0x06. A refused LE Test End
    // carries none.
    if (opcode == kTestEnd && answer.status == 0) {
      reply.return_parameters = {static_cast<std::uint8_t>(answer.packets),
                                 static_cast<std::uint8_t>(answer.packets >> 8)};
    }
    owed.reply = reply;
    // The board answers in order: behind whatever it still owes.
    for (const Owed& earlier : owed_) {
      // If an earlier reply is due at 450 ms, one sent at 300 ms with no round trip also arrives
      // at 450 ms.
      if (earlier.reply) owed.arrives = std::max(owed.arrives, earlier.arrives);
    }
  }
  owed_.push_back(owed);
  const Micros deadline = now_ + timeout_;
  Deliver(deadline, &exchange, exchange.late);
  now_ = exchange.reply ? exchange.answered_at : deadline;
  if (!exchange.reply) exchange.answered_at = deadline;
  exchange.took = std::chrono::duration_cast<Millis>(now_ - exchange.sent_at);
  return exchange;
}

std::vector<LateReply> ScriptedLink::AwaitLateReplies(Millis limit) {
  std::vector<LateReply> late;
  Deliver(now_ + limit, nullptr, late);
  // Unless a Reset's reply clears it, a silent command stays in the queue and costs the whole
  // limit.
  now_ = owed_.empty() && !late.empty() ? std::chrono::duration_cast<Micros>(late.back().at)
                                        : now_ + limit;
  return late;
}

LinkFault ScriptedLink::Wait(std::chrono::microseconds duration) {
  log_.push_back(name_ + ":wait " + std::to_string(duration.count()));
  now_ += duration;
  // The clock has already moved when the hook runs. The checks come after it, so a failure or stop
  // it causes is reported by this same wait.
  if (during_wait) during_wait();
  if (fault_) return LinkFault::kPortFailed;
  if (stop && stop->Requested()) return LinkFault::kStopped;
  return LinkFault::kNone;
}

}  // namespace sweep::test
