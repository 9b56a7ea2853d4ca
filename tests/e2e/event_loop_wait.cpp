#include "event_loop_wait.h"

#include <QEventLoop>
#include <QTimer>

namespace app::test {
namespace {
constexpr int kCheckMs = 5;
}  // namespace

bool RunUntil(const std::function<bool()>& done, int timeout_ms) {
  if (done()) return true;
  QEventLoop loop;
  QTimer check;
  check.setInterval(kCheckMs);
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
  check.start();
  loop.exec();
  return done();
}

void RunFor(int ms) {
  RunUntil([] { return false; }, ms);
}

}  // namespace app::test
