#pragma once
// Opening and closing the serial port, and what closing it ends.

#include <string_view>

#include "commands/bench.h"

namespace rf {

inline constexpr const char* kOpenPortCaption = "打开串口";
inline constexpr const char* kClosePortCaptionPrefix = "关闭串口 (";
inline constexpr const char* kClosePortCaptionSuffix = ")";

// The open/close toggle (Button2).
void Button2Click(Bench& bench);

// The device went away or refused a write while the port was open: closes the
// port as the operator would, then throws CommError(reason) for the error box.
[[noreturn]] void PortLost(Bench& bench, std::string_view reason);

}  // namespace rf
