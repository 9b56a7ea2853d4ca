#include "sweep/sweep.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "link/per_statistics.h"
#include "sweep/packet_figures.h"
#include "sweep/test_command.h"
#include "wire/command_table.h"
#include "wire/status_codes.h"
#include "wire/value_text.h"

namespace sweep {
namespace {

constexpr std::size_t kCountBytes = 2;
constexpr std::int64_t kMsPerSecond = 1000;
constexpr const char* kSettleNote = "brings the board back to a known state after a silence";

std::string ChannelName(int channel) {
  return "ch " + std::to_string(channel) + " (" + std::to_string(ChannelMhz(channel)) + " MHz)";
}

// What became of a channel, as the summary will say it: "ch 39 (2480 MHz): per-failed: PER
// 25.00% above the limit of 20.00%".
std::string VerdictLine(const ChannelResult& r) {
  std::string line = ChannelName(r.channel) + ": " + std::string(OutcomeName(r.outcome));
  if (!r.reason.empty()) return line + ": " + r.reason;
  if (r.per) return line + ", PER " + rf::FormatRate(*r.per, ".");
  if (r.direction == Direction::kReceiver && !Failed(r.outcome)) {
    return line + ", " + std::to_string(r.received) + " packets";
  }
  return line;
}

std::string Seconds(Millis time) {
  return std::to_string((time.count() + 999) / 1000) + " s";
}

std::string PortReason(const rf::PortFault& fault, bool transmitter) {
  const char* what = fault.failure == rf::PortFailure::kLost ? "port lost" : "port failed";
  return transmitter ? std::string("transmitting board's ") + what : std::string(what);
}

// "2 s" for whole seconds, else "300 ms".
std::string DurationText(Millis time) {
  if (time.count() % 1000 == 0) return std::to_string(time.count() / 1000) + " s";
  return std::to_string(time.count()) + " ms";
}

}  // namespace

Micros PacketIntervalFor(const TestSettings& settings) {
  return PacketInterval(PacketDuration(settings.phy, settings.length, settings.cte.length));
}

Sweep::Sweep(SweepPlan plan, HciLink& board, HciLink* transmitter, ProgressSink progress,
             const StopRequest* stop)
    : plan_(std::move(plan)),
      board_(board),
      transmitter_(transmitter),
      progress_(std::move(progress)),
      stop_(stop) {
  // Only a receiver's count can wrap; a transmitter's dwell runs in one piece.
  segments_ =
      plan_.direction == Direction::kReceiver
          ? SplitDwell(std::chrono::duration_cast<Micros>(plan_.dwell), plan_.packet_interval,
                       plan_.max_count)
          : std::vector<Micros>{std::chrono::duration_cast<Micros>(plan_.dwell)};
  if (segments_.size() > 1 && progress_) {
    progress_("dwell of " + Seconds(plan_.dwell) + " split into " +
              std::to_string(segments_.size()) + " segments: at one packet every " +
              std::to_string(plan_.packet_interval.count()) +
              " us the " + std::to_string(std::bit_width(plan_.max_count)) +
              "-bit count would wrap; their counts are added up");
  }
}

std::vector<ChannelResult> Sweep::Run() {
  done_.clear();
  for (std::size_t i = 0; i < plan_.channels.size(); ++i) {
    if (const auto halted = Halted()) {
      ChannelResult result;
      result.channel = plan_.channels[i];
      result.direction = plan_.direction;
      done_.push_back(NotRun(std::move(result), *halted));
      if (on_channel_) on_channel_(done_.back());
      continue;
    }
    ChannelResult result = RunChannel(plan_.channels[i], i);
    if (progress_) progress_(VerdictLine(result));
    const bool last = i + 1 == plan_.channels.size();
    const bool stop = plan_.stop_on_error && Failed(result.outcome) &&
                      result.outcome != ChannelOutcome::kPerFailed &&
                      result.outcome != ChannelOutcome::kNotRun;
    if (!last && !stop && !Halted()) {
      Settle(result, board_, "dut");
      if (transmitter_) Settle(result, *transmitter_, "tx");
    }
    done_.push_back(std::move(result));
    if (on_channel_) on_channel_(done_.back());
    if (stop) break;
  }
  return std::move(done_);
}

std::optional<std::string> Sweep::Halted() const {
  if (stop_ && stop_->Requested()) return StoppedReason(stop_->SignalNumber());
  if (const auto fault = board_.PortFault()) return PortReason(*fault, false);
  if (transmitter_) {
    if (const auto fault = transmitter_->PortFault()) return PortReason(*fault, true);
  }
  return std::nullopt;
}

ChannelResult Sweep::NotRun(ChannelResult result, const std::string& reason) const {
  result.outcome = ChannelOutcome::kNotRun;
  result.reason = reason;
  return result;
}

void Sweep::Quieten(ChannelResult& result) {
  const Command end = TestEndCommand();
  for (HciLink* link : {transmitter_, &board_}) {
    if (!link || link->PortFault()) continue;
    const char* board = link == &board_ ? "dut" : "tx";
    const Exchange exchange = link->Transact(FrameOf(end), end.opcode, OnStop::kWaitForReply);
    if (!exchange.written) continue;
    KeepLate(result, board, exchange.late);
    // A channel cut short has no count.
    result.steps.push_back(
        Record(exchange, board, end.opcode, "ends the test: the channel was cut short"));
  }
}

Millis Sweep::TimeLeft(std::size_t channel_index, std::size_t segment) const {
  const auto channels_left = static_cast<std::int64_t>(plan_.channels.size() - channel_index - 1);
  Millis left = plan_.dwell_after + plan_.dwell * channels_left;
  for (std::size_t s = segment; s < segments_.size(); ++s) {
    left += std::chrono::duration_cast<Millis>(segments_[s]);
  }
  return left;
}

StepRecord Sweep::Record(const Exchange& exchange, const char* board, std::uint16_t opcode,
                         const char* note) {
  return StepRecord{.board = board,
                    .command = wire::CommandShortName(opcode),
                    .opcode = opcode,
                    .sent = exchange.sent,
                    .received = exchange.received,
                    .status = exchange.reply ? exchange.reply->status : std::nullopt,
                    .packets = std::nullopt,
                    .note = note,
                    .at = exchange.at,
                    .took = exchange.took,
                    .command_id = exchange.command,
                    .late_reply = std::nullopt};
}

bool Sweep::Step(ChannelResult& result, HciLink& link, const char* board, std::uint16_t opcode,
                 const wire::Bytes& frame, const char* note, bool any_status,
                 CommandTiming* timing) {
  // A test that was started is always ended, so its LE Test End is waited for even when
  // the run is being stopped.
  const OnStop on_stop =
      opcode == TestEndCommand().opcode ? OnStop::kWaitForReply : OnStop::kAbandon;
  const Exchange exchange = link.Transact(frame, opcode, on_stop);
  KeepLate(result, board, exchange.late);
  if (timing) *timing = CommandTiming{exchange.sent_at, exchange.answered_at};
  StepRecord step = Record(exchange, board, opcode, note);
  step.status.reset();
  const std::string where =
      std::string(step.command) + (transmitter_ ? " on the " : "") +
      (transmitter_ ? (std::string(board) == "tx" ? "transmitting board" : "receiving board") : "");
  bool ok = true;
  if (exchange.fault != LinkFault::kNone) {
    result.outcome = ChannelOutcome::kNotRun;
    result.reason = Halted().value_or("not run");
    // What never left for the board is not in the record, as it is not in the capture.
    if (exchange.written) result.steps.push_back(std::move(step));
    return false;
  } else if (!exchange.reply) {
    result.outcome = ChannelOutcome::kNoReply;
    result.reason = "no reply to " + where + " within " + DurationText(plan_.reply_timeout);
    ok = false;
  } else if (!exchange.reply->status) {
    result.outcome = ChannelOutcome::kBadReply;
    result.reason = "the reply to " + where + " carries no status";
    ok = false;
  } else {
    step.status = exchange.reply->status;
    if (*step.status != wire::kStatusSuccess && !any_status) {
      result.outcome = ChannelOutcome::kRejected;
      // A 2-wire board's refusal names its step; its HCI status (0x1F) would not.
      result.reason = where + " rejected: " +
                      (exchange.reply_text.empty() ? wire::StatusText(*step.status)
                                                   : exchange.reply_text);
      ok = false;
    } else if (opcode == TestEndCommand().opcode && *step.status == wire::kStatusSuccess) {
      const wire::Bytes& rest = exchange.reply->return_parameters;
      if (rest.size() < kCountBytes) {
        result.outcome = ChannelOutcome::kBadReply;
        result.reason = "the reply to " + where + " carries no packet count";
        ok = false;
      } else {
        step.packets = wire::ReadLe16(rest, 0);
      }
    }
  }
  result.steps.push_back(std::move(step));
  return ok;
}

// A late reply goes to the step of its own command, in this channel or an earlier one, and
// is never counted: that command's channel has already been judged without it.
void Sweep::KeepLate(ChannelResult& result, const char* board, const std::vector<LateReply>& late) {
  for (const LateReply& reply : late) {
    LateAnswer answer{.at = reply.at, .status = reply.reply.status, .packets = std::nullopt};
    if (reply.reply.opcode == TestEndCommand().opcode &&
        reply.reply.status == wire::kStatusSuccess &&
        reply.reply.return_parameters.size() >= kCountBytes) {
      answer.packets = wire::ReadLe16(reply.reply.return_parameters, 0);
    }
    const auto owns = [&](const StepRecord& step) {
      return step.board == board && step.command_id == reply.command;
    };
    const auto find_in = [&](ChannelResult& channel) -> StepRecord* {
      const auto it = std::ranges::find_if(channel.steps, owns);
      return it == channel.steps.end() ? nullptr : &*it;
    };
    ChannelResult* channel = &result;
    StepRecord* step = find_in(result);
    for (auto it = done_.rbegin(); !step && it != done_.rend(); ++it) {
      channel = &*it;
      step = find_in(*it);
    }
    if (!step) continue;
    step->late_reply = answer;
    // The step that ended the channel is its last but a Reset of the settling.
    const auto failed =
        std::ranges::find_if(channel->steps.rbegin(), channel->steps.rend(),
                             [](const StepRecord& s) { return s.note != kSettleNote; });
    if (channel->outcome == ChannelOutcome::kNoReply && failed != channel->steps.rend() &&
        &*failed == step) {
      channel->reason += "; its reply came at " + std::to_string(answer.at.count()) +
                         " ms, too late, and was not counted";
    }
  }
}

// After a silence the board may still answer. Its late replies are waited out for one more
// reply timeout, so that none arrives during the next channel; if some are still owed, HCI
// Reset: a controller answers in order, so once Reset is answered nothing older will be, and
// whatever test was left running is stopped.
void Sweep::Settle(ChannelResult& result, HciLink& link, const char* board) {
  if (link.Unanswered() == 0) return;
  KeepLate(result, board, link.AwaitLateReplies(plan_.reply_timeout));
  if (link.Unanswered() == 0) return;
  const Command reset = ResetCommand();
  const Exchange exchange = link.Transact(FrameOf(reset), reset.opcode, OnStop::kAbandon);
  if (!exchange.written) return;
  KeepLate(result, board, exchange.late);
  result.steps.push_back(Record(exchange, board, reset.opcode, kSettleNote));
}

// The receiver starts before the transmitter, so it hears the first packet.
bool Sweep::StartTests(ChannelResult& result, int channel, Starts& starts) {
  const Command start = TestCommand(plan_.direction, plan_.settings, channel);
  if (!Step(result, board_, "dut", start.opcode, FrameOf(start), "starts the test", false,
            &starts.receiver)) {
    return false;
  }
  if (!transmitter_) return true;
  TestSettings sending = plan_.settings;
  sending.modulation = Modulation::kStandard;  // not a transmitter's field
  const Command send = TestCommand(Direction::kTransmitter, sending, channel);
  return Step(result, *transmitter_, "tx", send.opcode, FrameOf(send), "starts the transmitter",
              false, &starts.transmitter);
}

// The transmitter stops before the receiver, so the receiver counts every packet sent.
bool Sweep::EndTests(ChannelResult& result, Millis dwell, const Starts& starts) {
  const Command end = TestEndCommand();
  CommandTiming transmitter_end;
  if (transmitter_ && !Step(result, *transmitter_, "tx", end.opcode, FrameOf(end),
                            "stops the transmitter", false, &transmitter_end)) {
    return false;
  }
  CommandTiming board_end;
  if (!Step(result, board_, "dut", end.opcode, FrameOf(end), "ends the test and reads the count",
            false, &board_end)) {
    return false;
  }
  const WindowSide side =
      plan_.direction == Direction::kReceiver ? WindowSide::kReceiver : WindowSide::kTransmitter;
  ListeningWindow window = WindowBetween(starts.receiver, board_end, side);
  if (transmitter_) {
    window = Overlap(window,
                     WindowBetween(starts.transmitter, transmitter_end, WindowSide::kTransmitter));
  }
  const std::uint16_t packets = result.steps.back().packets.value_or(0);
  result.segments.push_back(Segment{.dwell = dwell, .packets = packets, .window = window});
  result.received += packets;
  return true;
}

ChannelResult Sweep::RunChannel(int channel, std::size_t index) {
  ChannelResult result;
  result.channel = channel;
  result.direction = plan_.direction;
  const Command end = TestEndCommand();
  // A channel cut short by a stop or a lost port leaves no board running its test.
  const auto cut_short = [this](ChannelResult& r) -> ChannelResult {
    if (r.outcome == ChannelOutcome::kNotRun) Quieten(r);
    return std::move(r);
  };
  // Whatever an earlier run left going is stopped first; a board with nothing running may
  // answer with an error status, which is fine here.
  if (transmitter_ && !Step(result, *transmitter_, "tx", end.opcode, FrameOf(end),
                            "clears an earlier test", true)) {
    return cut_short(result);
  }
  if (!Step(result, board_, "dut", end.opcode, FrameOf(end), "clears an earlier test", true)) {
    return cut_short(result);
  }
  result.steps.back().packets.reset();  // not this channel's count
  if (transmitter_) result.steps[0].packets.reset();
  for (std::size_t s = 0; s < segments_.size(); ++s) {
    if (const auto halted = Halted()) return NotRun(std::move(result), *halted);
    if (progress_) {
      std::string line = ChannelName(channel) + ": " +
                         (plan_.direction == Direction::kReceiver ? "receiving" : "transmitting") +
                         ", channel " + std::to_string(index + 1) + " of " +
                         std::to_string(plan_.channels.size());
      if (segments_.size() > 1) {
        line += ", segment " + std::to_string(s + 1) + " of " + std::to_string(segments_.size());
      }
      // The link's clock runs from the start of the run, so this is the run's elapsed time.
      const StepRecord& last = result.steps.back();
      progress_(line + ", " + std::to_string((last.at + last.took).count() / kMsPerSecond) +
                " s elapsed, " + Seconds(TimeLeft(index, s)) + " left");
    }
    Starts starts;
    if (!StartTests(result, channel, starts)) return cut_short(result);
    if (board_.Wait(segments_[s]) != LinkFault::kNone) {
      result = NotRun(std::move(result), Halted().value_or("not run"));
      return cut_short(result);
    }
    if (!EndTests(result, std::chrono::duration_cast<Millis>(segments_[s]), starts)) {
      return cut_short(result);
    }
  }
  Evaluate(result);
  return result;
}

void Sweep::Evaluate(ChannelResult& result) const {
  if (plan_.direction != Direction::kReceiver) return;
  if (plan_.expected_auto) {
    std::uint64_t sent = 0;
    const Segment* overfull = nullptr;
    for (Segment& segment : result.segments) {
      const ExpectedPackets expected =
          ExpectedIn(segment.window, plan_.packet_interval, segment.packets);
      segment.expected = expected.packets;
      sent += expected.packets;
      if (expected.more_than_sent && !overfull) overfull = &segment;
    }
    result.expected = sent;
    if (overfull) {
      result.outcome = ChannelOutcome::kPerFailed;
      result.reason = "more packets received (" + std::to_string(overfull->packets) +
                      ") than a tester at one packet every " +
                      std::to_string(plan_.packet_interval.count()) + " us can send in the " +
                      std::to_string(overfull->window.longest.count()) + " us the " +
                      std::string(WindowSideName(overfull->window.side)) + " window lasted at most";
      return;
    }
  } else {
    result.expected = plan_.expected;
  }
  if (!result.expected) return;
  const std::optional<PacketFigures> figures = FiguresFor(result.received, *result.expected);
  if (!figures) return;
  if (figures->more_than_expected) {
    result.outcome = ChannelOutcome::kPerFailed;
    result.reason = "more packets received (" + std::to_string(result.received) +
                    ") than the tester sent (" + std::to_string(*result.expected) + ")";
    return;
  }
  result.per = figures->per;
  result.success = figures->success;
  if (!plan_.per_limit) return;
  if (*result.per > *plan_.per_limit) {
    result.outcome = ChannelOutcome::kPerFailed;
    result.reason = "PER " + rf::FormatRate(*result.per, ".") + " above the limit of " +
                    rf::FormatRate(*plan_.per_limit, ".");
  } else {
    result.outcome = ChannelOutcome::kPassed;
  }
}

}  // namespace sweep
