/*
 * Turns a button press into a plan computed from the shared state and the port's status, then
 * carries it out on the form and the port.
 */
#include "commands/dispatch.h"

#include "commands/tx_command.h"

namespace rf {
namespace {

void Apply(Bench& bench, const SendPlan& plan) {
  // The echo is set before the write, so when WriteBuf throws, Edit1 already shows the frame
  // although the log does not.
  if (plan.echo) bench.Form.SetText(TextField::Edit1, *plan.echo);
  if (!plan.bytes.empty()) {
    bench.VaComm1.WriteBuf(plan.bytes.data(), static_cast<int>(plan.bytes.size()));
  }
  bench.Form.AppendLine(MemoId::Memo4, plan.log_line);
}

void SendFixed(Bench& bench, FixedCommand command) {
  Apply(bench, PlanFixedCommand(command, bench.VaComm1.Active()));
}

}  // namespace

void Button4Click(Bench& bench) {
  // PlanSend reads bench.State, so a first build has to finish before the plan is made.
  if (SendBuildsFirst(bench.State)) Action1Execute(bench);
  Apply(bench, PlanSend(bench.State, bench.VaComm1.Active()));
}

void Button1Click(Bench& bench) { SendFixed(bench, FixedCommand::Reset); }
void Button3Click(Bench& bench) { SendFixed(bench, FixedCommand::Stop); }
void Button6Click(Bench& bench) { SendFixed(bench, FixedCommand::ReadMac); }
void Button5Click(Bench& bench) { bench.Form.ClearLines(MemoId::Memo4); }

}  // namespace rf
