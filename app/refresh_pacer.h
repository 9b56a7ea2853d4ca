#pragma once
// When a view that lines are appended to draws them: a line after a quiet
// spell within `first`; while lines keep coming, faster than anyone reads
// them, at most once per `steady`. Every redraw of a view wakes the event
// loop, fills and blends its rows and sends them to the display, so on a
// line that never falls silent the pace of the redraws is what the window
// costs. Views that share a pacer are redrawn in the same turn, so the
// window paints and sends them to the display once, not once each.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

struct RefreshDelays {
  std::chrono::milliseconds first{30};
  std::chrono::milliseconds steady{300};
};

class RefreshPacer {
 public:
  explicit RefreshPacer(RefreshDelays delays = {});
  RefreshPacer(const RefreshPacer&) = delete;
  RefreshPacer& operator=(const RefreshPacer&) = delete;

  void SetDelays(RefreshDelays delays) { delays_ = delays; }
  // Calls `refresh` once, when the pace allows, together with every other
  // refresh then due; nothing if `context` has one due already.
  void Schedule(QObject* context, std::function<void()> refresh);
  // A view redraws now (on schedule or not); the pace counts from here. With
  // its context, that view's due refresh is done; the others' stay due.
  void Refreshing(const QObject* context = nullptr);
  bool Pending() const { return !due_.empty(); }
  bool Pending(const QObject* context) const;

 private:
  void RunDue();

  RefreshDelays delays_;
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> due_;
  QTimer timer_;
  QElapsedTimer last_;
};
