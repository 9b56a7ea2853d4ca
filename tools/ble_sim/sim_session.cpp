#include "ble_sim/sim_session.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "ble_sim/exit_codes.h"
#include "ble_sim/flood_pattern.h"
#include "ble_sim/packet_description.h"

namespace sim {
namespace {

constexpr std::size_t kReadChunkBytes = 4096;
constexpr std::size_t kFloodChunkBytes = 4096;
constexpr short kReadable = POLLIN | POLLHUP | POLLERR;
constexpr std::chrono::milliseconds kDrainTimeout{2000};
constexpr std::chrono::milliseconds kDrainCheckInterval{10};
constexpr int kQuietChecksToDrain = 3;
constexpr std::chrono::milliseconds kStreamTick{5};
constexpr std::uint64_t kMicrosPerSecond = 1'000'000;
// A vendor-specific event (04 FF, 30 parameter bytes) of the kind boards log with.
constexpr std::array<std::uint8_t, 33> kStreamEvent = {
    0x04, 0xFF, 0x1E, 0x4C, 0x4F, 0x47, 0x20, 0x72, 0x78, 0x20, 0x73,
    0x74, 0x61, 0x74, 0x75, 0x73, 0x20, 0x6F, 0x6B, 0x20, 0x30, 0x31,
    0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x41, 0x42, 0x43};

bool WouldBlock(int error) {
  return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

}  // namespace

SimSession::SimSession(const SimOptions& options, const PseudoTerminal& pty,
                       const SignalWatch& signals, ByteRecorder& recorder)
    : options_(options),
      pty_(pty),
      master_(pty.Master()),
      signals_(signals),
      recorder_(recorder),
      controller_(options.controller),
      two_wire_(options.controller),
      deadline_(std::chrono::steady_clock::now() + options.lifetime),
      flood_(options.flood ? FloodState::kArmed : FloodState::kNone) {}

int SimSession::Run() {
  stream_start_ = std::chrono::steady_clock::now();
  const bool streaming = options_.stream_bytes_per_second > 0;
  while (!Stopped()) {
    const auto cap = std::min(
        streaming ? std::min(kStreamTick, UntilNextReply()) : UntilNextReply(), UntilVanishing());
    const short ready = WaitFor(POLLIN, cap);
    if (ready & kReadable) ReceiveChunk();
    SendDueReplies();
    if (streaming) StreamOwedEvents();
    if (vanish_at_ && std::chrono::steady_clock::now() >= *vanish_at_) {
      // Returning closes the pty master: the client's line hangs up, as a pulled cable.
      Stop("vanishing after " + std::to_string(commands_answered_) + " commands", kExitOk);
    }
  }
  return *exit_code_;
}

std::chrono::milliseconds SimSession::UntilVanishing() const {
  if (!vanish_at_) return std::chrono::milliseconds::max();
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(*vanish_at_ - std::chrono::steady_clock::now());
  return std::max(left, std::chrono::milliseconds(0));
}

void SimSession::CountCommand() {
  ++commands_answered_;
  if (!options_.vanish || vanish_at_ || commands_answered_ < options_.vanish->after_commands) {
    return;
  }
  // The last reply reaches the client whole; only then does the board go. Commands read
  // meanwhile are answered but count no further.
  vanish_at_ = std::chrono::steady_clock::time_point::max();
  WaitUntilClientHasRead();
  vanish_at_ = std::chrono::steady_clock::now() + options_.vanish->delay;
}

// Whole events only, between replies, so every reply still arrives in one piece.
void SimSession::StreamOwedEvents() {
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - stream_start_);
  const std::uint64_t due = static_cast<std::uint64_t>(elapsed.count()) *
                            options_.stream_bytes_per_second / kMicrosPerSecond;
  std::vector<std::uint8_t> events;
  while (streamed_ + events.size() + kStreamEvent.size() <= due) {
    events.insert(events.end(), kStreamEvent.begin(), kStreamEvent.end());
  }
  if (events.empty()) return;
  Send(events);
  streamed_ += events.size();
}

// Returns the master's revents; 0 when we woke for a signal, the lifetime or a failure.
short SimSession::WaitFor(short events, std::chrono::milliseconds cap) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
  if (left.count() <= 0) {
    Stop("lifetime over", kExitOk);
    return 0;
  }
  std::array<pollfd, 2> fds = {{{master_, events, 0}, {signals_.Fd(), POLLIN, 0}}};
  const auto timeout = std::min(left, cap);
  if (::poll(fds.data(), fds.size(), static_cast<int>(timeout.count())) < 0) {
    if (errno != EINTR) FailOn("poll");
    return 0;
  }
  if (fds[1].revents & POLLIN) {
    Stop("stopping on signal " + std::to_string(signals_.Take()), kExitOk);
    return 0;
  }
  return fds[0].revents;
}

