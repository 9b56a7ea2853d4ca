#pragma once
// The command buttons: Send, Reset, Stop, Read MAC and Clear.

#include "commands/bench.h"

namespace rf {

inline constexpr const char* kSendTxPrefix = "send Tx cmd->";
inline constexpr const char* kSendRxPrefix = "send Rx cmd->";
inline constexpr const char* kResetPrefix = "send Reset cmd->";
inline constexpr const char* kStopPrefix = "send Stop cmd->";
inline constexpr const char* kReadMacPrefix = "send Read MAC cmd->";
inline constexpr const char* kPortNotOpen = "Serial Not Opened!";
inline constexpr const char* kNothingPending = "NULL";

void Button4Click(Bench& bench);  // Send
void Button1Click(Bench& bench);  // HCI Reset
void Button3Click(Bench& bench);  // LE Test End
void Button6Click(Bench& bench);  // Read BD_ADDR
void Button5Click(Bench& bench);  // clear the log

}  // namespace rf
