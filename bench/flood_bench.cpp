// (a) bytes per second from the simulated controller through the port, the
// capture, the evaluation and the shown log, against a plain read loop on the
// same kind of pty; (d) how late a 10 ms timer of the window fires meanwhile,
// and what the flood leaves in memory. Also the CPU the tool spends on
// traffic at the default line speed.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/log_view.h"
#include "app/tform2.h"
#include "app/tvacomm.h"
#include "bench/clock_and_memory.h"
#include "bench/pty_pair.h"
#include "bench/sections.h"
#include "commands/shared_state.h"

namespace bench {
namespace {

constexpr int kLagTimerMs = 10;
constexpr std::uint8_t kTrigger = 0x00;  // not a packet start: the controller only counts it
constexpr std::size_t kReadChunk = 1 << 16;
constexpr int kPollMs = 2;

double PlainReadMbps(std::size_t flood_bytes, bool& intact) {
  SimProcess sim("--flood " + std::to_string(flood_bytes) + " --lifetime-s 300");
  const int fd = OpenRaw(sim.Path());
  std::vector<std::uint8_t> buf(kReadChunk);
  ::write(fd, &kTrigger, 1);
  const auto t0 = Clock::now();
  std::size_t got = 0;
  intact = true;
  while (got < flood_bytes) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) intact &= buf[static_cast<std::size_t>(i)] == FloodByte(got + static_cast<std::size_t>(i));
    got += static_cast<std::size_t>(n);
  }
  const double secs = Seconds(Clock::now() - t0);
  ::close(fd);
  intact &= got == flood_bytes;
  return static_cast<double>(got) / secs / 1e6;
}

struct ToolRun {
  double capture_mbps = 0;
  double logged_mbps = 0;
  bool intact = false;
  std::vector<double> lag_ms;
  std::size_t rss_before = 0, rss_after = 0, log_memory = 0, kept_bytes = 0;
};

void OpenOn(TForm2& form, const std::string& path) {
  auto settings = form.VaComm1->Settings();
  settings.port_name = QString::fromStdString(path);
  form.VaComm1->SetSettings(settings);
  form.VaComm1->Open();
}

ToolRun ToolFlood(std::size_t flood_bytes) {
  ToolRun run;
  rf::SharedState = {};
  TForm2 form;
  form.show();
  QCoreApplication::processEvents();
  SimProcess sim("--flood " + std::to_string(flood_bytes) + " --lifetime-s 300");
  OpenOn(form, sim.Path());
  const rf::CommLog& log = form.Memo4->log();
  run.rss_before = ResidentBytes();

  QTimer lag(&form);
  lag.setTimerType(Qt::PreciseTimer);
  auto last = Clock::now();
  QObject::connect(&lag, &QTimer::timeout, [&] {
    const auto now = Clock::now();
    run.lag_ms.push_back(Millis(now - last) - kLagTimerMs);
    last = now;
  });

  form.VaComm1->WriteBuf(&kTrigger, 1);
  const auto t0 = Clock::now();
  last = t0;
  lag.start(kLagTimerMs);
  Clock::time_point captured{}, logged{};
  QEventLoop loop;
  QTimer poll;
  poll.setTimerType(Qt::PreciseTimer);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const auto taken = log.BytesAppended() + rf::SharedState.ReceiveCount;
    if (captured == Clock::time_point{} && taken >= flood_bytes) captured = Clock::now();
    if (log.BytesAppended() >= flood_bytes) {
      logged = Clock::now();
      loop.quit();
    }
  });
  poll.start(kPollMs);
  QTimer::singleShot(120'000, &loop, &QEventLoop::quit);  // never hang the bench
  loop.exec();
  lag.stop();
  if (logged == Clock::time_point{}) logged = Clock::now();
  if (captured == Clock::time_point{}) captured = logged;

  run.capture_mbps = static_cast<double>(flood_bytes) / Seconds(captured - t0) / 1e6;
  run.logged_mbps = static_cast<double>(log.BytesAppended()) / Seconds(logged - t0) / 1e6;
  std::uint64_t k = 0;
  bool intact = log.Dropped() == 0;
  for (std::size_t i = 0; i < log.LineCount(); ++i) {
    for (auto b : log.LineBytes(i)) intact &= b == FloodByte(k++);
  }
  run.intact = intact && k == flood_bytes;
  run.kept_bytes = k;
  run.log_memory = log.MemoryBytes();
  run.rss_after = ResidentBytes();
  form.VaComm1->Close();
  return run;
}

}  // namespace

