/*
 * Reruns a command builder when an option changes; the version and PHY groups apply to both
 * directions, so they rebuild whichever command was built last.
 */
#include "commands/rebuild_triggers.h"

#include "commands/rx_command.h"
#include "commands/tx_command.h"

namespace rf {
namespace {

// TestDirection starts as receiver, so before any build a version or PHY change builds the
// receiver command.
void RebuildLast(Bench& bench) {
  if (bench.State.TestDirection == kDirectionTransmitter) {
    Action1Execute(bench);
  } else {
    ComboBox5Change(bench);
  }
}

}  // namespace

void ComboBox1Change(Bench& bench) { Action1Execute(bench); }
void ComboBox3Change(Bench& bench) { Action1Execute(bench); }
void ComboBox4Change(Bench& bench) { Action1Execute(bench); }
void RadioGroup_Test_TypeClick(Bench& bench) { Action1Execute(bench); }

void RadioGroup1Click(Bench& bench) {
  const bool version1 = bench.Form.ItemIndex(RadioGroupId::RadioGroup1) == 0;
  bench.Form.SetEnabled(RadioGroupId::RadioGroup2, !version1);
  RebuildLast(bench);
}

void RadioGroup2Click(Bench& bench) { RebuildLast(bench); }

}  // namespace rf
