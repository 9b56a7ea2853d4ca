#include "scripted_link.h"

#include <cstdio>

namespace runner::test {

Exchange ScriptedLink::Transact(const wire::Bytes& frame, std::uint16_t opcode, OnStop on_stop) {
  Exchange exchange;
  exchange.sent = frame;
  if (fail_before == opcode) FailPort();
  if (fault_) {
    exchange.fault = LinkFault::kPortFailed;
    return exchange;
  }
  if (on_stop == OnStop::kAbandon && stop && stop->Requested()) {
    exchange.fault = LinkFault::kStopped;
    return exchange;
  }
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", opcode);
  log_.push_back(name_ + ":" + hex);
  exchange.written = true;
  const Answer answer = answer_(opcode, frame);
  if (answer.silent) return exchange;
  wire::CommandReply reply{wire::ReplyKind::CommandComplete, 1, opcode, answer.status, {}};
  if (opcode == 0x201F && answer.status == 0) {
    reply.return_parameters = {static_cast<std::uint8_t>(answer.packets),
                               static_cast<std::uint8_t>(answer.packets >> 8)};
  }
  exchange.reply = reply;
  return exchange;
}

LinkFault ScriptedLink::Wait(std::chrono::microseconds duration) {
  log_.push_back(name_ + ":wait " + std::to_string(duration.count()));
  if (during_wait) during_wait();
  if (fault_) return LinkFault::kPortFailed;
  if (stop && stop->Requested()) return LinkFault::kStopped;
  return LinkFault::kNone;
}

}  // namespace runner::test
