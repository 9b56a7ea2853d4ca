#pragma once
// Helpers for driving the tool's real window in the benchmark.

#include <QEventLoop>
#include <QTimer>
#include <string>

#include "app/tform2.h"
#include "serial/tvacomm.h"

namespace bench {

inline void OpenOn(TForm2& form, const std::string& path) {
  auto settings = form.VaComm1->Settings();
  settings.port_name = QString::fromStdString(path);
  form.VaComm1->SetSettings(settings);
  form.VaComm1->Open();
}

// Runs the event loop for `ms` milliseconds.
inline void Spin(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace bench
