#include "sweep/tally.h"

#include <algorithm>

namespace sweep {

Tally& Tally::operator+=(const Tally& other) {
  passed += other.passed;
  measured += other.measured;
  failed += other.failed;
  no_reply += other.no_reply;
  rejected += other.rejected;
  not_run += other.not_run;
  return *this;
}

Tally TallyOf(const RunReport& report) {
  Tally tally;
  const int planned = static_cast<int>(report.plan.channels.size());
  for (const BoardResult& board : report.boards) {
    for (const ChannelResult& r : board.channels) {
      switch (r.outcome) {
        case ChannelOutcome::kPassed:
          ++tally.passed;
          break;
        case ChannelOutcome::kMeasured:
          ++tally.measured;
          break;
        case ChannelOutcome::kPerFailed:
          ++tally.failed;
          break;
        case ChannelOutcome::kRejected:
          ++tally.rejected;
          break;
        case ChannelOutcome::kNoReply:
        case ChannelOutcome::kBadReply:
          ++tally.no_reply;
          break;
        case ChannelOutcome::kNotRun:
          ++tally.not_run;
          break;
      }
    }
    tally.not_run += std::max(0, planned - static_cast<int>(board.channels.size()));
  }
  return tally;
}

std::string TallyText(const Tally& t) {
  std::string text = "passed " + std::to_string(t.passed);
  if (t.measured > 0) text += ", measured " + std::to_string(t.measured);
  return text + ", failed " + std::to_string(t.failed) + ", no reply " +
         std::to_string(t.no_reply) + ", rejected " + std::to_string(t.rejected) + ", not run " +
         std::to_string(t.not_run);
}

}  // namespace sweep
