#include "app/refresh_pacer.h"

#include <algorithm>

RefreshPacer::RefreshPacer(RefreshDelays delays) : delays_(delays) {
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [this] { RunDue(); });
}

void RefreshPacer::Schedule(QObject* context, std::function<void()> refresh) {
  if (Pending(context)) return;
  due_.emplace_back(context, std::move(refresh));
  if (timer_.isActive()) return;  // joins the refresh already due
  const qint64 steady = delays_.steady.count();
  const qint64 since = last_.isValid() ? last_.elapsed() : steady;
  timer_.start(static_cast<int>(std::max<qint64>(delays_.first.count(), steady - since)));
}

void RefreshPacer::Refreshing(const QObject* context) {
  last_.start();
  if (context == nullptr) {
    due_.clear();
  } else {
    std::erase_if(due_, [context](const auto& due) { return due.first == context; });
  }
  if (due_.empty()) timer_.stop();
}

bool RefreshPacer::Pending(const QObject* context) const {
  return std::any_of(due_.begin(), due_.end(),
                     [context](const auto& due) { return due.first == context; });
}

void RefreshPacer::RunDue() {
  // Each refresh reports itself (Refreshing) and may schedule anew.
  auto due = std::move(due_);
  due_.clear();
  last_.start();
  for (auto& [context, refresh] : due) {
    if (context) refresh();
  }
}
