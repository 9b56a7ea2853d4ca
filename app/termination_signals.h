#pragma once
// SIGTERM and SIGINT end the program the way closing its window does: the
// event loop returns and the destructors run, so an open port is closed and
// its lock file removed. Killed without this, the tool would leave the port's
// lock behind and the device locked to a process that no longer exists.

namespace app {

// Installs the handlers; from then on either signal quits the application's
// event loops. Call once, after the application object exists.
void QuitOnTerminationSignals();

}  // namespace app
