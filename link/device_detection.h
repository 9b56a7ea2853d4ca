#pragma once
// Finding a 4730-family board in single-carrier mode: probe once a second,
// at most kDetectionProbeCount times, until it answers with its identifier.

#include <array>
#include <cstdint>

#include "commands/bench.h"
#include "commands/vendor_commands.h"

namespace rf {

inline constexpr const char* kDetectIdleCaption = "检测4730A/D 单载波模式";
inline constexpr const char* kDetectWaitingCaption = "等待设备插入...";
inline constexpr const char* kDetectCountSuffix = " s";
inline constexpr const char* kDetectedCaption = "设备已插入";

// The probe as transmitted: the stored frame with its checksum filled in.
std::array<std::uint8_t, kShortCommandSize> ProbeToSend();

// Ends a detection because the port is closed (Button2 and port loss).
void StopDetection(Bench& bench);

void Button7Click(Bench& bench);
void Timer2Timer(Bench& bench);

}  // namespace rf
