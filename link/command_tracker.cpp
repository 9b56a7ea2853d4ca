/*
 * Pairs every command sent with its reply and words the result for the operator. A command waits
 * in in_flight_ under its opcode and a deadline until a reply settles it or its time runs out.
 * Replies and timeouts also move test_, which tells what a later LE Test End stopped. The wording
 * of a reply is worked out from the old test_ before that reply changes it, so the order of steps
 * matters.
 */
#include "link/command_tracker.h"

#include <algorithm>

#include "wire/command_table.h"
#include "wire/opcodes.h"
#include "wire/status_codes.h"
#include "wire/value_text.h"

namespace rf {
namespace {

constexpr std::size_t kNumPacketsAt = 0;  // in the return parameters after the status

bool IsReceiverTest(std::uint16_t opcode) {
  return opcode == wire::kOpLeReceiverTestV1 || opcode == wire::kOpLeReceiverTestV2 ||
         opcode == wire::kOpLeReceiverTestV3;
}

bool IsTransmitterTest(std::uint16_t opcode) {
  return opcode == wire::kOpLeTransmitterTestV1 || opcode == wire::kOpLeTransmitterTestV2 ||
         opcode == wire::kOpLeTransmitterTestV3 || opcode == wire::kOpLeTransmitterTestV4;
}

std::string TimeoutText(std::uint16_t opcode) {
  // The cast truncates to whole seconds: 2000 ms reads as 2, and 2500 ms would too.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(kCommandTimeout).count();
  return "no reply to " + wire::CommandShortName(opcode) + " after " + std::to_string(seconds) +
         " s";
}

std::string SuccessText(const wire::CommandReply& reply) {
  const std::string name = wire::CommandShortName(reply.opcode);
  // A Command Status brings no result yet, so it is worded before the return parameters are looked
  // at.
  if (reply.kind == wire::ReplyKind::CommandStatus) return name + " accepted";
  if (reply.opcode == wire::kOpReadBdAddr &&
      reply.return_parameters.size() == wire::fields::kBdAddr.width) {
    return name + ": " + wire::BdAddrText(reply.return_parameters);
  }
  if (IsReceiverTest(reply.opcode) || IsTransmitterTest(reply.opcode)) return name + " running";
  return name + " done";
}

}  // namespace

// Unknown is not among the results, so once a test end has completed, ended_ does not go back to
// it.
EndedTest CommandTracker::Ended(TestState state) {
  switch (state) {
    case TestState::ReceiverRunning:
      return EndedTest::Receiver;
    case TestState::TransmitterRunning:
      return EndedTest::Transmitter;
    case TestState::None:
    case TestState::Failed:
      break;
  }
  return EndedTest::Nothing;
}

void CommandTracker::Sent(std::uint16_t opcode, microseconds at) {
  in_flight_.push_back({opcode, at + kCommandTimeout});
}

// Sent appends, so the first match is the oldest. With the same opcode sent at 0 and 500 ms, one
// reply removes the entry due at 2000 ms and leaves the one due at 2500 ms. A reply with no match
// changes nothing.
void CommandTracker::Settle(std::uint16_t opcode) {
  const auto it = std::ranges::find(in_flight_, opcode, &InFlight::opcode);
  if (it != in_flight_.end()) in_flight_.erase(it);
}

CommandOutcome CommandTracker::TestEndOutcome(const wire::CommandReply& reply) const {
  if (reply.kind == wire::ReplyKind::CommandStatus) {
    return {Severity::Normal, wire::CommandShortName(reply.opcode) + " accepted"};
  }
  switch (test_) {
    case TestState::TransmitterRunning:
      return {Severity::Notice, kTransmitterTestEnded};
    case TestState::None:
    case TestState::Failed:
      return {Severity::Notice, kNoReceiverTestRunning};
    case TestState::ReceiverRunning:
      break;
  }
  // The count takes two bytes, and shorter parameters would be read past their end.
  if (reply.return_parameters.size() < kNumPacketsAt + 2) {
    return {Severity::Notice, "receiver test ended without a packet count"};
  }
  const auto count = wire::ReadLe16(reply.return_parameters, kNumPacketsAt);
  return {Severity::Normal, "receiver test ended: " + std::to_string(count) + " packets received"};
}

CommandOutcome CommandTracker::Replied(const wire::CommandReply& reply) {
  Settle(reply.opcode);
  // A reply that carries no status counts as a success.
  const std::uint8_t status = reply.status.value_or(wire::kStatusSuccess);
  CommandOutcome outcome{Severity::Normal, ""};
  if (status != wire::kStatusSuccess) {
    outcome = {Severity::Rejected,
               wire::CommandShortName(reply.opcode) + " rejected: " + wire::StatusText(status)};
  } else if (reply.opcode == wire::kOpLeTestEnd) {
    outcome = TestEndOutcome(reply);
  } else {
    outcome = {Severity::Normal, SuccessText(reply)};
  }

  const bool success = status == wire::kStatusSuccess;
  // From here on test_ may change; the outcome above has already used its old value.
  if (IsReceiverTest(reply.opcode)) {
    test_ = success ? TestState::ReceiverRunning : TestState::Failed;
  } else if (IsTransmitterTest(reply.opcode)) {
    test_ = success ? TestState::TransmitterRunning : TestState::Failed;
  } else if (success && (reply.opcode == wire::kOpLeTestEnd || reply.opcode == wire::kOpReset)) {
    // Command Status only says the command started; its end is still to come.
    if (reply.kind == wire::ReplyKind::CommandComplete) {
      // Must read test_ before the next line clears it. A second test end then finds None and
      // records Nothing. A reset clears test_ too but leaves ended_ alone.
      if (reply.opcode == wire::kOpLeTestEnd) ended_ = Ended(test_);
      test_ = TestState::None;
    }
  }
  return outcome;
}

std::vector<CommandOutcome> CommandTracker::Expire(microseconds now) {
  std::vector<CommandOutcome> expired;
  while (true) {
    // The search restarts from the front each round because erasing from a deque invalidates its
    // iterators. The bound is inclusive: a command sent at 0 expires when now is exactly 2000 ms.
    const auto it =
        std::ranges::find_if(in_flight_, [now](const InFlight& c) { return c.deadline <= now; });
    if (it == in_flight_.end()) break;
    const std::uint16_t opcode = it->opcode;
    in_flight_.erase(it);
    if (IsReceiverTest(opcode) || IsTransmitterTest(opcode)) test_ = TestState::Failed;
    expired.push_back({Severity::Unanswered, TimeoutText(opcode)});
  }
  return expired;
}

std::optional<microseconds> CommandTracker::NextDeadline() const {
  // Taking the minimum of an empty range is undefined, so this check has to come first.
  if (in_flight_.empty()) return std::nullopt;
  return std::ranges::min(in_flight_, {}, &InFlight::deadline).deadline;
}

// Only the queue is emptied; test_ and ended_ keep their values.
void CommandTracker::Forget() {
  in_flight_.clear();
}

}  // namespace rf
