#include "bench/x_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

namespace bench {
namespace {

::Display* D(void* p) {
  return static_cast<::Display*>(p);
}

constexpr const char* kScreenGeometry = "1280x1024x24";
constexpr int kXvfbStartMs = 10'000;

}  // namespace

XServer::XServer() {
  const char* existing = std::getenv("DISPLAY");
  if (existing != nullptr && *existing != '\0') {
    display_ = existing;
    return;
  }
  // -displayfd: Xvfb picks a free display number and writes it to us when it is ready.
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", kScreenGeometry, "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (poll(&p, 1, kXvfbStartMs) > 0) {
    char c;
    if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
    number.push_back(c);
  }
  ::close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  display_ = ":" + number;
  setenv("DISPLAY", display_.c_str(), 1);
}

XServer::~XServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    unsetenv("DISPLAY");
  }
}

ScreenProbe::ScreenProbe() {
  display_ = XOpenDisplay(nullptr);
  int event = 0, error = 0, major = 0, minor = 0;
  if (display_ && !XTestQueryExtension(D(display_), &event, &error, &major, &minor)) {
    XCloseDisplay(D(display_));
    display_ = nullptr;
  }
}

ScreenProbe::~ScreenProbe() {
  if (display_) XCloseDisplay(D(display_));
}

void ScreenProbe::Click(int x, int y) {
  ::Display* d = D(display_);
  XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XSync(d, False);
}

std::vector<std::uint32_t> ScreenProbe::Pixels(const ScreenRect& r) {
  ::Display* d = D(display_);
  std::vector<std::uint32_t> out;
  XImage* image = XGetImage(d, DefaultRootWindow(d), r.x, r.y, static_cast<unsigned>(r.width),
                            static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
  if (image == nullptr) return out;
  out.reserve(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
  for (int y = 0; y < r.height; ++y) {
    for (int x = 0; x < r.width; ++x)
      out.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)));
  }
  XDestroyImage(image);
  return out;
}

namespace {
// Windows come and go between an event and the request that follows it (a
// program's helper windows, the last run's window being torn down): a
// request naming a window that is already gone is no failure of the
// measurement. Xlib's default handler would end the whole benchmark.
int IgnoreVanishedWindow(::Display* /*display*/, XErrorEvent* /*error*/) {
  return 0;
}
}  // namespace

TopLevelWatcher::TopLevelWatcher() {
  XSetErrorHandler(IgnoreVanishedWindow);
  display_ = XOpenDisplay(nullptr);
  if (!display_) return;
  int error_base = 0;
  if (!XDamageQueryExtension(D(display_), &damage_event_base_, &error_base)) {
    XCloseDisplay(D(display_));
    display_ = nullptr;
    return;
  }
  ::Display* d = D(display_);
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
}

TopLevelWatcher::~TopLevelWatcher() {
  if (display_) XCloseDisplay(D(display_));
}

bool TopLevelWatcher::WaitFirstFullPaint(std::chrono::milliseconds quiet,
                                         std::chrono::milliseconds limit, Clock::time_point& mapped,
                                         Clock::time_point& painted) {
  ::Display* d = D(display_);
  const auto deadline = Clock::now() + limit;
  std::map<Window, Damage> damages;
  Window shown = 0;
  bool drawn = false;
  auto forget = [&] {
    for (auto& [w, damage] : damages) XDamageDestroy(d, damage);
    damages.clear();
    XSync(d, True);  // drop what is left for the next window
  };
  while (Clock::now() < deadline) {
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      const auto now = Clock::now();
      if (e.type == CreateNotify && e.xcreatewindow.parent == DefaultRootWindow(d)) {
        // Watched from creation on: the first drawing comes after the map
        // and its expose, both round trips away.
        damages[e.xcreatewindow.window] =
            XDamageCreate(d, e.xcreatewindow.window, XDamageReportRawRectangles);
      } else if (e.type == DestroyNotify) {
        damages.erase(e.xdestroywindow.window);  // its damage object went with it
      } else if (e.type == MapNotify && damages.count(e.xmap.window) && shown == 0 &&
                 !e.xmap.override_redirect) {
        shown = e.xmap.window;
        mapped = now;
      } else if (e.type == damage_event_base_ + XDamageNotify) {
        const auto* de = reinterpret_cast<XDamageNotifyEvent*>(&e);
        if (shown != 0 && de->drawable == shown) {
          painted = now;
          drawn = true;
        }
      }
    }
    if (drawn && Clock::now() - painted >= quiet) {
      forget();
      return true;
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, 1);
  }
  forget();
  return false;
}

DamageWatch::DamageWatch(unsigned long window, const ScreenRect& area) : area_(area) {
  XSetErrorHandler(IgnoreVanishedWindow);
  display_ = XOpenDisplay(nullptr);
  if (!display_) return;
  int error_base = 0;
  if (!XDamageQueryExtension(D(display_), &damage_event_base_, &error_base)) {
    XCloseDisplay(D(display_));
    display_ = nullptr;
    return;
  }
  damage_ = XDamageCreate(D(display_), window, XDamageReportRawRectangles);
  XSync(D(display_), False);
  // From here on only the thread uses the connection.
  thread_ = std::thread([this] { Run(); });
}

DamageWatch::~DamageWatch() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (display_) {
    XDamageDestroy(D(display_), damage_);
    XCloseDisplay(D(display_));
  }
}

void DamageWatch::Run() {
  ::Display* d = D(display_);
  // Events are read as they come, so the server never queues a backlog
  // for this connection during a flood of repaints.
  constexpr int kPollMs = 2;
  while (!stop_) {
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type != damage_event_base_ + XDamageNotify) continue;
      const auto* de = reinterpret_cast<XDamageNotifyEvent*>(&e);
      const bool inside = de->area.x < area_.x + area_.width && area_.x < de->area.x + de->area.width &&
                          de->area.y < area_.y + area_.height && area_.y < de->area.y + de->area.height;
      if (!inside) continue;
      const Clock::rep at = Clock::now().time_since_epoch().count();
      last_ = at;
      Clock::rep none = 0;
      if (at >= mark_.load()) first_since_mark_.compare_exchange_strong(none, at);
      ++reports_;
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, kPollMs);
  }
}

void DamageWatch::Mark(Clock::time_point since) {
  // Cleared before the new mark is set, so a damage before `since` is never taken for one after.
  mark_ = Clock::time_point::max().time_since_epoch().count();
  first_since_mark_ = 0;
  mark_ = since.time_since_epoch().count();
}

std::optional<DamageWatch::Clock::time_point> DamageWatch::FirstDamageSinceMark() const {
  const Clock::rep at = first_since_mark_.load();
  if (at == 0) return std::nullopt;
  return Clock::time_point(Clock::duration(at));
}

std::optional<DamageWatch::Clock::time_point> DamageWatch::LastDamageAfter(
    Clock::time_point since, std::chrono::milliseconds quiet,
    std::chrono::milliseconds limit) const {
  const auto give_up = since + limit;
  for (;;) {
    const Clock::time_point now = Clock::now();
    const Clock::time_point last{Clock::duration(last_.load())};
    if (last >= since && now - last >= quiet) return last;
    if (now >= give_up) return last >= since ? std::optional(last) : std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace bench
