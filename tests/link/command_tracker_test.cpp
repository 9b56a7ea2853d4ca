/*
 * Drives a CommandTracker by hand with commands sent, replies and clock times, and checks the
 * outcomes it words for the operator. Time is passed in as a value, so no test waits for real.
 * Sent opens a deadline, and Replied, Expire or Forget takes the command out of flight again. The
 * tracker also remembers which radio test was last started, and the table of sequences checks that
 * the count in a Test End reply is a measurement only after a receiver test that was accepted and
 * is still running.
 */
#include "link/command_tracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wire/opcodes.h"

namespace rf {
namespace {

using namespace std::chrono_literals;
using wire::CommandReply;
using wire::ReplyKind;

CommandReply Complete(std::uint16_t opcode, std::uint8_t status, wire::Bytes rest = {}) {
  return {ReplyKind::CommandComplete, 1, opcode, status, std::move(rest)};
}

CommandReply StatusEvent(std::uint16_t opcode, std::uint8_t status) {
  return {ReplyKind::CommandStatus, 1, opcode, status, {}};
}

// The count is little-endian: 0x07, 0x00 reads as 7, the number in the expected "7 packets
// received".
const wire::Bytes kSevenPackets{0x07, 0x00};

TEST(CommandTracker, NonZeroStatusIsARejectionInWords) {
  CommandTracker t;
  t.Sent(wire::kOpLeReceiverTestV1, 0us);
  EXPECT_EQ(t.Replied(Complete(wire::kOpLeReceiverTestV1, 0x12)),
            (CommandOutcome{Severity::Rejected,
                            "LE Receiver Test rejected: 0x12 Invalid HCI Command Parameters"}));
  // No Sent came before this one: a rejection is worded from the reply alone, and a Command Status
  // event counts the same as a Command Complete.
  EXPECT_EQ(t.Replied(StatusEvent(wire::kOpLeTestEnd, 0x0C)),
            (CommandOutcome{Severity::Rejected, "LE Test End rejected: 0x0C Command Disallowed"}));
  EXPECT_FALSE(t.NextDeadline()) << "a reply settles the command";
}

TEST(CommandTracker, TimesOutAfterTwoSecondsNotBefore) {
  CommandTracker t;
  t.Sent(wire::kOpLeTestEnd, 500ms);
  ASSERT_EQ(t.NextDeadline(), microseconds(2500ms));
  // Sent at 500 ms, the command is due at 500 + 2000 = 2500 ms. The deadline itself already counts
  // as expired, one millisecond earlier does not.
  EXPECT_TRUE(t.Expire(2499ms).empty());
  EXPECT_EQ(
      t.Expire(2500ms),
      (std::vector<CommandOutcome>{{Severity::Unanswered, "no reply to LE Test End after 2 s"}}));
  EXPECT_TRUE(t.Expire(10s).empty()) << "reported once";
  EXPECT_FALSE(t.NextDeadline());
}

TEST(CommandTracker, EachCommandInFlightHasItsOwnDeadline) {
  CommandTracker t;
  t.Sent(wire::kOpReset, 0ms);
  t.Sent(wire::kOpReadBdAddr, 1s);
  // Settles Reset only. Read BD_ADDR, sent at 1 s, stays due at 3 s; had Reset stayed in flight,
  // NextDeadline would give 2 s and Expire(3s) two outcomes.
  t.Replied(Complete(wire::kOpReset, 0x00));
  EXPECT_EQ(t.NextDeadline(), microseconds(3s));
  const auto expired = t.Expire(3s);
  ASSERT_EQ(expired.size(), 1U);
  EXPECT_EQ(expired[0].text, "no reply to Read BD_ADDR after 2 s");
}

TEST(CommandTracker, ClosingThePortForgetsWhatIsInFlight) {
  CommandTracker t;
  t.Sent(wire::kOpLeTestEnd, 0ms);
  t.Forget();
  EXPECT_TRUE(t.Expire(1h).empty());
}

// The Test End line depends on what test ran before it.
struct TestEndCase {
  const char* name;
  std::vector<CommandReply> before;  // replies (or, with no reply, a timeout) before Test End
  bool unanswered_rx = false;        // a receiver test sent and never answered
  // Its severity also decides what CountMeasured must say: true for Normal, false for Notice.
  CommandOutcome outcome;
};

class TestEndOutcomeTest : public ::testing::TestWithParam<TestEndCase> {};

TEST_P(TestEndOutcomeTest, SaysWhetherTheCountIsAMeasurement) {
  const TestEndCase& c = GetParam();
  CommandTracker t;
  // Each earlier command is sent and answered before the next, so none is left in flight when the
  // steps below run.
  for (const CommandReply& r : c.before) {
    t.Sent(r.opcode, 0ms);
    t.Replied(r);
  }
  if (c.unanswered_rx) {
    // Sent at 0 ms, it falls due exactly at kCommandTimeout. The single outcome shows that nothing
    // else was waiting.
    t.Sent(wire::kOpLeReceiverTestV1, 0ms);
    ASSERT_EQ(t.Expire(kCommandTimeout).size(), 1U);
  }
  t.Sent(wire::kOpLeTestEnd, 5s);
  // The reply is the same in every row, success with a count of 7, so a different outcome can only
  // come from what went before.
  EXPECT_EQ(t.Replied(Complete(wire::kOpLeTestEnd, 0x00, kSevenPackets)), c.outcome);
  // The result fields take the count exactly when the status line calls it one.
  EXPECT_EQ(t.CountMeasured(), c.outcome.severity == Severity::Normal);
}

// A rejected, unanswered, reset or already ended receiver test leaves none running, so the count
// of 7 is not reported as a result. Read BD_ADDR does not touch the radio test, so the count after
// it still stands.
INSTANTIATE_TEST_SUITE_P(
    Sequences, TestEndOutcomeTest,
    ::testing::Values(
        TestEndCase{"after_receiver_test",
                    {Complete(wire::kOpLeReceiverTestV1, 0x00)},
                    false,
                    {Severity::Normal, "receiver test ended: 7 packets received"}},
        TestEndCase{"after_receiver_test_v2",
                    {Complete(wire::kOpLeReceiverTestV2, 0x00)},
                    false,
                    {Severity::Normal, "receiver test ended: 7 packets received"}},
        TestEndCase{"after_transmitter_test",
                    {Complete(wire::kOpLeTransmitterTestV1, 0x00)},
                    false,
                    {Severity::Notice, kTransmitterTestEnded}},
        TestEndCase{"after_rejected_receiver_test",
                    {Complete(wire::kOpLeReceiverTestV1, 0x12)},
                    false,
                    {Severity::Notice, kNoReceiverTestRunning}},
        TestEndCase{
            "after_unanswered_receiver_test", {}, true, {Severity::Notice, kNoReceiverTestRunning}},
        TestEndCase{"after_reset_that_ended_the_test",
                    {Complete(wire::kOpLeReceiverTestV1, 0x00), Complete(wire::kOpReset, 0x00)},
                    false,
                    {Severity::Notice, kNoReceiverTestRunning}},
        TestEndCase{"second_test_end",
                    {Complete(wire::kOpLeReceiverTestV1, 0x00),
                     Complete(wire::kOpLeTestEnd, 0x00, kSevenPackets)},
                    false,
                    {Severity::Notice, kNoReceiverTestRunning}},
        TestEndCase{"read_mac_between_keeps_the_test",
                    {Complete(wire::kOpLeReceiverTestV1, 0x00),
                     Complete(wire::kOpReadBdAddr, 0x00, {1, 2, 3, 4, 5, 6})},
                    false,
                    {Severity::Normal, "receiver test ended: 7 packets received"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandTracker, SuccessLinesNameTheCommandAndWhatItReturned) {
  CommandTracker t;
  // The address arrives lowest byte first and is printed the other way round: 0xFF comes first in
  // the reply and last in the text.
  EXPECT_EQ(
      t.Replied(Complete(wire::kOpReadBdAddr, 0x00, {0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA})).text,
      "Read BD_ADDR: AA:BB:CC:DD:EE:FF");
  EXPECT_EQ(t.Replied(Complete(wire::kOpReset, 0x00)).text, "Reset done");
  EXPECT_EQ(t.Replied(Complete(wire::kOpLeTransmitterTestV2, 0x00)).text,
            "LE Transmitter Test v2 running");
}

}  // namespace
}  // namespace rf
