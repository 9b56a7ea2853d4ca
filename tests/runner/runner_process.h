#pragma once
// The real ble-rf-run program, run to its end with a bound on the time it may take.

#include <chrono>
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

std::string ReadText(const std::string& path);

// The H4 packets of a btsnoop file in order, with whether each was sent by the host.
struct CapturedFrame {
  bool sent = false;
  std::vector<std::uint8_t> bytes;
  bool operator==(const CapturedFrame&) const = default;
};
std::vector<CapturedFrame> ReadCapture(const std::string& path);

}  // namespace runner::test
