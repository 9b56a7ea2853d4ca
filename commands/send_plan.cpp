#include "commands/send_plan.h"

#include <span>

#include "commands/frame_text.h"
#include "commands/hci_commands.h"

namespace rf {
namespace {

// A pending frame of the full buffer size was never built by anything; it is
// shown but not sent.
constexpr std::size_t kLargestSendableLength = kPendingCommandSize - 1;

// Writes first and logs only what the port accepted: a certification log must
// not show a frame as sent when the write failed (the failure reaches the
// error box instead).
SendPlan WriteAndLog(std::span<const std::uint8_t> bytes, std::string line, bool port_open,
                     std::optional<std::string> echo) {
  if (!port_open) return {{}, kPortNotOpen, std::move(echo)};
  return {{bytes.begin(), bytes.end()}, std::move(line), std::move(echo)};
}

}  // namespace

bool SendBuildsFirst(const SharedStateRecord& state) {
  return state.CarrierDeviceMode == 1 ? state.TxCommandBuilt == 0 : state.PendingLength == 0;
}

SendPlan PlanSend(const SharedStateRecord& state, bool port_open) {
  const char* prefix = state.TestDirection == kDirectionTransmitter ? kSendTxPrefix : kSendRxPrefix;
  if (state.CarrierDeviceMode == 1 && state.ShortCommandShown) {
    return WriteAndLog(state.ShortCommand, LogLine(prefix, state.ShortCommand), port_open, {});
  }
  const std::span<const std::uint8_t> pending(state.PendingCommand.data(), state.PendingLength);
  std::string line = LogLine(prefix, pending);
  std::string echo = pending.empty() ? std::string(kNothingPending) : line;
  if (port_open && (pending.empty() || pending.size() > kLargestSendableLength)) {
    return {{}, std::move(line), std::move(echo)};
  }
  return WriteAndLog(pending, std::move(line), port_open, std::move(echo));
}

SendPlan PlanFixedCommand(FixedCommand command, bool port_open) {
  Frame frame;
  const char* prefix = nullptr;
  switch (command) {
    case FixedCommand::Reset:
      frame = HciCommand(kOpReset, {});
      prefix = kResetPrefix;
      break;
    case FixedCommand::Stop:
      frame = HciCommand(kOpLeTestEnd, {});
      prefix = kStopPrefix;
      break;
    case FixedCommand::ReadMac:
      frame = HciCommand(kOpReadBdAddr, {});
      prefix = kReadMacPrefix;
      break;
  }
  std::string line = LogLine(prefix, frame.View());
  return WriteAndLog(frame.View(), line, port_open, line);
}

}  // namespace rf
