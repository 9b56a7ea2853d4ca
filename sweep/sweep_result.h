#pragma once
// What a run found, board by board and channel by channel, for the reports and the exit
// code.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sweep/hci_link.h"
#include "sweep/listening_window.h"
#include "sweep/test_settings.h"

namespace sweep {

// A reply that came after its command had timed out: kept with that command, never counted.
struct LateAnswer {
  Millis at{0};  // since the run started
  std::optional<std::uint8_t> status{};
  std::optional<std::uint16_t> packets{};  // LE Test End's count
};

struct StepRecord {
  std::string board{};    // "dut" (the board under test) or "tx" (the transmitting board)
  std::string command{};  // e.g. "LE Test End"
  std::uint16_t opcode = 0;
  wire::Bytes sent{};
  std::vector<wire::Bytes> received{};
  std::optional<std::uint8_t> status{};    // none: no reply
  std::optional<std::uint16_t> packets{};  // LE Test End's count
  std::string note{};                      // why this step matters, e.g. "clears an earlier test"
  Millis at{0};
  Millis took{0};
  std::uint64_t command_id = 0;  // the link's number for the command, to find its late reply
  std::optional<LateAnswer> late_reply{};
};

enum class ChannelOutcome {
  kMeasured,   // done; no limit to pass or fail
  kPassed,     // PER within --per-limit
  kPerFailed,  // PER above --per-limit, or more packets than expected
  kRejected,   // a command was answered with a non-zero status
  kNoReply,    // a command got no reply within the timeout
  kBadReply,   // a reply without the fields it must have
  kNotRun,     // not run to its end: the run was stopped, or a port went away
};

struct Segment {
  Millis dwell{0};
  std::uint16_t packets = 0;
  ListeningWindow window{};                 // as measured on the wire
  std::optional<std::uint64_t> expected{};  // --expected auto: sent within the window
};

struct ChannelResult {
  int channel = 0;
  Direction direction = Direction::kReceiver;
  std::vector<Segment> segments{};
  std::uint64_t received = 0;
  std::optional<std::uint64_t> expected{};
  std::optional<float> per{};      // percent, as the window computes it
  std::optional<float> success{};  // percent
  ChannelOutcome outcome = ChannelOutcome::kMeasured;
  std::string reason{};  // for any outcome but measured/passed
  std::vector<StepRecord> steps{};
};

struct BoardResult {
  std::string port{};
  std::string tx_port{};            // the transmitting board of a two-board run
  std::string address{};            // from Read BD_ADDR, "" if not read
  std::string tx_address{};         // the transmitting board's, likewise
  std::string port_error{};         // the port could not be opened
  std::vector<StepRecord> steps{};  // before the channels: Read BD_ADDR of each board
  std::vector<ChannelResult> channels{};
};

inline constexpr int kExitPassed = 0;
inline constexpr int kExitPerFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitPort = 3;
inline constexpr int kExitNoReply = 4;
inline constexpr int kExitRejected = 5;
inline constexpr int kExitRecordFailed = 6;  // a report or capture could not be written
// Stopped by a signal: 128 + its number, as a shell reports a program a signal ended.
inline constexpr int kExitSignalBase = 128;

// 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP.
constexpr int ExitCodeForSignal(int signal_number) {
  return kExitSignalBase + signal_number;
}

// The more serious of two exit codes, in the order 3, 4, 5, 6, 1: what went wrong with the
// boards first, then a lost record (the figures exist only on stdout), then a failed limit.
int MoreSerious(int a, int b);

// The most serious finding over all boards, as MoreSerious orders them.
int ExitCodeFor(const std::vector<BoardResult>& boards);

std::string_view OutcomeName(ChannelOutcome outcome);  // "passed", "per-failed", ...
bool Failed(ChannelOutcome outcome);

}  // namespace sweep
