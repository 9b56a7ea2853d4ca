#include "sweep/sweep_result.h"

#include <algorithm>

namespace sweep {
namespace {

// Higher is more serious. A stop outranks every finding: what the run did not get to do
// is not a verdict on the board.
int Severity(int exit_code) {
  if (exit_code > kExitSignalBase) return 6;
  switch (exit_code) {
    case kExitPort:
      return 5;
    case kExitNoReply:
      return 4;
    case kExitRejected:
      return 3;
    case kExitRecordFailed:
      return 2;
    case kExitPerFailed:
      return 1;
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
    default:
      return kExitPassed;
  }
}

}  // namespace

int MoreSerious(int a, int b) {
  return Severity(b) > Severity(a) ? b : a;
}

int ExitCodeFor(const std::vector<BoardResult>& boards) {
  int code = kExitPassed;
  const auto raise = [&code](int candidate) { code = MoreSerious(code, candidate); };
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

}  // namespace sweep
