/*
 * Boils the outcomes of all boards and channels down to one exit code and gives each outcome its
 * printed name. Every channel outcome is first mapped to an exit code, then the codes compete by a
 * severity rank kept apart from their numeric values, so the most serious result decides.
 */
#include "runner/sweep_result.h"

#include <algorithm>

namespace runner {
namespace {

// Higher is more serious.
int Severity(int exit_code) {
  switch (exit_code) {
    case kExitPort:
      return 4;
    case kExitNoReply:
      return 3;
    case kExitRejected:
      return 2;
    case kExitPerFailed:
      return 1;
    // kExitPassed and unlisted codes rank lowest, so they can never displace a code already held.
    default:
      return 0;
  }
}

int ExitCodeOf(ChannelOutcome outcome) {
  switch (outcome) {
    case ChannelOutcome::kPerFailed:
      return kExitPerFailed;
    case ChannelOutcome::kRejected:
      return kExitRejected;
    case ChannelOutcome::kNoReply:
    case ChannelOutcome::kBadReply:
      return kExitNoReply;
    // kNotRun lands here too: it leaves the exit code alone, though Failed() counts it.
    default:
      return kExitPassed;
  }
}

}  // namespace

int ExitCodeFor(const std::vector<BoardResult>& boards) {
  int code = kExitPassed;
  const auto raise = [&code](int candidate) {
    // Per-failed (1), no-reply (3), then rejected (2) ends as kExitNoReply.
    if (Severity(candidate) > Severity(code)) code = candidate;
  };
  for (const BoardResult& board : boards) {
    if (!board.port_error.empty()) raise(kExitPort);
    for (const ChannelResult& channel : board.channels) raise(ExitCodeOf(channel.outcome));
  }
  return code;
}

std::string_view OutcomeName(ChannelOutcome outcome) {
  switch (outcome) {
    case ChannelOutcome::kMeasured:
      return "measured";
    case ChannelOutcome::kPassed:
      return "passed";
    case ChannelOutcome::kPerFailed:
      return "per-failed";
    case ChannelOutcome::kRejected:
      return "rejected";
    case ChannelOutcome::kNoReply:
      return "no-reply";
    case ChannelOutcome::kBadReply:
      return "bad-reply";
    case ChannelOutcome::kNotRun:
      return "not-run";
  }
  return "?";
}

bool Failed(ChannelOutcome outcome) {
  return outcome != ChannelOutcome::kMeasured && outcome != ChannelOutcome::kPassed;
}

}  // namespace runner
