#pragma once
// The one record that outlives a single control event: the pending frame and
// who built it, the single-carrier short command, the detection progress and
// the bytes of the burst being collected. Handlers take it by reference so
// tests can use a fresh record; the running program uses `SharedState`.

#include <array>
#include <cstddef>
#include <cstdint>

#include "commands/vendor_commands.h"

namespace rf {

inline constexpr std::size_t kPendingCommandSize = 20;
inline constexpr std::size_t kReceiveBufferSize = 500;

// Values of `DetectionState`.
inline constexpr std::int32_t kDetectionIdle = 0;
inline constexpr std::int32_t kDetectionWaiting = 1;
inline constexpr std::int32_t kDetectionDetected = 2;

// Values of `TestDirection`.
inline constexpr std::uint8_t kDirectionReceiver = 0;
inline constexpr std::uint8_t kDirectionTransmitter = 1;

struct SharedStateRecord {
  std::uint8_t CarrierDeviceMode = 0;
  std::uint8_t TestDirection = kDirectionReceiver;
  std::uint8_t PendingLength = 0;
  std::array<std::uint8_t, kPendingCommandSize> PendingCommand{};
  std::array<std::uint8_t, kShortCommandSize> ShortCommand{};
  std::int32_t TxCommandBuilt = 0;
  std::int32_t DetectionState = kDetectionIdle;
  static constexpr const std::array<std::uint8_t, kPatternCount>& PatternByteTable =
      kPatternByteTable;
  std::array<std::uint8_t, kReceiveBufferSize> ReceiveBuffer{};
  std::uint32_t ReceiveCount = 0;
  static constexpr const std::array<std::uint8_t, kShortCommandSize>& DeviceProbeFrame =
      kDeviceProbeFrame;
  std::int32_t DetectionCountdown = kDetectionProbeCount;
  // The last build was a version 1 transmitter build in single-carrier mode:
  // the previews show ShortCommand, so Send writes it.
  bool ShortCommandShown = false;
};

// The program's single instance, alive from before the window exists to exit.
extern SharedStateRecord SharedState;

}  // namespace rf
