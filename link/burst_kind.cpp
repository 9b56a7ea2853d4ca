#include "link/burst_kind.h"

#include "commands/shared_state.h"
#include "commands/vendor_commands.h"
#include "wire/packet_indicator.h"
#include "wire/test_end_reply.h"

namespace rf {
namespace {

// Both vendor messages are at least a tag and one byte; in a shorter burst
// position 1 would still hold a byte of an earlier burst.
constexpr std::size_t kShortestMessage = 2;

bool StartsWithIdentifier(std::span<const std::uint8_t> burst) {
  return burst.size() >= kShortestMessage && burst[0] == kDeviceIdentifier[0] &&
         burst[1] == kDeviceIdentifier[1];
}

}  // namespace

BurstKind ClassifyBurst(std::span<const std::uint8_t> burst, std::int32_t detection_state) {
  if (burst.empty()) return BurstKind::Empty;
  if (detection_state == kDetectionWaiting && StartsWithIdentifier(burst)) {
    return BurstKind::DetectionReply;
  }
  if (detection_state == kDetectionDetected && burst.size() >= kShortestMessage &&
      burst[0] == kFrequencyReportTag) {
    return BurstKind::FrequencyReport;
  }
  if (burst.size() == wire::kTestEndReplySize && burst[0] == wire::kH4Event) {
    return BurstKind::PossibleResult;
  }
  return BurstKind::Other;
}

}  // namespace rf
