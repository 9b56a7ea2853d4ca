#pragma once
// Runs one event handler and reports what it throws. Handlers are called from
// inside QSerialPort, QTimer and widget signal emissions; an exception must
// not unwind through that code, so it is caught here, at the handler.

#include <exception>
#include <utility>

#include "app/error_reporting_application.h"

namespace app {

template <typename Handler>
void RunGuarded(Handler&& handler) {
  try {
    std::forward<Handler>(handler)();
  } catch (const std::exception& error) {
    ReportHandlerError(error.what());
  } catch (...) {
    ReportHandlerError({});
  }
}

}  // namespace app