void RunFloodSection(std::size_t flood_bytes) {
  std::printf("\n(a) flood of %s from the simulated controller\n", Mb(static_cast<double>(flood_bytes)).c_str());
  bool floor_intact = false;
  const double floor = PlainReadMbps(flood_bytes, floor_intact);
  const ToolRun tool = ToolFlood(flood_bytes);
  std::printf("  plain read() loop (floor)          %8.2f MB/s  %s\n", floor, floor_intact ? "all bytes in order" : "BYTES MISSING");
  std::printf("  tool: port + capture               %8.2f MB/s  (%.1f%% of floor)\n", tool.capture_mbps, 100 * tool.capture_mbps / floor);
  std::printf("  tool: ... + evaluation + shown log %8.2f MB/s  %s\n", tool.logged_mbps,
              tool.intact ? "every byte logged once, in order" : "LOG INCOMPLETE OR OUT OF ORDER");
  std::printf("\n(d) during that flood\n");
  std::printf("  10 ms window timer lateness        median %.2f ms, max %.2f ms (%zu ticks)\n", Median(tool.lag_ms),
              Max(tool.lag_ms), tool.lag_ms.size());
  std::printf("  resident memory before / after     %s / %s\n", Mb(static_cast<double>(tool.rss_before)).c_str(),
              Mb(static_cast<double>(tool.rss_after)).c_str());
  std::printf("  log holds                          %s for %s kept: %.2f bytes per received byte\n",
              Mb(static_cast<double>(tool.log_memory)).c_str(), Mb(static_cast<double>(tool.kept_bytes)).c_str(),
              tool.kept_bytes ? static_cast<double>(tool.log_memory) / static_cast<double>(tool.kept_bytes) : 0.0);
}

void RunQuietLineSection(double seconds) {
  // 115200 baud, 10 bits a character: 11520 bytes a second, written in 10 ms slices.
  constexpr int kBytesPerSecond = 11'520;
  constexpr int kSliceMs = 10;
  constexpr int kSliceBytes = kBytesPerSecond * kSliceMs / 1000;
  rf::SharedState = {};
  TForm2 form;
  form.show();
  PtyPair pty;
  OpenOn(form, pty.Path());
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    std::vector<std::uint8_t> slice(kSliceBytes, 0x5A);
    auto next = Clock::now();
    while (!stop) {
      ::write(pty.Master(), slice.data(), slice.size());
      next += std::chrono::milliseconds(kSliceMs);
      std::this_thread::sleep_until(next);
    }
  });
  // Let the first paint and the start-up tick of the probe timer pass first:
  // the figure is about steady traffic.
  constexpr int kWarmUpMs = 1500;
  {
    QEventLoop warm_up;
    QTimer::singleShot(kWarmUpMs, &warm_up, &QEventLoop::quit);
    warm_up.exec();
  }
  const double cpu0 = CpuSeconds();
  const double ui0 = ThreadCpuSeconds();
  const auto t0 = Clock::now();
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
  const double cpu = CpuSeconds() - cpu0;
  const double ui = ThreadCpuSeconds() - ui0;
  const double wall = Seconds(Clock::now() - t0);
  stop = true;
  writer.join();
  form.VaComm1->Close();
  std::printf("\n(a') traffic at 115200 baud for %.0f s\n", wall);
  std::printf("  CPU of the tool (its UI thread)      %.2f%% of one core, %llu bytes logged\n", 100 * ui / wall,
              static_cast<unsigned long long>(form.Memo4->log().BytesAppended()));
  std::printf("  CPU of the process                   %.2f%% (with the thread playing the device)\n", 100 * cpu / wall);
}

}  // namespace bench
