#pragma once
// What became of each HCI command sent: answered, rejected, or left without
// a reply for longer than kCommandTimeout; and whether an LE Test End result
// can be a measurement at all. Time comes in from the caller, so a fake
// clock drives the timeout in tests and the window never waits.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "commands/measured_count.h"
#include "wire/command_reply.h"

namespace rf {

using std::chrono::microseconds;

// As long as the Linux kernel waits for an HCI command to be answered.
inline constexpr std::chrono::milliseconds kCommandTimeout{2000};

enum class Severity {
  Normal,
  Notice,      // succeeded, but the operator should read the line
  Rejected,    // a non-zero status, or the controller reports a hardware error
  Unanswered,  // no Command Complete or Command Status in time
};

struct CommandOutcome {
  Severity severity;
  std::string text;  // the status line
  friend bool operator==(const CommandOutcome&, const CommandOutcome&) = default;
};

inline constexpr const char* kTransmitterTestEnded =
    "transmitter test ended (the packet count applies to receiver tests)";
inline constexpr const char* kNoReceiverTestRunning =
    "no receiver test was running: nothing was measured";

// What the newest successful LE Test End Command Complete ended.
enum class EndedTest {
  Unknown,      // none since start
  Receiver,     // its count is a measurement
  Transmitter,  // a transmitter test: a board counts nothing
  Nothing,      // no test ran (none started, rejected, unanswered, or already ended)
};

class CommandTracker : public MeasuredCount {
 public:
  void Sent(std::uint16_t opcode, microseconds at);
  // Always says what the reply means; it also settles the oldest command in
  // flight with the same opcode, if any.
  CommandOutcome Replied(const wire::CommandReply& reply);
  // Commands whose time ran out by `now`, oldest first; each is settled.
  std::vector<CommandOutcome> Expire(microseconds now);
  std::optional<microseconds> NextDeadline() const;
  // The port closed: nothing in flight can be answered any more.
  void Forget();
  EndedTest LastEnded() const { return ended_; }
  bool CountMeasured() const override {
    return ended_ != EndedTest::Transmitter && ended_ != EndedTest::Nothing;
  }

 private:
  enum class TestState {
    None,                // no test command since start or reset
    ReceiverRunning,     // a receiver test was accepted
    TransmitterRunning,  // a transmitter test was accepted
    Failed,              // the last test command was rejected or unanswered
  };
  struct InFlight {
    std::uint16_t opcode;
    microseconds deadline;
  };

  CommandOutcome TestEndOutcome(const wire::CommandReply& reply) const;
  static EndedTest Ended(TestState state);
  void Settle(std::uint16_t opcode);

  std::deque<InFlight> in_flight_;
  TestState test_ = TestState::None;
  EndedTest ended_ = EndedTest::Unknown;
};

}  // namespace rf
