// Memory of a long session with a chatty board: the real window takes the
// bytes of an 8-hour 115200-baud stream of vendor events from the simulated
// controller, fed as fast as the pty takes them (the same byte count in far
// less time), and the resident set is read at points along the way and after
// the operator clears the log.

#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <string>

#include "app/log_view.h"
#include "app/tform2.h"
#include "serial/tvacomm.h"
#include "bench/clock_and_memory.h"
#include "bench/pty_pair.h"
#include "bench/report.h"
#include "bench/sections.h"
#include "bench/window_probe.h"
#include "commands/shared_state.h"

namespace bench {
namespace {

// 115200 baud with start and stop bits: 11520 bytes a second, for 8 hours.
constexpr std::uint64_t kLineBytesPerSecond = 115200 / 10;
constexpr std::uint64_t kSessionSeconds = 8 * 3600;
constexpr std::uint64_t kSessionBytes = kLineBytesPerSecond * kSessionSeconds;
constexpr std::uint64_t kQuickDivisor = 10;
constexpr double kRssTargetMb = 200;
// Far above the line's rate: the stream comes as fast as the window reads it.
constexpr long kFastStreamBytesPerSecond = 10'000'000;  // the simulated controller's highest rate
constexpr int kPointsAlong = 8;  // resident set readings along the stream
constexpr int kNeverHangMs = 1'800'000;
constexpr int kSettleMs = 600;  // two burst windows: the last one logged and drawn

double MegaBytes(std::size_t bytes) { return static_cast<double>(bytes) / 1e6; }

}  // namespace

void RunMemorySection(Report& report, bool quick) {
  const std::uint64_t stream_bytes = quick ? kSessionBytes / kQuickDivisor : kSessionBytes;
  report.Heading("memory: " + Mb(static_cast<double>(stream_bytes)) +
                 " of vendor events into the real window (8 hours at 115200 baud is " +
                 Mb(static_cast<double>(kSessionBytes)) + "), then the log cleared");
  rf::SharedState = {};
  TForm2 form;
  form.show();
  Spin(kSettleMs);
  SimProcess sim("--stream-bps " + std::to_string(kFastStreamBytesPerSecond) +
                 " --lifetime-s 1800");
  OpenOn(form, sim.Path());
  const std::size_t rss_start = ResidentBytes();

  std::uint64_t received = 0;
  std::uint64_t next_point = stream_bytes / kPointsAlong;
  std::size_t rss_first_point = 0;
  QEventLoop loop;
  // After the window's own handler: the bytes it has read are counted.
  QObject::connect(form.VaComm1, &TVaComm::OnRxChar, &form, [&](QObject*, int count) {
    received += static_cast<std::uint64_t>(count);
    if (received >= next_point) {
      const std::size_t rss = ResidentBytes();
      if (rss_first_point == 0) rss_first_point = rss;
      report.Line("  at " + Mb(static_cast<double>(received)) + ": resident " +
                  Mb(static_cast<double>(rss)) + ", log " +
                  std::to_string(form.Memo4->LineCount()) + " lines");
      next_point += stream_bytes / kPointsAlong;
    }
    if (received >= stream_bytes) {
      form.VaComm1->Close();
      loop.quit();
    }
  });
  QTimer::singleShot(kNeverHangMs, &loop, &QEventLoop::quit);
  const auto t0 = Clock::now();
  loop.exec();
  const double seconds = Seconds(Clock::now() - t0);
  Spin(kSettleMs);
  const std::size_t rss_end = ResidentBytes();
  const std::size_t log_bytes = form.Memo4->Log().MemoryBytes();
  const int log_lines = form.Memo4->LineCount();

  QTest::mouseClick(form.Button5, Qt::LeftButton);
  Spin(kSettleMs);
  const std::size_t rss_cleared = ResidentBytes();

  const double first_mb = static_cast<double>(stream_bytes / kPointsAlong) / 1e6;
  report.Add("memory.stream_bytes", "MB", static_cast<double>(received) / 1e6,
             "in " + std::to_string(static_cast<int>(seconds)) + " s");
  report.Add("memory.rss_start", "MB", MegaBytes(rss_start), "window shown, port open");
  report.Add("memory.rss_growth_per_mb_first", "MB/MB",
             (MegaBytes(rss_first_point) - MegaBytes(rss_start)) / first_mb,
             "over the first " + Mb(first_mb * 1e6) + " received");
  report.Add("memory.rss_growth_per_mb", "MB/MB",
             (MegaBytes(rss_end) - MegaBytes(rss_start)) / (static_cast<double>(received) / 1e6),
             "over the whole stream");
  report.Add("memory.log_kept", "MB", MegaBytes(log_bytes),
             std::to_string(log_lines) + " lines kept, by the log's own count");
  report.AddTarget("memory.rss_after_stream", "MB", MegaBytes(rss_end), Goal::AtMost, kRssTargetMb,
                   "resident set after the stream");
  report.Add("memory.rss_after_clear", "MB", MegaBytes(rss_cleared),
             "after a click on the clear button");
}

}  // namespace bench
