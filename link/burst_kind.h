#pragma once
// What one received burst is, decided from its bytes and the detection
// progress alone; the tick of Timer1 applies the answer.

#include <cstdint>
#include <span>

namespace rf {

enum class BurstKind {
  Empty,            // the window closed on nothing
  DetectionReply,   // a 4730-family board answering the probe while a detection waits
  FrequencyReport,  // a detected board naming the carrier frequency
  PossibleResult,   // shaped like an LE Test End reply: an event packet of the reply's size
  Other,
};

// `detection_state` is SharedStateRecord::DetectionState.
BurstKind ClassifyBurst(std::span<const std::uint8_t> burst, std::int32_t detection_state);

}  // namespace rf
