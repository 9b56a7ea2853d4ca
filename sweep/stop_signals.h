#pragma once
// SIGINT, SIGTERM and SIGHUP stop a run cleanly: the handler only writes the signal's
// number to a pipe, and the main thread's event loop turns it into the StopRequest every
// board's thread watches. A second signal ends the process at once, for a run that does
// not stop soon enough (a board that never answers its last LE Test End).

#include <QObject>

#include "sweep/stop_request.h"
#include "sweep/sweep_result.h"

class QSocketNotifier;

namespace sweep {

class StopSignals {
 public:
  // Installs the handlers; there is one at a time. Needs the application object.
  explicit StopSignals(StopRequest& request);
  // Puts the default handlers back.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The first signal received, 0 if none; seen even while no event loop runs.
  static int Received();

 private:
  StopRequest& request_;
  int read_fd_ = -1;
  int write_fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace sweep
