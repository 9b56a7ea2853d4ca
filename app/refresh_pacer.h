#pragma once
// When a view that lines are appended to draws them: a line after a quiet
// spell within `first`; while lines keep coming, faster than anyone reads
// them, at most once per `steady`. Every redraw of a view wakes the event
// loop, fills and blends its rows and sends them to the display, so on a
// line that never falls silent the pace of the redraws is what the window
// costs.

#include <QElapsedTimer>
#include <QObject>
#include <chrono>
#include <functional>

struct RefreshDelays {
  std::chrono::milliseconds first{30};
  std::chrono::milliseconds steady{200};
};

class RefreshPacer {
 public:
  explicit RefreshPacer(RefreshDelays delays = {}) : delays_(delays) {}

  void SetDelays(RefreshDelays delays) { delays_ = delays; }
  // Calls `refresh` once, when the pace allows; nothing if one is already due.
  void Schedule(QObject* context, std::function<void()> refresh);
  // The view redraws now (on schedule or not); the pace counts from here.
  void Refreshing();
  bool Pending() const { return pending_; }

 private:
  RefreshDelays delays_;
  bool pending_ = false;
  QElapsedTimer last_;
};