void SimSession::ReceiveChunk() {
  std::array<std::uint8_t, kReadChunkBytes> buffer{};
  const ssize_t got = ::read(master_, buffer.data(), buffer.size());
  if (got <= 0) {
    // We hold the slave open, so EOF or EIO here means the pty itself is gone.
    if (got == 0 || !WouldBlock(errno)) FailOn("read");
    return;
  }
  const std::span<const std::uint8_t> chunk(buffer.data(), static_cast<std::size_t>(got));
  recorder_.Append(chunk);
  if (!AtOurSpeed()) return;
  if (options_.protocol == SimProtocol::kTwoWire) {
    AnswerTwoWire(chunk);
    return;
  }
  const std::vector<Packet> packets = parser_.Feed(chunk);
  LogParsed(packets);
  if (flood_ == FloodState::kArmed) {
    // What triggered the flood is parsed but not answered: the client gets the flood alone.
    flood_ = FloodState::kRunning;
    RunFlood(*options_.flood);
    flood_ = FloodState::kOver;
  } else if (flood_ != FloodState::kRunning) {
    Answer(packets);
  }
}

// A controller takes each command as it comes (a receiver test listens from then on) but
// answers in order, so a held reply holds back the ones behind it.
void SimSession::Answer(const std::vector<Packet>& packets) {
  const auto now = std::chrono::steady_clock::now();
  for (const Packet& packet : packets) {
    const std::vector<std::uint8_t> reply = controller_.Reply(packet, now);
    auto delay = options_.reply_delay;
    const auto* command = std::get_if<HciCommand>(&packet);
    if (command) {
      delay += options_.controller.faults.LatenessOf(command->opcode, ++commands_seen_);
    }
    if (reply.empty()) continue;
    Hold(now, delay, reply, command != nullptr);
  }
  SendDueReplies();
}

void SimSession::Hold(std::chrono::steady_clock::time_point now, std::chrono::milliseconds delay,
                      std::vector<std::uint8_t> reply, bool to_command) {
  auto due = now + delay;
  if (!held_.empty()) due = std::max(due, held_.back().due);
  held_.push_back(HeldReply{due, std::move(reply), to_command});
}

// A board at another speed sees framing errors and noise, never a command: silence.
bool SimSession::AtOurSpeed() {
  if (!options_.baud) return true;
  const auto speed = pty_.ClientBaud();
  if (speed == options_.baud) return true;
  if (speed != reported_speed_) {
    reported_speed_ = speed;
    std::cerr << "ble-sim: bytes at " << (speed ? std::to_string(*speed) : "an unusual speed")
              << " baud ignored: this board listens at " << *options_.baud << std::endl;
  }
  return false;
}

// Each whole command word gets its event word; --late and --mute name command words here.
void SimSession::AnswerTwoWire(std::span<const std::uint8_t> chunk) {
  const auto now = std::chrono::steady_clock::now();
  std::vector<std::string> notes;
  const std::vector<TwoWireExchange> exchanges = two_wire_.Take(chunk, now, notes);
  for (const std::string& note : notes) std::cerr << "ble-sim: " << note << std::endl;
  for (const auto& [command, event] : exchanges) {
    if (options_.verbose) {
      std::cerr << "ble-sim: 2-wire command " << command << " -> event " << event << '\n';
    }
    const auto& faults = options_.controller.faults;
    const auto delay = options_.reply_delay + faults.LatenessOf(command, ++commands_seen_);
    if (faults.IsMuted(command)) continue;
    Hold(now, delay,
         {static_cast<std::uint8_t>(event >> 8), static_cast<std::uint8_t>(event & 0xFF)}, true);
  }
  SendDueReplies();
}

