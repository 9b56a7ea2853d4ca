#pragma once
// The real ble-rf-run program, run to its end with a bound on the time it may take.

#include <QElapsedTimer>
#include <QProcess>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace runner::test {

struct RunOutput {
  int exit_code = -1;  // -1: did not finish in time or crashed
  std::string out;
  std::string err;
  std::chrono::milliseconds took{0};
};

struct RunHooks {
  std::function<void()> in_child;       // in the child between fork and exec (async-safe calls)
  std::function<void()> while_running;  // in the test once the program has started
};

RunOutput RunRunner(const std::vector<std::string>& args,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(30'000),
                    const RunHooks& hooks = {});

// The program started and left running, for what happens to it meanwhile: a signal at a
// chosen moment of its run.
class RunnerProcess {
 public:
  explicit RunnerProcess(const std::vector<std::string>& args);
  ~RunnerProcess();
  RunnerProcess(const RunnerProcess&) = delete;
  RunnerProcess& operator=(const RunnerProcess&) = delete;

  // Waits (bounded) until its stderr holds `text`; false if it did not come in time.
  bool WaitForError(const std::string& text, std::chrono::milliseconds limit);
  void Signal(int number) const;
  // Waits for its end; exit_code -1 if it did not end within `limit`. `took` is counted
  // from the call.
  RunOutput Finish(std::chrono::milliseconds limit);

 private:
  QProcess process_;
  std::string err_;
};

std::string ReadText(const std::string& path);

// The H4 command frames in what a board received (ble-sim's --record file), in order.
std::vector<std::vector<std::uint8_t>> CommandFrames(const std::string& bytes);

// The H4 packets of a btsnoop file in order, with whether each was sent by the host.
struct CapturedFrame {
  bool sent = false;
  std::vector<std::uint8_t> bytes;
  bool operator==(const CapturedFrame&) const = default;
};
std::vector<CapturedFrame> ReadCapture(const std::string& path);

}  // namespace runner::test
