// (b) the cost of appending a line to the shown log as it grows from 1e3 to
// 1e6 lines, and the memory it holds.

#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/log_view.h"
#include "bench/clock_and_memory.h"
#include "bench/sections.h"

namespace bench {
namespace {
constexpr std::size_t kSample = 1000;  // appends timed at each size
constexpr std::size_t kEventsEvery = 500;  // let the view repaint as it would in use
}  // namespace

void RunLogSection(std::size_t max_lines) {
  std::printf("\n(b) appending to the shown log (cap %zu lines)\n", static_cast<std::size_t>(rf::kLogLineCap));
  LogView view;
  view.resize(600, 400);
  view.show();
  const std::vector<std::uint8_t> reply{0x04, 0x0E, 0x04, 0x01, 0x1D, 0x20, 0x00};
  const std::string sent = "send Rx cmd->01 1D 20 01 13 ";
  std::size_t appended = 0;
  auto append = [&] {
    if (appended % 2) {
      view.AppendHexLine("Recv:", reply);
    } else {
      view.AppendLine(sent);
    }
    if (++appended % kEventsEvery == 0) QCoreApplication::processEvents();
  };
  for (std::size_t size = 1000; size <= max_lines; size *= 10) {
    while (appended + kSample < size) append();
    const auto t0 = Clock::now();
    for (std::size_t i = 0; i < kSample; ++i) append();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / kSample;
    std::printf("  at %8zu lines: %7.0f ns per line, log holds %s in %zu lines, resident %s\n", size, ns,
                Mb(static_cast<double>(view.log().MemoryBytes())).c_str(), view.log().LineCount(),
                Mb(static_cast<double>(ResidentBytes())).c_str());
  }
}

}  // namespace bench
