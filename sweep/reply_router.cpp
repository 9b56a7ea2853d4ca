#include "sweep/reply_router.h"

#include <algorithm>

#include "wire/command_reply.h"
#include "wire/opcodes.h"

namespace sweep {

void ReplyRouter::Feed(const wire::Bytes& chunk, Micros arrived_at) {
  if (!chunk.empty()) Take(parser_.Feed(chunk), arrived_at);
}

void ReplyRouter::Finish(Micros now) {
  Take(parser_.Finish(), now);
}

void ReplyRouter::Take(std::vector<wire::H4Item> items, Micros at) {
  for (wire::H4Item& item : items) {
    if (item.kind == wire::H4ItemKind::Packet && received_) received_(item.bytes);
    arrived_.push_back(Arrival{std::move(item), at});
  }
}

void ReplyRouter::Expect(std::uint64_t command, std::uint16_t opcode) {
  unanswered_.push_back(Pending{command, opcode});
}

void ReplyRouter::Route(Exchange* exchange) {
  // What comes after the reply is the next step's record.
  while (!arrived_.empty() && !(exchange && exchange->reply)) {
    Arrival arrival = std::move(arrived_.front());
    arrived_.pop_front();
    const wire::H4Item& item = arrival.item;
    (exchange ? exchange->received : unclaimed_).push_back(item.bytes);
    if (item.kind != wire::H4ItemKind::Packet) continue;
    const wire::ReplyOutcome outcome = wire::ParseCommandReply(item.bytes);
    const auto* reply = std::get_if<wire::CommandReply>(&outcome);
    if (!reply) continue;
    const auto owner = std::ranges::find(unanswered_, reply->opcode, &Pending::opcode);
    if (owner == unanswered_.end()) continue;
    const std::uint64_t command = owner->command;
    unanswered_.erase(owner);
    if (reply->opcode == wire::kOpReset) {
      // A controller answers in order and a reset one owes nothing: whatever older command is
      // still unanswered never will be.
      std::erase_if(unanswered_, [command](const Pending& p) { return p.command < command; });
    }
    if (exchange && command == exchange->command) {
      exchange->reply = *reply;
      exchange->answered_at = arrival.at;
    } else {
      late_.push_back(
          LateReply{command, *reply, std::chrono::duration_cast<Millis>(arrival.at)});
    }
  }
}

}  // namespace sweep
