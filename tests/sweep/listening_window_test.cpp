// --expected auto against boards that hear a free-running tester: the expected count
// follows the window the receiver really listened, as the host can measure it, whatever the
// line's delays; losses show as they are.

#include "sweep/listening_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>

#include "link/per_statistics.h"
#include "scripted_link.h"
#include "sweep/sweep.h"

namespace sweep {
namespace {

using test::Answer;
using test::ScriptedLink;
using Log = std::vector<std::string>;

constexpr std::uint16_t kTestEnd = 0x201F;
constexpr std::uint16_t kReset = 0x0C03;

// Packets a tester sending at `phase` + k * `interval` starts within [from, to).
std::uint64_t SentWithin(Micros phase, Micros interval, Micros from, Micros to) {
  const auto first_from = [&](Micros t) {
    const std::int64_t after = t.count() - phase.count();
    return after <= 0 ? 0 : (after + interval.count() - 1) / interval.count();
  };
  return to <= from ? 0 : static_cast<std::uint64_t>(first_from(to) - first_from(from));
}

// A board on a line with delays: it acts on a command `act_after` past its send and its
// whole reply is in `round_trip` past the send. As a receiver it hears a free-running
// tester's packets from its start to its LE Test End, less `loss_percent` (half up).
struct TesterBoard {
  Micros interval{625};
  Micros phase{0};
  Micros act_after{0};
  Micros round_trip{0};
  std::uint32_t loss_percent = 0;
  std::optional<std::uint16_t> fixed_count{};  // reports this instead
  std::optional<Micros> listening_since{};

