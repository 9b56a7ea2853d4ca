// CPU of the whole tool process at steady 115200-baud traffic, in the real
// window on the X server, as a ratio to a QSerialPort read-and-drop loop with
// no window (a program of its own) on the same kind of stream. The two run
// in turn, round after round, so that both see the same spells of a shared
// machine; each round gives one ratio. The device side is a process of its
// own each time, so every CPU second counted is the reader's.

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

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
// 115200 baud with 10 bits a character.
constexpr long kBytesPerSecond = 11'520;
// The first paint and the start-up tick of the probe timer pass first: the
// figure is about steady traffic. The yardstick waits as long.
constexpr int kWarmUpMs = 1500;
constexpr double kTargetRatio = 2.0;
constexpr std::uint8_t kTrigger = 0x00;

struct Share {
  double process = 0;    // % of a core, every thread
  double ui_thread = 0;  // % of a core
  std::uint64_t bytes = 0;
};

Share Window(TForm2& form, const std::string& self, int span_ms) {
  SimProcess writer(self, "--child-writer " + std::to_string(kBytesPerSecond));
  OpenOn(form, writer.Path());
  form.VaComm1->WriteBuf(&kTrigger, 1);
  Spin(kWarmUpMs);
  const double cpu0 = CpuSeconds();
  const double ui0 = ThreadCpuSeconds();
  const auto bytes0 = form.Memo4->Log().BytesAppended();
  const auto t0 = Clock::now();
  Spin(span_ms);
  Share s;
  const double wall = Seconds(Clock::now() - t0);
  s.process = 100 * (CpuSeconds() - cpu0) / wall;
  s.ui_thread = 100 * (ThreadCpuSeconds() - ui0) / wall;
  s.bytes = form.Memo4->Log().BytesAppended() - bytes0;
  form.VaComm1->Close();
  return s;
}

// Nothing when the yardstick did not run or read nothing.
std::optional<Share> Drain(const std::string& self, int span_ms) {
  SimProcess writer(self, "--child-writer " + std::to_string(kBytesPerSecond));
  const std::string command = std::string(RF_BENCH_DRAIN_PATH) + " " + writer.Path() + " " +
                              std::to_string(kWarmUpMs) + " " +
                              std::to_string(span_ms / 1000.0);
  FILE* child = popen(command.c_str(), "r");
  if (!child) return std::nullopt;
  double cpu = 0, wall = 0;
  unsigned long long bytes = 0;
  const bool read = std::fscanf(child, "%lf %lf %llu", &cpu, &wall, &bytes) == 3;
  pclose(child);
  if (!read || wall <= 0 || bytes == 0) return std::nullopt;
  return Share{100 * cpu / wall, 0, bytes};
}

}  // namespace

void RunQuietLineSection(Report& report, const std::string& self, double seconds, int rounds) {
  report.Heading("steady traffic at 115200 baud, " + std::to_string(rounds) + " rounds of " +
                 std::to_string(static_cast<int>(seconds)) +
                 " s: the real window on the X server, then a QSerialPort loop with no window");
  const std::string load_before = LoadAverage();
  rf::SharedState = {};
  TForm2 form;
  form.show();
  const int span_ms = static_cast<int>(seconds * 1000);
  std::vector<double> window, ui, drain, ratios;
  std::uint64_t window_bytes = 0, drain_bytes = 0;
  for (int round = 0; round < rounds; ++round) {
    const Share w = Window(form, self, span_ms);
    const auto d = Drain(self, span_ms);
    window.push_back(w.process);
    ui.push_back(w.ui_thread);
    window_bytes += w.bytes;
    if (!d) {
      report.Line("round " + std::to_string(round + 1) + ": the yardstick gave no figure");
      continue;
    }
    drain.push_back(d->process);
    drain_bytes += d->bytes;
    if (d->process > 0) ratios.push_back(w.process / d->process);
    char line[160];
    std::snprintf(line, sizeof line, "round %d: window %.2f%%, yardstick %.2f%%, ratio %.2f",
                  round + 1, w.process, d->process, d->process > 0 ? w.process / d->process : 0.0);
    report.Line(line);
  }
  const std::string load = "load " + load_before + " before, " + LoadAverage() + " after";
  report.Add("quiet.cpu_process", "% of a core", Median(window),
             "median of rounds; every thread of the process; " + std::to_string(window_bytes) +
                 " bytes logged");
  report.Add("quiet.cpu_ui_thread", "% of a core", Median(ui));
  report.Add("quiet.cpu_qserialport_drain", "% of a core", Median(drain),
             "median of rounds; QSerialPort read-and-drop, no window; " +
                 std::to_string(drain_bytes) + " bytes read");
  const double worst = ratios.size() == static_cast<std::size_t>(rounds) ? Max(ratios) : 0;
  report.AddTarget("quiet.ratio_median", "x", ratios.empty() ? 0.0 : Median(ratios), Goal::AtMost,
                   kTargetRatio,
                   "window / yardstick, each round's pair; " + std::to_string(ratios.size()) +
                       " rounds; " + load);
  report.Add("quiet.ratio_min", "x", ratios.empty() ? 0.0 : *std::min_element(ratios.begin(), ratios.end()));
  report.Add("quiet.ratio_max", "x", worst, worst == 0 ? "a round gave no figure" : "");
}

}  // namespace bench
