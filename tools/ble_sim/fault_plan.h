#pragma once

#include <algorithm>
#include <chrono>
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

// A reply held back: to every command with `opcode`, or to the `ordinal`-th command (counting
// every HCI command from 1). Replies keep their order, so those behind a late one wait too.
struct LateReply {
  std::optional<std::uint16_t> opcode{};
  std::optional<std::uint64_t> ordinal{};
  std::chrono::milliseconds delay{0};
  bool operator==(const LateReply&) const = default;
};

struct FaultPlan {
  std::vector<Rejection> rejections{};
  std::vector<std::uint16_t> muted{};
  std::vector<JunkBefore> junk{};
  std::vector<LateReply> late{};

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
  // How late the reply to the `ordinal`-th command, of `opcode`, comes (the longest that
  // applies).
  std::chrono::milliseconds LatenessOf(std::uint16_t opcode, std::uint64_t ordinal) const {
    std::chrono::milliseconds delay{0};
    for (const LateReply& l : late) {
      if ((l.opcode && *l.opcode == opcode) || (l.ordinal && *l.ordinal == ordinal)) {
        delay = std::max(delay, l.delay);
      }
    }
    return delay;
  }
  bool operator==(const FaultPlan&) const = default;
};

// "0x201D:0x12" (opcode and status, hex, "0x" optional).
std::optional<Rejection> ParseRejection(std::string_view text);
// "0x201F" or "201f".
std::optional<std::uint16_t> ParseOpcode(std::string_view text);
// "0x201F:FF0013": the opcode, then an even number of hex digits.
std::optional<JunkBefore> ParseJunkBefore(std::string_view text);
// "0x201F:2500" (every reply to that opcode 2500 ms late) or, with `by_ordinal`, "4:2500"
// (the reply to the fourth command). At most `max_delay_ms`.
std::optional<LateReply> ParseLateReply(std::string_view text, bool by_ordinal,
                                        std::uint64_t max_delay_ms);

}  // namespace sim
