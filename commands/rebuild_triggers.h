#pragma once
// Option controls run a builder again whenever a selection changes.

#include "commands/bench.h"

namespace rf {

void ComboBox1Change(Bench& bench);
void ComboBox3Change(Bench& bench);
void ComboBox4Change(Bench& bench);  // also ComboBox_TxPower's change
void RadioGroup_Test_TypeClick(Bench& bench);
// Enables the PHY choice for any version but V1, then rebuilds the command
// built last.
void RadioGroup1Click(Bench& bench);
void RadioGroup2Click(Bench& bench);
inline void Memo1Change(Bench&) {}

}  // namespace rf
