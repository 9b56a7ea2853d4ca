#pragma once
// The 4-byte single-carrier command of 4730-family boards, built alongside the
// version 1 transmitter frame once such a board has been detected.

#include <array>
#include <cstdint>

#include "commands/vendor_commands.h"

namespace rf {

using ShortCommandBytes = std::array<std::uint8_t, kShortCommandSize>;

inline constexpr std::int32_t kModeCarrier = 0x10;
inline constexpr std::int32_t kModeSingleTone = 0x20;
inline constexpr const char* kShortCommandPreview = "短命令: ";

// The next short command: carrier and single tone rewrite opcode, channel and
// pattern byte; any other mode keeps the previous three bytes. The checksum is
// always recomputed.
ShortCommandBytes NextShortCommand(const ShortCommandBytes& previous, std::uint8_t channel,
                                   std::int32_t mode, std::uint8_t payload);

}  // namespace rf