  Answer operator()(std::uint16_t opcode, const wire::Bytes&, Micros at) {
    const Micros acts = at + act_after;
    Answer answer{.silent = false, .status = 0, .packets = 0, .round_trip = round_trip};
    if (opcode == kTestEnd) {
      if (listening_since) {
        const std::uint64_t sent = SentWithin(phase, interval, *listening_since, acts);
        const std::uint64_t lost = (sent * loss_percent + 50) / 100;
        answer.packets = fixed_count.value_or(static_cast<std::uint16_t>(sent - lost));
      }
      listening_since.reset();
    } else if (opcode != kReset) {
      listening_since = acts;
    }
    return answer;
  }
};

SweepPlan AutoPlan(Millis dwell) {
  SweepPlan plan;
  plan.channels = {19};
  plan.dwell = dwell;
  plan.packet_interval = Micros(625);
  plan.expected_auto = true;
  plan.per_limit = 10.0F;
  return plan;
}

struct WindowCase {
  std::string name;
  TesterBoard board;
  Millis dwell;
  std::uint64_t received;
  std::uint64_t expected;
  std::optional<float> per;  // none: no rate, the count is impossible
  friend void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }
};

class ExpectedFromTheWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(ExpectedFromTheWindow, CountsWhatTheTesterSentWhileTheReceiverListened) {
  const WindowCase& c = GetParam();
  Log log;
  ScriptedLink board("dut", log, c.board);
  const auto results = Sweep(AutoPlan(c.dwell), board, nullptr, nullptr).Run();
  ASSERT_EQ(results.size(), 1U);
  const ChannelResult& r = results[0];
  EXPECT_EQ(r.received, c.received);
  EXPECT_EQ(r.expected, c.expected);
  EXPECT_EQ(r.per, c.per) << r.reason;
  ASSERT_EQ(r.segments.size(), 1U);
  EXPECT_EQ(r.segments[0].expected, c.expected);
  EXPECT_EQ(r.segments[0].window.side, WindowSide::kReceiver);
  // The host's bounds hold the estimate.
  EXPECT_LE(r.segments[0].window.shortest, r.segments[0].window.estimate);
  EXPECT_LE(r.segments[0].window.estimate, r.segments[0].window.longest);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ExpectedFromTheWindow,
    testing::Values(
        // 100 ms from a packet: 160 packets, as the dwell alone says.
        WindowCase{"InstantLine", TesterBoard{}, Millis(100), 160, 160, 0.0F},
        // Replies take 8 ms (a USB adapter's latency), the board acts 3 ms after each send:
        // it listens 108 ms, and a dwell-only count (160) would fail a perfect receiver.
        WindowCase{"SlowLine", TesterBoard{.act_after = Micros(3000), .round_trip = Micros(8000)},
                   Millis(100), 173, 173, 0.0F},
        // 5% of 173 lost (9): against the 172 whole intervals measured, 8 lost.
        WindowCase{
            "SlowLineFivePercentLost",
            TesterBoard{.act_after = Micros(3000), .round_trip = Micros(8000), .loss_percent = 5},
            Millis(100), 164, 172, rf::Percent(8, 172)},
        // A board that answers 40 ms late but acts at once listens 140 ms.
        WindowCase{"AnswersLateActsAtOnce", TesterBoard{.round_trip = Micros(40'000)}, Millis(100),
                   224, 224, 0.0F},
        // The tester's phase puts a 161st packet into 100.4 ms: the count shows it was sent.
        WindowCase{"PhaseGivesOneMore", TesterBoard{.round_trip = Micros(400)}, Millis(100), 161,
                   161, 0.0F},
        WindowCase{"TwentyPercentLostFailsTheLimit",
                   TesterBoard{.round_trip = Micros(400), .loss_percent = 20}, Millis(100), 129,
                   160, rf::Percent(31, 160)},
        // More than a tester at 625 us can start in the longest the receiver listened.
        WindowCase{"MoreThanCanBeSent", TesterBoard{.fixed_count = 200}, Millis(100), 200, 161,
                   std::nullopt}),
    [](const testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

TEST(ExpectedFromTheWindow, AnImpossibleCountFailsAndNamesTheWindow) {
  Log log;
  ScriptedLink board("dut", log, TesterBoard{.fixed_count = 200});
  const auto results = Sweep(AutoPlan(Millis(100)), board, nullptr, nullptr).Run();
  EXPECT_EQ(results[0].outcome, ChannelOutcome::kPerFailed);
  EXPECT_NE(results[0].reason.find("more packets received (200)"), std::string::npos)
      << results[0].reason;
  EXPECT_NE(results[0].reason.find("100000 us the receiver window lasted at most"),
            std::string::npos)
      << results[0].reason;
}

// Each segment of a split dwell is measured on its own; their expected counts add up.
TEST(ExpectedFromTheWindow, EachSegmentHasItsOwnWindow) {
  Log log;
  TesterBoard tester{.interval = Micros(10), .act_after = Micros(3000), .round_trip = Micros(8000)};
  ScriptedLink board("dut", log, tester);
  SweepPlan plan = AutoPlan(Millis(1000));
  plan.packet_interval = Micros(10);
  const auto results = Sweep(plan, board, nullptr, nullptr).Run();
  const ChannelResult& r = results[0];
  ASSERT_EQ(r.segments.size(), 2U);
  for (const Segment& s : r.segments) {
    // 500 ms of dwell and the start's 8 ms round trip, at one packet every 10 us.
    EXPECT_EQ(s.window.estimate, Micros(508'000));
    EXPECT_EQ(s.expected, 50'800U);
    EXPECT_EQ(s.packets, 50'800U);
  }
  EXPECT_EQ(r.expected, 101'600U);
  EXPECT_EQ(r.per, 0.0F);
}

// A transmitter that is switched on and off by the runner: packets go out from its start,
// one every `interval`, until its end. The receiver hears those that fall within its own
// window.
struct Air {
  std::optional<Micros> on, off;
};

TEST(ExpectedFromTheWindow, TwoBoardsCountTheTransmittersWindow) {
  Log log;
  Micros clock{0};
  Air air;
  const Micros act_after(2000);
  const Micros round_trip(6000);
  const Micros interval(625);
  ScriptedLink transmitter(
      "tx", log,
      [&](std::uint16_t opcode, const wire::Bytes&, Micros at) {
        if (opcode == kTestEnd && air.on && !air.off) air.off = at + act_after;
        if (opcode != kTestEnd) air = Air{at + act_after, std::nullopt};
        return Answer{.silent = false, .status = 0, .packets = 0, .round_trip = round_trip};
      },
      kReplyTimeout, &clock);
  std::optional<Micros> listening;
  ScriptedLink receiver(
      "dut", log,
      [&](std::uint16_t opcode, const wire::Bytes&, Micros at) {
        Answer answer{.silent = false, .status = 0, .packets = 0, .round_trip = round_trip};
        if (opcode != kTestEnd) {
          listening = at + act_after;
        } else if (listening && air.on && air.off) {
          const Micros from = std::max(*listening, *air.on);
          const Micros to = std::min(at + act_after, *air.off);
          answer.packets = static_cast<std::uint16_t>(SentWithin(*air.on, interval, from, to));
        }
        return answer;
      },
      kReplyTimeout, &clock);
  const auto results = Sweep(AutoPlan(Millis(100)), receiver, &transmitter, nullptr).Run();
  const ChannelResult& r = results[0];
  ASSERT_EQ(r.segments.size(), 1U);
  // The transmitter went on after the receiver's start reply and off before its end: its
  // 100 ms dwell plus its start's round trip: 169.6 intervals, 170 packets from its start.
  EXPECT_EQ(r.segments[0].window.side, WindowSide::kTransmitter);
  EXPECT_EQ(r.segments[0].window.estimate, Micros(106'000));
  EXPECT_EQ(r.received, 170U);
  EXPECT_EQ(r.expected, 170U);
  EXPECT_EQ(r.per, 0.0F);
}

// The rule on its own: the estimate's whole intervals, raised to a count the longest window
// allows, never past it.
TEST(ExpectedIn, TakesTheEstimateOrACountTheLongestWindowAllows) {
  const ListeningWindow window{.estimate = Micros(100'300),
                               .shortest = Micros(99'900),
                               .longest = Micros(101'300),
                               .side = WindowSide::kReceiver};
  const Micros interval(625);
  const struct {
    std::uint64_t received, expected;
    bool more_than_sent;
  } cases[] = {{0, 160, false},   {152, 160, false}, {160, 160, false},
               {161, 161, false}, {163, 163, false}, {164, 163, true}};
  for (const auto& c : cases) {
    const ExpectedPackets e = ExpectedIn(window, interval, c.received);
    EXPECT_EQ(e.packets, c.expected) << c.received;
    EXPECT_EQ(e.more_than_sent, c.more_than_sent) << c.received;
  }
}

}  // namespace
}  // namespace sweep
