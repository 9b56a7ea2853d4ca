#pragma once
// The X server the window sections run on, and probes that look at it from
// outside the toolkit: a click through the XTEST extension, pixels read back
// from the server, and damage reports of newly created top-level windows.
// No X11 header leaks from here: its macros clash with Qt's names.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// Uses $DISPLAY when it is set; otherwise starts `Xvfb :N -screen 0
// 1280x1024x24` on a free display and points $DISPLAY at it until destroyed.
class XServer {
 public:
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& Display() const { return display_; }
  bool Started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// A second connection to the server, as a person at the screen would have.
class ScreenProbe {
 public:
  ScreenProbe();
  ~ScreenProbe();
  ScreenProbe(const ScreenProbe&) = delete;
  ScreenProbe& operator=(const ScreenProbe&) = delete;

  bool Ok() const { return display_ != nullptr; }
  // Moves the pointer to (x, y) of the screen and clicks the left button;
  // returns once the server has the events.
  void Click(int x, int y);
  // The pixels of `rect` as the server holds them now.
  std::vector<std::uint32_t> Pixels(const ScreenRect& rect);

 private:
  void* display_ = nullptr;
};

// Watches for top-level windows created on the server and records when each
// was mapped and when its content was last damaged (drawn into).
class TopLevelWatcher {
 public:
  using Clock = std::chrono::steady_clock;
  TopLevelWatcher();
  ~TopLevelWatcher();
  TopLevelWatcher(const TopLevelWatcher&) = delete;
  TopLevelWatcher& operator=(const TopLevelWatcher&) = delete;

  bool Ok() const { return display_ != nullptr; }
  // Waits until a new top-level window has been mapped and then stayed
  // undamaged for `quiet`; returns the time of its last damage before that
  // quiet spell (the moment it was fully drawn), or nothing on `limit`.
  bool WaitFirstFullPaint(std::chrono::milliseconds quiet, std::chrono::milliseconds limit,
                          Clock::time_point& mapped, Clock::time_point& painted);

 private:
  void* display_ = nullptr;
  int damage_event_base_ = 0;
};

// Watches one window's damage reports within a rectangle of it, on a
// connection and a thread of its own, so that "shown" means the server has
// the pixels, not that the toolkit has drawn them.
class DamageWatch {
 public:
  using Clock = std::chrono::steady_clock;
  // `area`: in the window's own coordinates.
  DamageWatch(unsigned long window, const ScreenRect& area);
  ~DamageWatch();
  DamageWatch(const DamageWatch&) = delete;
  DamageWatch& operator=(const DamageWatch&) = delete;

  bool Ok() const { return display_ != nullptr; }
  // Waits until the area has had no damage for `quiet` and returns the time
  // of its last damage at or after `since`; nothing if none came by `limit`.
  std::optional<Clock::time_point> LastDamageAfter(Clock::time_point since,
                                                   std::chrono::milliseconds quiet,
                                                   std::chrono::milliseconds limit) const;
  std::size_t Reports() const { return reports_; }
  // Forgets earlier damage and notes the first one at or after `since`, which
  // FirstDamageSinceMark() returns (nothing until it has come): the moment one
  // change reached the server, where LastDamageAfter() waits out a series.
  void Mark(Clock::time_point since);
  std::optional<Clock::time_point> FirstDamageSinceMark() const;

 private:
  void Run();

  void* display_ = nullptr;
  int damage_event_base_ = 0;
  unsigned long damage_ = 0;
  ScreenRect area_;
  std::atomic<Clock::rep> last_{0};
  std::atomic<Clock::rep> mark_{Clock::time_point::max().time_since_epoch().count()};
  std::atomic<Clock::rep> first_since_mark_{0};
  std::atomic<std::size_t> reports_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace bench
