#pragma once
// rf::Timer over QTimer. QTimer::start restarts a running timer, which would
// move a burst's due time on every received-data event; this adapter only
// starts a countdown when the enabled state or the interval really changes.

#include <QObject>
#include <QTimer>

#include "commands/timer.h"

namespace app {

class QtTimer : public QObject, public rf::Timer {
  Q_OBJECT

 public:
  QtTimer(int interval_ms, bool enabled, QObject* parent = nullptr);

  bool Enabled() const override { return timer_.isActive(); }
  void SetEnabled(bool enabled) override;
  int Interval() const override { return timer_.interval(); }
  void SetInterval(int milliseconds) override;

  // Milliseconds until the next tick; -1 while disabled.
  int RemainingTime() const { return timer_.remainingTime(); }
  Qt::TimerType TimerType() const { return timer_.timerType(); }

 signals:
  void OnTimer(QObject* sender);

 private:
  QTimer timer_;
};

}  // namespace app
