#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ble_sim/byte_recorder.h"
#include "ble_sim/h4_stream_parser.h"
#include "ble_sim/pseudo_terminal.h"
#include "ble_sim/signal_watch.h"
#include "ble_sim/sim_controller.h"
#include "ble_sim/sim_options.h"
#include "ble_sim/two_wire_board.h"

namespace sim {

// The I/O loop on the pty master: read what the client sends, record it, answer it, and
// run the flood when asked to. Ends on a signal, at the end of its lifetime or on a flood
// that is meant to end it.
class SimSession {
 public:
  SimSession(const SimOptions& options, const PseudoTerminal& pty, const SignalWatch& signals,
             ByteRecorder& recorder);

  int Run();  // the process exit code

 private:
  enum class FloodState { kNone, kArmed, kRunning, kOver };

  short WaitFor(short events, std::chrono::milliseconds cap = std::chrono::milliseconds::max());
  void ReceiveChunk();
  void StreamOwedEvents();
  void Answer(const std::vector<Packet>& packets);
  void AnswerTwoWire(std::span<const std::uint8_t> chunk);
  void Hold(std::chrono::steady_clock::time_point now, std::chrono::milliseconds delay,
            std::vector<std::uint8_t> reply, bool to_command);
  bool AtOurSpeed();
  void SendDueReplies();
  std::chrono::milliseconds UntilNextReply() const;
  void Send(std::span<const std::uint8_t> bytes);
  void RunFlood(const FloodPlan& plan);
  std::uint64_t WriteFloodChunk(std::uint64_t written, std::uint64_t target);
  void WaitUntilClientHasRead();
  void LogParsed(const std::vector<Packet>& packets);
  void CountCommand();
  std::chrono::milliseconds UntilVanishing() const;
  void Stop(std::string_view why, int exit_code);
  void FailOn(const char* call);
  bool Stopped() const { return exit_code_.has_value(); }

  const SimOptions& options_;
  const PseudoTerminal& pty_;
  int master_;
  const SignalWatch& signals_;
  ByteRecorder& recorder_;
  H4StreamParser parser_;
  SimController controller_;
  TwoWireBoard two_wire_;
  std::optional<std::uint32_t> reported_speed_;
  std::chrono::steady_clock::time_point deadline_;
  FloodState flood_;
  std::vector<std::uint8_t> flood_chunk_;
  std::uint64_t reported_stray_ = 0;
  std::uint64_t reported_rejected_ = 0;
  std::optional<int> exit_code_;
  std::chrono::steady_clock::time_point stream_start_;
  std::uint64_t streamed_ = 0;
  // Replies not yet due, in the order of their commands.
  struct HeldReply {
    std::chrono::steady_clock::time_point due;
    std::vector<std::uint8_t> bytes;
    bool to_command = false;  // answers an HCI command (counted by --vanish-after-commands)
  };
  std::deque<HeldReply> held_;
  std::uint64_t commands_seen_ = 0;
  std::uint64_t commands_answered_ = 0;
  std::optional<std::chrono::steady_clock::time_point> vanish_at_;
};

}  // namespace sim
