#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace sim {

// Misbehaviour asked for on the command line, so that a client's handling of a refusing,
// silent or noisy controller can be tried without a broken board.
struct Rejection {
  std::uint16_t opcode = 0;
  std::uint8_t status = 0;
  bool operator==(const Rejection&) const = default;
};

struct JunkBefore {
  std::uint16_t opcode = 0;
  std::vector<std::uint8_t> bytes{};  // written just before the reply to that opcode
  bool operator==(const JunkBefore&) const = default;
};

struct FaultPlan {
  std::vector<Rejection> rejections{};
  std::vector<std::uint16_t> muted{};
  std::vector<JunkBefore> junk{};

  std::optional<std::uint8_t> RejectionOf(std::uint16_t opcode) const {
    const auto it = std::ranges::find(rejections, opcode, &Rejection::opcode);
    if (it == rejections.end()) return std::nullopt;
    return it->status;
  }
  bool IsMuted(std::uint16_t opcode) const {
    return std::ranges::find(muted, opcode) != muted.end();
  }
  const std::vector<std::uint8_t>* JunkBeforeReplyTo(std::uint16_t opcode) const {
    const auto it = std::ranges::find(junk, opcode, &JunkBefore::opcode);
    return it == junk.end() ? nullptr : &it->bytes;
  }
  bool operator==(const FaultPlan&) const = default;
};

// "0x201D:0x12" (opcode and status, hex, "0x" optional).
std::optional<Rejection> ParseRejection(std::string_view text);
// "0x201F" or "201f".
std::optional<std::uint16_t> ParseOpcode(std::string_view text);
// "0x201F:FF0013": the opcode, then an even number of hex digits.
std::optional<JunkBefore> ParseJunkBefore(std::string_view text);

}  // namespace sim
