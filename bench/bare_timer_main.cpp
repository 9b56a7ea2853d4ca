// The yardstick for the burst window's lateness: a bare Qt program arming a
// 300 ms precise single-shot timer, again and again with a gap between, and
// printing how late each one fired:
//   rf-bench-bare-timer COUNT
// prints one lateness in milliseconds a line (negative: early).

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {
// The tool's burst window and the pause the benchmark leaves between bursts.
constexpr int kWindowMs = 300;
constexpr int kGapMs = 200;
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: rf-bench-bare-timer COUNT\n");
    return 2;
  }
  QCoreApplication app(argc, argv);
  const int count = std::atoi(argv[1]);
  int done = 0;
  std::function<void()> arm = [&] {
    const auto armed = std::chrono::steady_clock::now();
    QTimer::singleShot(kWindowMs, Qt::PreciseTimer, [&, armed] {
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - armed;
      std::printf("%.4f\n", took.count() - kWindowMs);
      if (++done >= count) {
        app.quit();
      } else {
        QTimer::singleShot(kGapMs, arm);
      }
    });
  };
  QTimer::singleShot(kGapMs, arm);
  const int rc = app.exec();
  std::fflush(stdout);
  return rc;
}
