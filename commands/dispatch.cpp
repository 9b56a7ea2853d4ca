#include "commands/dispatch.h"

#include <array>
#include <span>

#include "commands/frame_text.h"
#include "commands/hci_commands.h"
#include "commands/tx_command.h"

namespace rf {
namespace {

// A pending frame of the full buffer size was never built by anything; it is
// shown but not sent.
constexpr std::size_t kLargestSendableLength = kPendingCommandSize - 1;

// Writes first and logs only what the port accepted: a certification log must
// not show a frame as sent when the write failed (the failure reaches the
// error box instead).
void WriteAndLog(Bench& bench, std::string_view line, std::span<const std::uint8_t> bytes) {
  bench.VaComm1.WriteBuf(bytes.data(), static_cast<int>(bytes.size()));
  bench.Form.AppendLine(MemoId::Memo4, line);
}

void SendFixed(Bench& bench, const char* prefix, const Frame& frame) {
  const std::string line = LogLine(prefix, frame.view());
  bench.Form.SetText(TextField::Edit1, line);
  if (!bench.VaComm1.Active()) {
    bench.Form.AppendLine(MemoId::Memo4, kPortNotOpen);
    return;
  }
  WriteAndLog(bench, line, frame.view());
}

}  // namespace

void Button4Click(Bench& bench) {
  auto& state = bench.State;
  const bool carrier_mode = state.CarrierDeviceMode == 1;
  // Outside single-carrier mode the frame the previews show is sent: the
  // transmitter frame is built first only when nothing is pending at all, so
  // a receiver frame chosen on its own is not replaced behind the operator's
  // back.
  const bool build_first = carrier_mode ? state.TxCommandBuilt == 0 : state.PendingLength == 0;
  if (build_first) Action1Execute(bench);

  const char* prefix = state.TestDirection == kDirectionTransmitter ? kSendTxPrefix : kSendRxPrefix;

  if (carrier_mode) {
    const std::string line = LogLine(prefix, state.ShortCommand);
    if (!bench.VaComm1.Active()) {
      bench.Form.AppendLine(MemoId::Memo4, kPortNotOpen);
      return;
    }
    WriteAndLog(bench, line, state.ShortCommand);
    return;
  }

  const std::span<const std::uint8_t> pending(state.PendingCommand.data(), state.PendingLength);
  const std::string line = LogLine(prefix, pending);
  bench.Form.SetText(TextField::Edit1, pending.empty() ? std::string(kNothingPending) : line);
  if (!bench.VaComm1.Active()) {
    bench.Form.AppendLine(MemoId::Memo4, kPortNotOpen);
    return;
  }
  if (pending.empty() || pending.size() > kLargestSendableLength) {
    bench.Form.AppendLine(MemoId::Memo4, line);
    return;
  }
  WriteAndLog(bench, line, pending);
}

void Button1Click(Bench& bench) { SendFixed(bench, kResetPrefix, HciCommand(kOpReset, {})); }

void Button3Click(Bench& bench) { SendFixed(bench, kStopPrefix, HciCommand(kOpLeTestEnd, {})); }

void Button6Click(Bench& bench) {
  SendFixed(bench, kReadMacPrefix, HciCommand(kOpReadBdAddr, {}));
}

void Button5Click(Bench& bench) { bench.Form.ClearLines(MemoId::Memo4); }

}  // namespace rf
