// The burst window (Timer1) and the probe period (Timer2) measured on the
// real event loop through the real port.

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cmath>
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
  Wait(probes * kProbeMs + 2 * kGapMs);
  form.VaComm1->Close();

  std::vector<double> errors;
  for (double w : windows) errors.push_back(w - kBurstWindowMs);
  // Each period, and how far tick k has wandered from the first tick plus k
  // periods: a late wake-up that the next period makes up is no drift.
  std::vector<double> periods, drift;
  for (std::size_t k = 1; k < ticks.size(); ++k) {
    periods.push_back(Millis(ticks[k] - ticks[k - 1]));
    drift.push_back(Millis(ticks[k] - ticks[0]) - static_cast<double>(k * kProbeMs));
  }
  std::vector<double> period_errors;
  for (double p : periods) period_errors.push_back(std::abs(p - kProbeMs));
  const double first_tick = ticks.empty() ? 0.0 : Millis(ticks[0] - start);
  std::printf("\n(e) timers on the real event loop, through the real port\n");
  std::printf("  Timer1 burst window (%zu bursts)      median %.2f ms, worst %+.2f ms from %d ms\n", windows.size(),
              Median(windows), Max(errors), kBurstWindowMs);
  std::printf("  Timer2 probe period (%zu ticks)       median %.2f ms, worst %.2f ms from %d ms; first tick %.2f ms after the click\n",
              ticks.size(), Median(periods), Max(period_errors), kProbeMs, first_tick);
  std::printf("  Timer2 drift from the first tick     %+.2f ms at the last tick, worst %+.2f ms\n",
              drift.empty() ? 0.0 : drift.back(), Max(drift));
}

}  // namespace bench
