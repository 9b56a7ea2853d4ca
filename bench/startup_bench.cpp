// Process start to the first window mapped and fully drawn, on the X server,
// watched from outside: the tool's own program against a yardstick program
// with the same kinds of control, fonts and size (a binary of its own),
// started in turn. "Fully
// drawn" is the last damage report of the window before it stays quiet.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/clock_and_memory.h"
#include "bench/report.h"
#include "bench/sections.h"
#include "bench/x_display.h"

namespace bench {
namespace {

constexpr auto kQuiet = std::chrono::milliseconds(300);  // shorter than a text cursor's first blink
constexpr auto kGiveUp = std::chrono::milliseconds(20'000);
constexpr double kTargetRatio = 1.0;

pid_t Start(const char* program) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

bool TimeOne(TopLevelWatcher& watcher, const char* program, double& mapped_ms, double& painted_ms) {
  const auto t0 = Clock::now();
  const pid_t pid = Start(program);
  Clock::time_point mapped{}, painted{};
  const bool ok = watcher.WaitFirstFullPaint(kQuiet, kGiveUp, mapped, painted);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  mapped_ms = Millis(mapped - t0);
  painted_ms = Millis(painted - t0);
  return ok;
}

}  // namespace

void RunStartupSection(Report& report, int runs) {
  report.Heading("process start to the first window mapped and fully drawn, on the X server (" +
                 std::to_string(runs) + " runs each, interleaved)");
  TopLevelWatcher watcher;
  if (!watcher.Ok()) {
    report.Line("no DAMAGE extension on this display: section skipped");
    return;
  }
  const std::string load_before = LoadAverage();
  std::vector<double> tool, yardstick, tool_mapped, yardstick_mapped;
  int failed = 0;
  for (int i = 0; i < runs; ++i) {
    double m = 0, p = 0;
    if (TimeOne(watcher, RF_BENCH_YARDSTICK_WINDOW_PATH, m, p)) {
      yardstick.push_back(p);
      yardstick_mapped.push_back(m);
    } else {
      ++failed;
    }
    if (TimeOne(watcher, RF_BENCH_TOOL_PATH, m, p)) {
      tool.push_back(p);
      tool_mapped.push_back(m);
    } else {
      ++failed;
    }
  }
  const std::string load = "load " + load_before + " before, " + LoadAverage() + " after";
  if (failed) report.Line(std::to_string(failed) + " starts never showed a window in time");
  report.Add("startup.yardstick_painted_median", "ms", Median(yardstick),
             "mapped at " + std::to_string(Median(yardstick_mapped)).substr(0, 5) + " ms");
  report.Add("startup.tool_painted_median", "ms", Median(tool),
             "mapped at " + std::to_string(Median(tool_mapped)).substr(0, 5) + " ms");
  report.AddTarget("startup.ratio", "x", Median(yardstick) > 0 ? Median(tool) / Median(yardstick) : 0,
                   Goal::AtMost, kTargetRatio, "tool median / yardstick median, interleaved starts; " + load);
}

}  // namespace bench
