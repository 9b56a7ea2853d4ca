#pragma once
// What Send, Reset, Stop and Read MAC do, decided from values: which bytes go
// to the port, what the log and the last-frame field say. The buttons apply
// the plan; "Serial Not Opened!" and the log line are chosen here only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/shared_state.h"

namespace rf {

inline constexpr const char* kSendTxPrefix = "send Tx cmd->";
inline constexpr const char* kSendRxPrefix = "send Rx cmd->";
inline constexpr const char* kResetPrefix = "send Reset cmd->";
inline constexpr const char* kStopPrefix = "send Stop cmd->";
inline constexpr const char* kReadMacPrefix = "send Read MAC cmd->";
inline constexpr const char* kPortNotOpen = "Serial Not Opened!";
inline constexpr const char* kNothingPending = "NULL";

struct SendPlan {
  std::vector<std::uint8_t> bytes;  // written to the port first; none: nothing is written
  std::string log_line;             // then appended to the log
  std::optional<std::string> echo;  // the last-frame field's new text, if it changes

  friend bool operator==(const SendPlan&, const SendPlan&) = default;
};

enum class FixedCommand { Reset, Stop, ReadMac };

// Send runs the transmitter builder before planning when nothing it could
// send has been built: in single-carrier mode no transmitter build yet,
// otherwise no pending frame at all.
bool SendBuildsFirst(const SharedStateRecord& state);

// Send writes what the previews show: the short command after a version 1
// transmitter build in single-carrier mode, else the pending frame. A short
// command that no build made is never sent.
SendPlan PlanSend(const SharedStateRecord& state, bool port_open);

SendPlan PlanFixedCommand(FixedCommand command, bool port_open);

}  // namespace rf
