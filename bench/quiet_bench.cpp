// CPU of the whole tool process at steady 115200-baud traffic, in the real
// window on the X server. The device side is a process of its own, so every
// CPU second counted here is the tool's.

#include <QApplication>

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
// figure is about steady traffic.
constexpr int kWarmUpMs = 1500;
constexpr double kTargetPercent = 1.5;
constexpr std::uint8_t kTrigger = 0x00;
}  // namespace

void RunQuietLineSection(Report& report, const std::string& self, double seconds) {
  report.Heading("steady traffic at 115200 baud for " + std::to_string(static_cast<int>(seconds)) +
                 " s, real window on the X server");
  rf::SharedState = {};
  TForm2 form;
  form.show();
  SimProcess writer(self, "--child-writer " + std::to_string(kBytesPerSecond));
  OpenOn(form, writer.Path());
  form.VaComm1->WriteBuf(&kTrigger, 1);
  Spin(kWarmUpMs);
  const double cpu0 = CpuSeconds();
  const double ui0 = ThreadCpuSeconds();
  const auto bytes0 = form.Memo4->Log().BytesAppended();
  const auto t0 = Clock::now();
  Spin(static_cast<int>(seconds * 1000));
  const double cpu = CpuSeconds() - cpu0;
  const double ui = ThreadCpuSeconds() - ui0;
  const double wall = Seconds(Clock::now() - t0);
  const auto bytes = form.Memo4->Log().BytesAppended() - bytes0;
  form.VaComm1->Close();
  report.AddTarget("quiet.cpu_process", "% of a core", 100 * cpu / wall, Goal::AtMost,
                   kTargetPercent,
                   "every thread of the process; " + std::to_string(bytes) + " bytes logged");
  report.Add("quiet.cpu_ui_thread", "% of a core", 100 * ui / wall);
}

}  // namespace bench
