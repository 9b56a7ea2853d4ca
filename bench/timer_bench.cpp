// The burst window (Timer1) and the probe period (Timer2) measured on the
// real event loop through the real port.

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <unistd.h>
#include <vector>

#include "app/qt_timer.h"
#include "app/tform2.h"
#include "app/tvacomm.h"
#include "bench/clock_and_memory.h"
#include "bench/pty_pair.h"
#include "bench/sections.h"
#include "commands/shared_state.h"

namespace bench {
namespace {
constexpr int kBursts = 10;
constexpr int kBurstWindowMs = 300;
constexpr int kProbeMs = 1000;
constexpr int kGapMs = 200;

void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}
}  // namespace

void RunTimerSection(int probes) {
  rf::SharedState = {};
  TForm2 form;
  form.show();
  PtyPair pty;
  auto settings = form.VaComm1->Settings();
  settings.port_name = QString::fromStdString(pty.Path());
  form.VaComm1->SetSettings(settings);
  form.VaComm1->Open();

  std::vector<double> windows;
  Clock::time_point first_rx{};
  QObject::connect(form.VaComm1, &TVaComm::OnRxChar, [&] {
    if (first_rx == Clock::time_point{}) first_rx = Clock::now();
  });
  QObject::connect(form.Timer1, &app::QtTimer::OnTimer, [&] {
    windows.push_back(Millis(Clock::now() - first_rx));
    first_rx = {};
  });
  const std::uint8_t reply[] = {0x04, 0x0E, 0x04, 0x01, 0x03, 0x0C, 0x00};
  for (int i = 0; i < kBursts; ++i) {
    ::write(pty.Master(), reply, sizeof reply);
    Wait(kBurstWindowMs + kGapMs);
  }

  std::vector<Clock::time_point> ticks;
  QObject::connect(form.Timer2, &app::QtTimer::OnTimer, [&] { ticks.push_back(Clock::now()); });
  const auto start = Clock::now();
  form.Button7Click(nullptr);
  Wait(probes * kProbeMs + kGapMs);
  form.VaComm1->Close();

  std::vector<double> errors;
  for (double w : windows) errors.push_back(w - kBurstWindowMs);
  std::vector<double> drift;
  for (std::size_t k = 0; k < ticks.size(); ++k) {
    drift.push_back(Millis(ticks[k] - start) - static_cast<double>((k + 1) * kProbeMs));
  }
  std::printf("\n    Timer1 burst window (%zu bursts)   median %.2f ms, worst %+.2f ms from %d ms\n", windows.size(),
              Median(windows), Max(errors), kBurstWindowMs);
  std::printf("    Timer2 probes (%zu ticks)           drift at the last probe %+.2f ms, worst %+.2f ms\n",
              ticks.size(), drift.empty() ? 0.0 : drift.back(), Max(drift));
}

}  // namespace bench
