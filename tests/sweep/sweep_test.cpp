// The sweep's order of commands, its splitting and adding up, its PER and its handling of
// refusals and silence, against scripted boards.

#include "sweep/sweep.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>

#include "link/per_statistics.h"
#include "scripted_link.h"

namespace sweep {
namespace {

using test::Answer;
using test::ScriptedLink;
using Log = std::vector<std::string>;

constexpr std::uint16_t kTestEnd = 0x201F;

// A receiver that counts per channel: the channel is the frame's first parameter.
struct CountingBoard {
  std::map<int, std::uint16_t> counts;
  // -1 means no test is running: an LE Test End sent then reads counts[-1], which the map creates
  // as zero.
  int channel = -1;
  Answer operator()(std::uint16_t opcode, const wire::Bytes& frame) {
    if (opcode == kTestEnd) {
      const Answer a{.silent = false, .status = 0, .packets = counts[channel]};
      channel = -1;
      return a;
    }
    // Any other opcode is taken as a start. Packet type, two opcode bytes and a length come first,
    // so index 4 is the first parameter; at() throws if there is none.
    channel = frame.at(4);
    return {};
  }
};

// One packet every 625 us for 1000 ms makes 1600 per dwell. No expected count or PER limit is set
// here; tests that need them add their own.
SweepPlan ReceiverSweep() {
  SweepPlan plan;
  plan.channels = {0, 19, 39};
  plan.dwell = Millis(1000);
  plan.packet_interval = Micros(625);
  return plan;
}

TEST(Sweep, EndsStartsDwellsAndEndsOnEachChannel) {
  Log log;
  ScriptedLink board("dut", log, CountingBoard{{{0, 1600}, {19, 1590}, {39, 0}}});
  SweepPlan plan = ReceiverSweep();
  plan.expected_auto = true;
  plan.per_limit = 1.0F;
  const auto results = Sweep(plan, board, nullptr, nullptr).Run();
  ASSERT_EQ(results.size(), 3U);
  // Each channel opens with an LE Test End that clears any test left running. Waits are logged in
  // microseconds, so 1000000 is the 1000 ms dwell.
  EXPECT_EQ(log, (Log{"dut:201F", "dut:2033", "dut:wait 1000000", "dut:201F",  //
                      "dut:201F", "dut:2033", "dut:wait 1000000", "dut:201F",  //
                      "dut:201F", "dut:2033", "dut:wait 1000000", "dut:201F"}));
  EXPECT_EQ(results[0].expected, 1600U);
  EXPECT_EQ(results[1].received, 1590U);
  // 10 of 1600 lost: the window's own function and rounding.
  EXPECT_EQ(results[1].per, rf::Percent(10, 1600));
  // 10 / 1600 is 0.625%, shown as 0.63%.
  EXPECT_EQ(rf::FormatRate(*results[1].per, "."), "0.63%");
  EXPECT_EQ(results[1].outcome, ChannelOutcome::kPassed);
  EXPECT_EQ(results[2].outcome, ChannelOutcome::kPerFailed);
  EXPECT_NE(results[2].reason.find("100.00%"), std::string::npos);
  // The clearing LE Test End's count is not the channel's.
  EXPECT_FALSE(results[0].steps[0].packets.has_value());
}

TEST(Sweep, SplitsADwellThatWouldWrapTheCountAndAddsTheSegments) {
  Log log;
  // The board reports 40,000 for each test it closes on channel 19, so a total of 80,000 shows
  // that both segments were added.
  ScriptedLink board("dut", log, CountingBoard{{{19, 40'000}}});
  SweepPlan plan = ReceiverSweep();
  plan.channels = {19};
  plan.dwell = Millis(1000);
  // A 16-bit count holds at most 65,535, so the dwell becomes two of 500 ms with 50,000 packets
  // each.
  plan.packet_interval = Micros(10);  // 100,000 packets a second
  plan.expected_auto = true;
  std::vector<std::string> progress;
  const auto results =
      Sweep(plan, board, nullptr, [&](const std::string& line) { progress.push_back(line); }).Run();
  ASSERT_EQ(results[0].segments.size(), 2U);
  EXPECT_EQ(results[0].received, 80'000U);
  EXPECT_EQ(results[0].expected, 100'000U);
  // Only the first segment has a clearing LE Test End before it; the one that closes it leaves the
  // board ready for the second.
  EXPECT_EQ(log, (Log{"dut:201F", "dut:2033", "dut:wait 500000", "dut:201F", "dut:2033",
                      "dut:wait 500000", "dut:201F"}));
  ASSERT_FALSE(progress.empty());
  EXPECT_NE(progress[0].find("split into 2 segments"), std::string::npos) << progress[0];
}

// The receiver listens from before the first packet until after the last, so none is sent while
// nobody counts. The dwell is waited once, on the receiver's link.
TEST(Sweep, TwoBoardsStartTheReceiverFirstAndStopTheTransmitterFirst) {
  Log log;
  ScriptedLink receiver("dut", log, CountingBoard{{{0, 1500}}});
  // Its replies carry a count of 0, so a result of 1500 can only be the receiver's.
  ScriptedLink transmitter("tx", log, [](std::uint16_t, const wire::Bytes&) { return Answer{}; });
  SweepPlan plan = ReceiverSweep();
  plan.channels = {0};
  plan.expected = 1500;
  const auto results = Sweep(plan, receiver, &transmitter, nullptr).Run();
  EXPECT_EQ(log, (Log{"tx:201F", "dut:201F", "dut:2033", "tx:2034", "dut:wait 1000000", "tx:201F",
                      "dut:201F"}));
  EXPECT_EQ(results[0].received, 1500U);
  EXPECT_EQ(results[0].per, 0.0F);
}

TEST(Sweep, ARejectedStartNamesTheStatusAndTheNextChannelRuns) {
  Log log;
  ScriptedLink board("dut", log, [](std::uint16_t opcode, const wire::Bytes& frame) {
    return Answer{
        .silent = false,
        .status = static_cast<std::uint8_t>(opcode == 0x2033 && frame[4] == 19 ? 0x12 : 0),
        .packets = 7};
  });
  const auto results = Sweep(ReceiverSweep(), board, nullptr, nullptr).Run();
  ASSERT_EQ(results.size(), 3U);
  EXPECT_EQ(results[1].outcome, ChannelOutcome::kRejected);
  EXPECT_EQ(results[1].reason, "LE Receiver Test v2 rejected: 0x12 Invalid HCI Command Parameters");
  EXPECT_EQ(results[2].outcome, ChannelOutcome::kMeasured);
  EXPECT_EQ(results[2].received, 7U);
  // One rejected channel decides the code, though the other two were measured.
  EXPECT_EQ(ExitCodeFor({BoardResult{.port = "p", .channels = results}}), kExitRejected);
}

TEST(Sweep, StopOnErrorEndsTheRunAtTheFirstSilence) {
  Log log;
  ScriptedLink board("dut", log, [](std::uint16_t opcode, const wire::Bytes&) {
    // Silence begins with the clearing LE Test End, the first command of channel 0, so that alone
    // is enough to end the run.
    return Answer{.silent = opcode == kTestEnd, .status = 0, .packets = 0};
  });
  SweepPlan plan = ReceiverSweep();
  plan.stop_on_error = true;
  plan.reply_timeout = Millis(300);
  const auto results = Sweep(plan, board, nullptr, nullptr).Run();
  // Channels 19 and 39 are absent from the results, whereas a run cut by a stop or a lost port
  // lists them as not run.
  ASSERT_EQ(results.size(), 1U);
  EXPECT_EQ(results[0].outcome, ChannelOutcome::kNoReply);
  EXPECT_EQ(results[0].reason, "no reply to LE Test End within 300 ms");
}

// LE Test End opens a channel whether or not a test is running, so a refusal there is no finding,
// unlike the silence in the test above.
TEST(Sweep, AClearingTestEndMayBeRefused) {
  Log log;
  bool running = false;
  // A board that refuses LE Test End with Command Disallowed while no test runs.
  ScriptedLink board("dut", log, [&](std::uint16_t opcode, const wire::Bytes&) {
    if (opcode != kTestEnd) {
      running = true;
      return Answer{};
    }
    // The answer is built before running is cleared; otherwise the LE Test End that closes the
    // test would be refused as well.
    const Answer a{
        .silent = false, .status = static_cast<std::uint8_t>(running ? 0 : 0x0C), .packets = 3};
    running = false;
    return a;
  });
  SweepPlan plan = ReceiverSweep();
  plan.channels = {5};
  const auto results = Sweep(plan, board, nullptr, nullptr).Run();
  EXPECT_EQ(results[0].outcome, ChannelOutcome::kMeasured);
  EXPECT_EQ(results[0].received, 3U);
}

// 1700 received of 1600 would make a PER of -6.25%. The result holds no PER instead, and the
// channel fails even though the plan sets no limit.
TEST(Sweep, MorePacketsThanSentFailsRatherThanGivingANegativeRate) {
  Log log;
  ScriptedLink board("dut", log, CountingBoard{{{0, 1700}}});
  SweepPlan plan = ReceiverSweep();
  plan.channels = {0};
  plan.expected = 1600;
  const auto results = Sweep(plan, board, nullptr, nullptr).Run();
  EXPECT_EQ(results[0].outcome, ChannelOutcome::kPerFailed);
  EXPECT_FALSE(results[0].per.has_value());
}

// Each channel says which of how many it is and what is left of the run, later steps of a
// plan included, and its verdict once it is done, a silent one too.
TEST(Sweep, ProgressCountsChannelsTimeLeftAndGivesEachVerdict) {
  Log log;
  ScriptedLink board("dut", log, [](std::uint16_t, const wire::Bytes&) {
    return Answer{.silent = false, .status = 0, .packets = 1200};
  });
  SweepPlan plan = ReceiverSweep();
  plan.channels = {0, 39};
  plan.expected = 1600;
  plan.per_limit = 20.0F;
  plan.dwell_after = Millis(5000);
  std::vector<std::string> progress;
  Sweep(plan, board, nullptr, [&](const std::string& line) { progress.push_back(line); }).Run();
  // Time left starts as two dwells of 1 s plus the 5 s of dwell_after, 7 s in all; after channel 0
  // it is 1 s plus 5 s. At 1200 of 1600 received, 400 are lost, which is 25%.
  EXPECT_EQ(progress, (std::vector<std::string>{
                          "ch 0 (2402 MHz): receiving, channel 1 of 2, 0 s elapsed, 7 s left",
                          "ch 0 (2402 MHz): per-failed: PER 25.00% above the limit of 20.00%",
                          "ch 39 (2480 MHz): receiving, channel 2 of 2, 1 s elapsed, 6 s left",
                          "ch 39 (2480 MHz): per-failed: PER 25.00% above the limit of 20.00%"}));

  // The clearing LE Test End is answered but the start is not, so the verdict names LE Receiver
  // Test v2.
  ScriptedLink silent("dut", log, [](std::uint16_t opcode, const wire::Bytes&) {
    return Answer{.silent = opcode != kTestEnd, .status = 0, .packets = 0};
  });
  plan.channels = {19};
  progress.clear();
  Sweep(plan, silent, nullptr, [&](const std::string& line) { progress.push_back(line); }).Run();
  ASSERT_EQ(progress.size(), 2U);
  EXPECT_EQ(progress[1], "ch 19 (2440 MHz): no-reply: no reply to LE Receiver Test v2 within 2 s");
}

// --- A run cut short: a stop, or a board whose port goes -------------------------------

enum class Cut { kStopInDwell, kBoardLostInDwell, kTransmitterLostInDwell, kStopAwaitingLastEnd };

struct CutCase {
  // Becomes the end of the test's name, so it must be unique and keep to characters GoogleTest
  // accepts there: no spaces or dashes.
  const char* name;
  Cut cut;
  Log after_channel_0;  // what both boards were sent once channel 0 was done
  const char* reason;   // of the channels not run
};

class CutShort : public testing::TestWithParam<CutCase> {};

// The test is ended on every board that can still be reached, the transmitter first, and
// nothing is started after; channel 0 keeps its result.
TEST_P(CutShort, EndsTheTestOnTheBoardsLeftAndRunsNothingMore) {
  const CutCase& c = GetParam();
  Log log;
  StopRequest stop;
  int test_ends = 0;
  ScriptedLink receiver("dut", log, [&](std::uint16_t opcode, const wire::Bytes&) {
    // The second LE Test End is channel 0's last: the stop comes while it is answered.
    if (opcode == kTestEnd && ++test_ends == 2 && c.cut == Cut::kStopAwaitingLastEnd) {
      stop.Request(SIGINT);
    }
    return Answer{.silent = false, .status = 0, .packets = 1500};
  });
  ScriptedLink transmitter("tx", log, [](std::uint16_t, const wire::Bytes&) { return Answer{}; });
  // Both links and the sweep watch one request, so a stop raised in either board's callbacks
  // reaches all three.
  receiver.stop = &stop;
  transmitter.stop = &stop;
  int waits = 0;
  receiver.during_wait = [&] {
    if (++waits != 2) return;  // channel 19's dwell
    if (c.cut == Cut::kStopInDwell) stop.Request(SIGINT);
    // A failed link returns before it logs, so the lost board's LE Test End is missing from the
    // log whether or not the sweep tries to send it.
    if (c.cut == Cut::kBoardLostInDwell) receiver.FailPort();
    if (c.cut == Cut::kTransmitterLostInDwell) transmitter.FailPort();
  };
  SweepPlan plan = ReceiverSweep();
  plan.expected = 1500;
  const auto results = Sweep(plan, receiver, &transmitter, nullptr, &stop).Run();

  // Channel 0 in full, the same for each cut. A stop raised while its last LE Test End is answered
  // comes after the link's own stop check, so the count of 1500 still arrives.
  Log expected = {"tx:201F",          "dut:201F", "dut:2033", "tx:2034",
                  "dut:wait 1000000", "tx:201F",  "dut:201F"};
  expected.insert(expected.end(), c.after_channel_0.begin(), c.after_channel_0.end());
  // The link turns away kAbandon commands unlogged once a stop is requested, so an LE Test End
  // logged after the stop must have been sent with another OnStop value.
  EXPECT_EQ(log, expected);
  ASSERT_EQ(results.size(), 3U);
  EXPECT_EQ(results[0].outcome, ChannelOutcome::kMeasured);
  EXPECT_EQ(results[0].received, 1500U);
  // Channel 19 counts as not run even when it was cut in mid-dwell, just like channel 39, which
  // never began.
  for (std::size_t i : {1U, 2U}) {
    EXPECT_EQ(results[i].outcome, ChannelOutcome::kNotRun) << i;
    EXPECT_EQ(results[i].reason, c.reason) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cuts, CutShort,
                         testing::Values(CutCase{"StopInTheDwell",
                                                 Cut::kStopInDwell,
                                                 {"tx:201F", "dut:201F", "dut:2033", "tx:2034",
                                                  "dut:wait 1000000", "tx:201F", "dut:201F"},
                                                 "stopped by SIGINT"},
                                         CutCase{"BoardLostInTheDwell",
                                                 Cut::kBoardLostInDwell,
                                                 {"tx:201F", "dut:201F", "dut:2033", "tx:2034",
                                                  "dut:wait 1000000", "tx:201F"},
                                                 "port lost"},
                                         CutCase{"TransmitterLostInTheDwell",
                                                 Cut::kTransmitterLostInDwell,
                                                 {"tx:201F", "dut:201F", "dut:2033", "tx:2034",
                                                  "dut:wait 1000000", "dut:201F"},
                                                 "transmitting board's port lost"},
                                         CutCase{"StopWhileTheLastTestEndIsAnswered",
                                                 Cut::kStopAwaitingLastEnd,
                                                 {},
                                                 "stopped by SIGINT"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The size of a code is not its rank: a port error (3) beats silence (4), which beats a rejection
// (5), which beats a failed PER (1).
TEST(ExitCode, TheMostSeriousFindingWins) {
  const auto board = [](std::vector<ChannelOutcome> outcomes, std::string port_error = {}) {
    BoardResult b{.port = "p", .port_error = std::move(port_error)};
    for (ChannelOutcome o : outcomes) b.channels.push_back(ChannelResult{.outcome = o});
    return b;
  };
  EXPECT_EQ(ExitCodeFor({board({ChannelOutcome::kPassed, ChannelOutcome::kMeasured})}), 0);
  EXPECT_EQ(ExitCodeFor({board({ChannelOutcome::kPerFailed})}), 1);
  EXPECT_EQ(ExitCodeFor({board({ChannelOutcome::kPerFailed, ChannelOutcome::kRejected})}), 5);
  // Findings are weighed across boards: the second board's silence outranks the first one's
  // rejection.
  EXPECT_EQ(ExitCodeFor({board({ChannelOutcome::kRejected}), board({ChannelOutcome::kNoReply})}),
            4);
  // The second board has no channel results, so its port error alone decides the code.
  EXPECT_EQ(ExitCodeFor({board({ChannelOutcome::kNoReply}), board({}, "cannot open")}), 3);
}

}  // namespace
}  // namespace sweep