void SimSession::SendDueReplies() {
  const auto now = std::chrono::steady_clock::now();
  while (!held_.empty() && held_.front().due <= now && !Stopped()) {
    const HeldReply reply = std::move(held_.front());
    held_.pop_front();
    Send(reply.bytes);
    if (reply.to_command) CountCommand();
  }
}

std::chrono::milliseconds SimSession::UntilNextReply() const {
  if (held_.empty()) return std::chrono::milliseconds::max();
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(held_.front().due -
                                                                 std::chrono::steady_clock::now());
  return std::max(left, std::chrono::milliseconds(0));
}

void SimSession::Send(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty() && !Stopped()) {
    const ssize_t written = ::write(master_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(written));
    } else if (written < 0 && !WouldBlock(errno)) {
      FailOn("write");
    } else {
      WaitFor(POLLOUT);
    }
  }
}

void SimSession::RunFlood(const FloodPlan& plan) {
  const std::uint64_t target = plan.BytesToWrite();
  std::uint64_t written = 0;
  while (!Stopped() && written < target) {
    // Keep reading meanwhile: a client that writes while we flood must not stall us both.
    const short ready = WaitFor(POLLIN | POLLOUT);
    if (ready & kReadable) ReceiveChunk();
    if (ready & POLLOUT) written += WriteFloodChunk(written, target);
  }
  if (Stopped()) return;
  if (plan.cut_after) {
    Stop("flood cut after " + std::to_string(written) + " bytes", kExitOk);
    return;
  }
  std::cerr << "flood done" << std::endl;
  if (!plan.exit_when_done) return;
  WaitUntilClientHasRead();
  Stop("exiting after the flood", kExitOk);
}

// Closing the master throws away whatever the client has not read yet. A cut flood wants
// exactly that; a finished one is meant to arrive whole before the device disappears.
void SimSession::WaitUntilClientHasRead() {
  const auto give_up = std::chrono::steady_clock::now() + kDrainTimeout;
  int quiet_checks = 0;
  while (!Stopped() && quiet_checks < kQuietChecksToDrain &&
         std::chrono::steady_clock::now() < give_up) {
    // Written bytes pass through the kernel's buffers before the count sees them, so one
    // empty reading is not enough.
    quiet_checks = pty_.UnreadByClient() == 0 ? quiet_checks + 1 : 0;
    if (WaitFor(POLLIN, kDrainCheckInterval) & kReadable) ReceiveChunk();
  }
}

std::uint64_t SimSession::WriteFloodChunk(std::uint64_t written, std::uint64_t target) {
  const std::size_t size =
      static_cast<std::size_t>(std::min<std::uint64_t>(kFloodChunkBytes, target - written));
  flood_chunk_.resize(size);
  for (std::size_t i = 0; i < size; ++i) flood_chunk_[i] = FloodByte(written + i);
  const ssize_t sent = ::write(master_, flood_chunk_.data(), size);
  if (sent >= 0) return static_cast<std::uint64_t>(sent);
  if (!WouldBlock(errno)) FailOn("write");
  return 0;
}

void SimSession::LogParsed(const std::vector<Packet>& packets) {
  if (!options_.verbose) return;
  for (const Packet& packet : packets) std::cerr << "ble-sim: " << Describe(packet) << '\n';
  if (parser_.StrayBytes() != reported_stray_) {
    reported_stray_ = parser_.StrayBytes();
    std::cerr << "ble-sim: " << reported_stray_ << " stray byte(s) discarded so far\n";
  }
  if (parser_.RejectedVendorPackets() != reported_rejected_) {
    reported_rejected_ = parser_.RejectedVendorPackets();
    std::cerr << "ble-sim: " << reported_rejected_ << " vendor packet(s) rejected so far\n";
  }
}

void SimSession::Stop(std::string_view why, int exit_code) {
  if (Stopped()) return;
  std::cerr << "ble-sim: " << why << std::endl;
  exit_code_ = exit_code;
}

void SimSession::FailOn(const char* call) {
  Stop(std::string(call) + " on the pty failed: " + std::strerror(errno), kExitFailure);
}

}  // namespace sim
