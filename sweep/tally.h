#pragma once
// How many channels came to each end, for the summary's last line and the plan's verdicts.

#include <string>

#include "sweep/run_report.h"

namespace sweep {

struct Tally {
  int passed = 0;
  int measured = 0;  // done, with no limit to pass or fail (every transmitter channel)
  int failed = 0;    // PER above the limit, or more packets than sent
  int no_reply = 0;  // no reply, or a reply without its fields
  int rejected = 0;
  int not_run = 0;  // planned but never started: a lost port or --stop-on-error

  Tally& operator+=(const Tally& other);
  int Total() const { return passed + measured + failed + no_reply + rejected + not_run; }
};

Tally TallyOf(const RunReport& report);

// "passed 2, failed 1, no reply 0, rejected 0, not run 0" (and "measured N" when any were).
std::string TallyText(const Tally& tally);

}  // namespace sweep
