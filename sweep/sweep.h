#pragma once
// A channel sweep on one board, or on a receiving board with a second board transmitting:
// for each channel LE Test End first (so no earlier test is left running), start, dwell,
// LE Test End, record. A dwell that could wrap the 16-bit packet count is split into
// segments whose counts are added up.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sweep/hci_link.h"
#include "sweep/listening_window.h"
#include "sweep/stop_request.h"
#include "sweep/sweep_result.h"
#include "sweep/test_settings.h"
#include "sweep/test_timing.h"

namespace sweep {

struct SweepPlan {
  Direction direction = Direction::kReceiver;
  TestSettings settings;
  std::vector<int> channels;
  Millis dwell{1000};
  // The tester's packet interval: splits the dwell and, with the window each segment was
  // measured to last, gives --expected auto.
  Micros packet_interval{625};
  std::optional<std::uint64_t> expected;  // packets the tester sent per channel
  bool expected_auto = false;
  std::optional<float> per_limit;  // percent
  bool stop_on_error = false;      // else a failed channel is recorded and the next one runs
  Millis reply_timeout = kReplyTimeout;
  // The largest count the board's LE Test End can report: 16 bits over HCI, 15 over 2-wire.
  std::uint32_t max_count = rf::kMaxCountablePackets;
  // Dwell still to come after this sweep (the later steps of a plan), so that the time left
  // in the progress lines is the whole run's.
  Millis dwell_after{0};
};

// The interval of the test packets the settings describe (what --expected auto assumes).
Micros PacketIntervalFor(const TestSettings& settings);

// "ch 19: receiving, segment 2 of 3, 41 s left".
using ProgressSink = std::function<void(const std::string&)>;

class Sweep {
 public:
  // `transmitter` is the second board of a two-board run, or null. `stop` (may be null)
  // ends the run early: the test running is ended on every board, and the channels not
  // finished are recorded as not run.
  Sweep(SweepPlan plan, HciLink& board, HciLink* transmitter, ProgressSink progress,
        const StopRequest* stop = nullptr);

  // One result per channel of the plan, unless --stop-on-error ended it early.
  std::vector<ChannelResult> Run();

  // Called with each channel's result as it is recorded, on the sweep's thread: a live view
  // shows the channel then, not when the sweep ends.
  using ChannelSink = std::function<void(const ChannelResult&)>;
  void OnChannel(ChannelSink sink) { on_channel_ = std::move(sink); }

 private:
  // When a segment's tests started, on the board under test and the transmitting board.
  struct Starts {
    CommandTiming receiver;
    CommandTiming transmitter;
  };

  ChannelResult RunChannel(int channel, std::size_t index);
  StepRecord Record(const Exchange& exchange, const char* board, std::uint16_t opcode,
                    const char* note);
  bool Step(ChannelResult& result, HciLink& link, const char* board, std::uint16_t opcode,
            const wire::Bytes& frame, const char* note, bool any_status = false,
            CommandTiming* timing = nullptr);
  // Why no further command may start: a stop, or a board's failed port.
  std::optional<std::string> Halted() const;
  ChannelResult NotRun(ChannelResult result, const std::string& reason) const;
  // Ends the test on each board whose port still works, the transmitter first.
  void Quieten(ChannelResult& result);
  bool StartTests(ChannelResult& result, int channel, Starts& starts);
  bool EndTests(ChannelResult& result, Millis dwell, const Starts& starts);
  void Settle(ChannelResult& result, HciLink& link, const char* board);
  void KeepLate(ChannelResult& result, const char* board, const std::vector<LateReply>& late);
  void Evaluate(ChannelResult& result) const;
  Millis TimeLeft(std::size_t channel_index, std::size_t segment) const;

  SweepPlan plan_;
  HciLink& board_;
  HciLink* transmitter_;
  ProgressSink progress_;
  ChannelSink on_channel_;
  const StopRequest* stop_;
  std::vector<Micros> segments_;
  std::vector<ChannelResult> done_;  // the channels run so far, for their late replies
};

}  // namespace sweep
