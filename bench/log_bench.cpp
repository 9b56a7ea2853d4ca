// The shown log: the CPU an appended line costs with the repaints it causes
// (the log's own refresh pace, on the X server), from 1e4 lines up past the
// line cap, and the memory the log holds per kept byte for short replies and
// for full 500-byte bursts. Lines come at a flood's pace, so that what they
// cost stands well above what the paced loop costs with nothing appended;
// the two are measured in turn, three times, and a figure whose spread is as
// large as itself is not reported.

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/comm_log.h"
#include "app/log_view.h"
#include "bench/clock_and_memory.h"
#include "bench/report.h"
#include "bench/sections.h"
#include "bench/window_probe.h"
#include "commands/shared_state.h"
#include "link/receive_capture.h"

namespace bench {
namespace {
constexpr std::size_t kSample = 50'000;  // lines timed in each try (fewer at the smallest size)
constexpr std::size_t kBatch = 5000;  // lines appended together, as a flood brings them
constexpr int kTries = 3;
constexpr std::size_t kFirstSize = 10'000;
constexpr int kBatchEveryMs = 10;
constexpr int kSettleMs = 300;  // longer than the log's slowest refresh delay
// After the last refresh is through, for its paint to be delivered.
constexpr int kPaintFlushMs = 20;
constexpr int kPollMs = 1;
constexpr std::size_t kFillEventsEvery = 500;
constexpr std::size_t kMemoryLines = 100'000;

class PaintCount : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// CPU of the process over appending `lines` lines in timed batches and
// letting the view repaint as it would in use, up to the paint of the last
// refresh; a loop that waits for nothing costs next to no CPU, so only the
// work is counted, not a fixed settling time.
double PacedCpu(const LogView& view, std::size_t lines, const std::function<void()>& append) {
  Spin(kSettleMs);
  const double cpu0 = CpuSeconds();
  std::size_t done = 0;
  QEventLoop loop;
  QTimer batch;
  QObject::connect(&batch, &QTimer::timeout, [&] {
    for (std::size_t i = 0; i < kBatch && done < lines; ++i, ++done) append();
    if (done >= lines) loop.quit();
  });
  batch.start(kBatchEveryMs);
  loop.exec();
  batch.stop();
  while (view.RefreshPending()) Spin(kPollMs);
  Spin(kPaintFlushMs);
  return CpuSeconds() - cpu0;
}

double BytesPerKeptByte(const std::vector<std::uint8_t>& line, double& bookkept) {
  const std::size_t heap0 = HeapInUse();
  auto log = std::make_unique<rf::CommLog>(rf::kLogLineCap);
  for (std::size_t i = 0; i < kMemoryLines; ++i) log->AppendBytes(rf::kReceivePrefix, line);
  const double kept = static_cast<double>(kMemoryLines * line.size());
  const double heap = static_cast<double>(HeapInUse() - heap0);
  bookkept = static_cast<double>(log->MemoryBytes()) / kept;
  return heap / kept;
}

}  // namespace

void RunLogSection(Report& report, std::size_t max_lines) {
  report.Heading("appending to the shown log (cap " + std::to_string(rf::kLogLineCap) +
                 " lines), CPU of the process with repaints, on the X server");
  LogView view;
  view.resize(600, 400);
  view.show();
  PaintCount paints;
  view.viewport()->installEventFilter(&paints);
  const std::vector<std::uint8_t> reply{0x04, 0x0E, 0x04, 0x01, 0x1D, 0x20, 0x00};
  const std::string sent = "send Rx cmd->01 1D 20 01 13 ";
  std::size_t appended = 0;
  auto append = [&] {
    if (appended++ % 2) {
      view.AppendHexLine(rf::kReceivePrefix, reply);
    } else {
      view.AppendLine(sent);
    }
  };
  for (std::size_t size = kFirstSize; size <= max_lines; size *= 10) {
    const std::size_t sample = std::min(kSample, size);
    while (appended < size) {
      append();
      if (appended % kFillEventsEvery == 0) QCoreApplication::processEvents();
    }
    // What the same paced loop costs with nothing appended (timers, wake-ups)
    // is not the log's; it is measured in turn with the appends.
    std::vector<double> per_line, idle_per_line;
    paints.paints = 0;
    for (int t = 0; t < kTries; ++t) {
      const double idle = PacedCpu(view, sample, [] {});
      const double cpu = PacedCpu(view, sample, append);
      idle_per_line.push_back(idle / static_cast<double>(sample) * 1e9);
      per_line.push_back((cpu - idle) / static_cast<double>(sample) * 1e9);
    }
    const double low = *std::min_element(per_line.begin(), per_line.end());
    const double spread = Max(per_line) - low;
    const bool capped = view.Log().Dropped() > 0;
    const std::string name = "log.append_per_line_from_" + std::to_string(size);
    char tries[160];
    std::snprintf(tries, sizeof tries, "%d tries %.0f to %.0f ns/line, idle loop %.0f ns/line",
                  kTries, low, Max(per_line), Median(idle_per_line));
    if (Median(per_line) <= spread) {
      report.Line(name + ": below its noise, not reported (" + tries + ")");
    } else {
      report.Add(name, "ns", Median(per_line),
                 std::string(tries) + "; " + std::to_string(paints.paints) +
                     " repaints included; " +
                     (capped ? "capped log: " + std::to_string(view.Log().LineCount()) +
                                   " lines kept, oldest dropped"
                             : std::to_string(view.Log().LineCount()) + " lines at the end"));
    }
    report.Add("log.memory_at_" + std::to_string(size), "MB",
               static_cast<double>(view.Log().MemoryBytes()) / 1e6,
               std::string("resident ") + Mb(static_cast<double>(ResidentBytes())) +
                   (capped ? "; capped log" : ""));
  }
  view.viewport()->removeEventFilter(&paints);

  double bookkept = 0;
  const double short_lines = BytesPerKeptByte(reply, bookkept);
  report.Add("log.heap_per_kept_byte_short_reply", "B/B", short_lines,
             std::to_string(kMemoryLines) + " lines of a 7-byte reply; the log's own count says " +
                 std::to_string(bookkept).substr(0, 5));
  const std::vector<std::uint8_t> burst(rf::kReceiveBufferSize, 0xA5);
  const double long_lines = BytesPerKeptByte(burst, bookkept);
  report.Add("log.heap_per_kept_byte_500_byte_burst", "B/B", long_lines,
             std::to_string(kMemoryLines) + " lines of 500 bytes; the log's own count says " +
                 std::to_string(bookkept).substr(0, 5));
}

}  // namespace bench
