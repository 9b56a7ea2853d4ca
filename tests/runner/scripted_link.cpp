#include "scripted_link.h"

#include <cstdio>

namespace runner::test {

Exchange ScriptedLink::Transact(const wire::Bytes& frame, std::uint16_t opcode) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", opcode);
  log_.push_back(name_ + ":" + hex);
  Exchange exchange;
  exchange.sent = frame;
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

}  // namespace runner::test
