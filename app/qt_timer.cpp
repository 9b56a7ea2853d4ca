#include "app/qt_timer.h"

namespace app {

QtTimer::QtTimer(int interval_ms, bool enabled, QObject* parent) : QObject(parent) {
  // A coarse timer fires a 1000 ms period about a tenth of a second late.
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(interval_ms);
  connect(&timer_, &QTimer::timeout, this, [this] { emit OnTimer(this); });
  if (enabled) timer_.start();
}

void QtTimer::SetEnabled(bool enabled) {
  if (enabled == timer_.isActive()) return;
  if (enabled) {
    timer_.start();
  } else {
    timer_.stop();
  }
}

void QtTimer::SetInterval(int milliseconds) {
  if (milliseconds == timer_.interval()) return;
  if (timer_.isActive()) {
    timer_.start(milliseconds);
  } else {
    timer_.setInterval(milliseconds);
  }
}

}  // namespace app
