#pragma once
// The command buttons: Send, Reset, Stop, Read MAC and Clear.

#include "commands/bench.h"
#include "commands/send_plan.h"

namespace rf {

void Button4Click(Bench& bench);  // Send
void Button1Click(Bench& bench);  // HCI Reset
void Button3Click(Bench& bench);  // LE Test End
void Button6Click(Bench& bench);  // Read BD_ADDR
void Button5Click(Bench& bench);  // clear the log

}  // namespace rf
