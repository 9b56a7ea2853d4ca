#include "ble_sim/tester_session.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>

#include "ble_sim/exit_codes.h"

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint16_t kSetupReset = 0x0000;
constexpr double kMicrosPerMilli = 1000.0;

class TesterLine {
 public:
  TesterLine(const PseudoTerminal& pty, const SignalWatch& signals, Clock::time_point end)
      : fd_(pty.Master()), signals_(signals), end_(end) {}

  bool Stopped() const { return stopped_; }

  void Send(std::uint16_t word) {
    SendBytes({static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word & 0xFF)});
  }

  void SendBytes(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && !stopped_) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n > 0) done += static_cast<std::size_t>(n);
      else if (n < 0 && errno != EAGAIN && errno != EINTR) stopped_ = true;
      else Poll(POLLOUT, std::chrono::milliseconds(1));
    }
  }

  // The next event word within `wait`; anything before it that is not whole is dropped.
  std::optional<std::uint16_t> Event(std::chrono::milliseconds wait) {
    const auto deadline = Clock::now() + wait;
    while (!stopped_ && held_.size() < 2) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) break;
      if (Poll(POLLIN, left) & POLLIN) Read();
    }
    if (held_.size() < 2) return std::nullopt;
    const auto word = static_cast<std::uint16_t>((held_[0] << 8) | held_[1]);
    held_.erase(held_.begin(), held_.begin() + 2);
    return word;
  }

  void Drain() {
    while (Poll(POLLIN, std::chrono::milliseconds(0)) & POLLIN) Read();
    held_.clear();
  }

  void Pause(std::chrono::milliseconds duration) {
    const auto until = Clock::now() + duration;
    while (!stopped_) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
      if (left.count() <= 0) break;
      if (Poll(POLLIN, left) & POLLIN) Read();  // unasked bytes: not an event of ours
    }
    held_.clear();
  }

 private:
  short Poll(short events, std::chrono::milliseconds cap) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now());
    if (left.count() <= 0) {
      stopped_ = true;
      return 0;
    }
    std::array<pollfd, 2> fds{{{fd_, events, 0}, {signals_.Fd(), POLLIN, 0}}};
    const int timeout = static_cast<int>(std::min(left, cap).count());
    if (::poll(fds.data(), fds.size(), timeout) < 0) return 0;
    if (fds[1].revents & POLLIN) {
      std::cerr << "ble-sim: tester stopping on signal " << signals_.Take() << std::endl;
      stopped_ = true;
      return 0;
    }
    return fds[0].revents;
  }

  void Read() {
    std::array<std::uint8_t, 256> buffer{};
    const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n > 0) held_.insert(held_.end(), buffer.begin(), buffer.begin() + n);
  }

  int fd_;
  const SignalWatch& signals_;
  Clock::time_point end_;
  std::vector<std::uint8_t> held_;
  bool stopped_ = false;
};

std::string Hex4(std::uint16_t word) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", word);
  return text;
}

}  // namespace

int RunTester(const std::vector<TesterStep>& script, std::chrono::milliseconds event_wait,
              const std::string& log_path, const PseudoTerminal& pty, const SignalWatch& signals,
              std::chrono::seconds lifetime) {
  std::ofstream log(log_path, std::ios::trunc);
  if (!log) {
    std::cerr << "ble-sim: cannot write the tester log " << log_path << std::endl;
    return kExitFailure;
  }
  TesterLine line(pty, signals, Clock::now() + lifetime);
  // Knock until the other side answers: it may open the port after we start.
  while (!line.Stopped()) {
    line.Send(kSetupReset);
    if (line.Event(kTesterKnock)) break;
  }
  line.Pause(kTesterKnock);  // whatever else the knocking raised
  for (const TesterStep& step : script) {
    if (line.Stopped()) break;
    if (const auto* pause = std::get_if<TesterPause>(&step)) {
      line.Pause(pause->duration);
      continue;
    }
    if (const auto* byte = std::get_if<TesterByte>(&step)) {
      line.SendBytes({byte->value});
      continue;
    }
    const std::uint16_t word = std::get<std::uint16_t>(step);
    line.Drain();
    const auto sent = Clock::now();
    line.Send(word);
    const auto event = line.Event(event_wait);
    const double ms =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent).count() /
        kMicrosPerMilli;
    char took[32];
    std::snprintf(took, sizeof took, "%.3f ms", ms);
    log << Hex4(word) << ' ' << (event ? Hex4(*event) + " " + took : std::string("none"))
        << std::endl;
  }
  return line.Stopped() ? kExitFailure : kExitOk;
}

}  // namespace sim
