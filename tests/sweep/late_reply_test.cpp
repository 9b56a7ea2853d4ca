// Every reply belongs to its command: a reply that comes after its command timed out is
// kept with that command and never counted for a later one, however late it comes.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>

#include "scripted_link.h"
#include "sweep/sweep.h"

namespace sweep {
namespace {

using test::Answer;
using test::ScriptedLink;
using Log = std::vector<std::string>;

constexpr std::uint16_t kTestEnd = 0x201F;
constexpr std::uint16_t kReset = 0x0C03;
constexpr Millis kTimeout{300};
constexpr std::uint16_t kCount19 = 1900;
constexpr std::uint16_t kCount39 = 3900;

// A receiver whose LE Test End reports 1900 after channel 19 and 3900 after channel 39.
// `late_end` is the round trip of the LE Test End that ends channel 19 (none: never
// answered); `every_end_late` holds back every LE Test End's reply by that much.
struct SlowBoard {
  std::optional<Micros> late_end{};
  std::optional<Micros> every_end_late{};
  int channel = -1;
  int ends_after_19 = 0;

  Answer operator()(std::uint16_t opcode, const wire::Bytes& frame) {
    Answer answer{.silent = false, .status = 0, .packets = 0, .round_trip = Micros(200)};
    if (opcode == kReset) {
      channel = -1;
    } else if (opcode == kTestEnd) {
      answer.packets = channel == 19 ? kCount19 : channel == 39 ? kCount39 : 0;
      if (every_end_late) answer.round_trip = *every_end_late;
      if (channel == 19 && !every_end_late) {
        answer.silent = !late_end;
        answer.round_trip = late_end.value_or(Micros(0));
      }
      channel = -1;
    } else {
      channel = frame.at(4);
    }
    return answer;
  }
};

struct LateCase {
  std::string name;
  SlowBoard board;
  std::optional<std::uint16_t> late_count_kept;  // on channel 19's timed-out step
  bool reset_sent;
  std::optional<std::uint64_t> received_39;  // none: channel 39 had no reply
  friend void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }
};

class LateReplies : public testing::TestWithParam<LateCase> {};

TEST_P(LateReplies, StayWithTheirCommandAndAreNeverCountedForAnotherChannel) {
  const LateCase& c = GetParam();
  Log log;
  ScriptedLink board("dut", log, c.board, kTimeout);
  SweepPlan plan;
  plan.channels = {19, 39};
  plan.dwell = Millis(100);
  plan.expected = 4000;
  plan.reply_timeout = kTimeout;
  const auto results = Sweep(plan, board, nullptr, nullptr).Run();
  ASSERT_EQ(results.size(), 2U);

  const ChannelResult& ch19 = results[0];
  EXPECT_EQ(ch19.outcome, ChannelOutcome::kNoReply);
  EXPECT_EQ(ch19.received, 0U);
  const auto timed_out = std::ranges::find_if(
      ch19.steps, [](const StepRecord& s) { return !s.status && s.opcode == kTestEnd; });
  ASSERT_NE(timed_out, ch19.steps.end());
  EXPECT_FALSE(timed_out->packets.has_value());
  if (c.late_count_kept) {
    ASSERT_TRUE(timed_out->late_reply.has_value());
    EXPECT_EQ(timed_out->late_reply->packets, c.late_count_kept);
    EXPECT_NE(ch19.reason.find("too late, and was not counted"), std::string::npos) << ch19.reason;
  } else {
    EXPECT_FALSE(timed_out->late_reply.has_value());
  }
  const bool reset =
      std::ranges::any_of(ch19.steps, [](const StepRecord& s) { return s.opcode == kReset; });
  EXPECT_EQ(reset, c.reset_sent);

  const ChannelResult& ch39 = results[1];
  EXPECT_NE(ch39.received, kCount19);
  if (c.received_39) {
    EXPECT_EQ(ch39.outcome, ChannelOutcome::kMeasured) << ch39.reason;
    EXPECT_EQ(ch39.received, *c.received_39);
  } else {
    EXPECT_EQ(ch39.outcome, ChannelOutcome::kNoReply);
    EXPECT_EQ(ch39.received, 0U);
  }
  for (const StepRecord& step : ch39.steps) {
    if (step.packets) {
      EXPECT_NE(*step.packets, kCount19) << step.note;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sweeps, LateReplies,
    testing::Values(
        // Comes while the runner waits it out after the timeout.
        LateCase{"JustPastTheTimeout", SlowBoard{.late_end = Micros(350'000)}, kCount19, false,
                 kCount39},
        // Comes after the wait: Reset is sent, answered behind it, and times out as well;
        // channel 39's commands are answered behind both.
        LateCase{"PastTheWaitAndTheReset", SlowBoard{.late_end = Micros(1'000'000)}, kCount19, true,
                 kCount39},
        // Never comes: Reset's reply shows that it never will.
        LateCase{"Never", SlowBoard{}, std::nullopt, true, kCount39},
        // Every LE Test End is answered a little past the timeout: channel 19 ends at its
        // clearing LE Test End (whose late count, 0, is kept), 39 has no figures.
        LateCase{"EveryTestEndLate", SlowBoard{.every_end_late = Micros(350'000)}, 0, false,
                 std::nullopt}),
    [](const testing::TestParamInfo<LateCase>& info) { return info.param.name; });

}  // namespace
}  // namespace sweep
