#include "app/refresh_pacer.h"

#include <QTimer>
#include <algorithm>

void RefreshPacer::Schedule(QObject* context, std::function<void()> refresh) {
  if (pending_) return;
  pending_ = true;
  const qint64 steady = delays_.steady.count();
  const qint64 since = last_.isValid() ? last_.elapsed() : steady;
  const auto delay = static_cast<int>(std::max<qint64>(delays_.first.count(), steady - since));
  QTimer::singleShot(delay, context, std::move(refresh));
}

void RefreshPacer::Refreshing() {
  pending_ = false;
  last_.start();
}
