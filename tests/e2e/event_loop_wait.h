#pragma once
// Waiting on the real event loop. QTest::qWaitFor and QTest::qWait sleep 10 ms between
// rounds of events, so the port is read only about 4 KB (one pty buffer) per round and
// a flood crawls; here the loop blocks on the port's notifier as the application's
// own loop does.

#include <functional>

namespace app::test {

// Runs the event loop until `done` holds or `timeout_ms` has passed; returns `done()`.
bool RunUntil(const std::function<bool()>& done, int timeout_ms);

// Runs the event loop for `ms` milliseconds.
void RunFor(int ms);

}  // namespace app::test
