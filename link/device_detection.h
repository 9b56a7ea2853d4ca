#pragma once
// Finding a 4730-family board in single-carrier mode: probe once a second,
// at most kDetectionProbeCount times, until it answers with its identifier.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "commands/bench.h"
#include "commands/vendor_commands.h"

namespace rf {

inline constexpr const char* kDetectIdleCaption = "检测4730A/D 单载波模式";
inline constexpr const char* kDetectWaitingCaption = "等待设备插入...";
inline constexpr const char* kDetectCountSuffix = " s";
inline constexpr const char* kDetectedCaption = "设备已插入";
inline constexpr const char* kDetectedMessage = "检测到，设备已经插入，进入单载波测试模式";
inline constexpr const char* kNoBoardAnswered = "no board answered";

// The probe as transmitted: the stored frame with its checksum filled in.
std::array<std::uint8_t, kShortCommandSize> ProbeToSend();

// Where a detection stands: SharedStateRecord's DetectionState and DetectionCountdown.
struct DetectionProgress {
  std::int32_t state = 0;
  std::int32_t countdown = kDetectionProbeCount;

  friend bool operator==(const DetectionProgress&, const DetectionProgress&) = default;
};

enum class DetectionInput {
  Start,       // Button7
  ProbeTick,   // Timer2
  Reply,       // a burst classified as the board's answer
  PortClosed,  // Button2 left the port closed, or the device went away
};

// What one input does to a detection. Every way a detection ends goes
// through here: an answer, the countdown running out, the port closing.
struct DetectionStep {
  DetectionProgress next;
  bool send_probe = false;             // written before anything else changes
  std::optional<bool> probe_timer;     // Timer2's new enabled state
  std::optional<std::string> caption;  // Button7's new caption
  bool detected = false;               // announce the board: single-carrier mode on
  bool no_answer = false;              // the last probe went unanswered: say so in the log
  // The port closed: the next board may be a standard controller, so
  // single-carrier mode ends with it.
  bool ends_carrier_mode = false;

  friend bool operator==(const DetectionStep&, const DetectionStep&) = default;
};

DetectionStep StepDetection(const DetectionProgress& now, DetectionInput input, bool port_open);

// Applies a step to the window, the port, Timer2 and the shared state.
void ApplyDetectionStep(Bench& bench, const DetectionStep& step);

// Ends a detection because the port is closed (Button2 and port loss).
void StopDetection(Bench& bench);

void Button7Click(Bench& bench);
void Timer2Timer(Bench& bench);

}  // namespace rf
