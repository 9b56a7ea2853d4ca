// Start-up: the application object, the one window, the event loop. Whatever
// escapes them is shown in the error box; the program still returns 0.

#include <cstdio>
#include <exception>
#include <memory>

#include "app/error_reporting_application.h"
#include "app/termination_signals.h"
#include "app/tform2.h"

namespace {

void ReportStartupError(app::ErrorReportingApplication* application, const char* message) {
  if (application != nullptr) {
    application->ReportError(message);
  } else {
    std::fprintf(stderr, "%s\n", message);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  std::unique_ptr<app::ErrorReportingApplication> application;
  try {
    application = std::make_unique<app::ErrorReportingApplication>(argc, argv);
    app::QuitOnTerminationSignals();
    TForm2 Form2;
    Form2.show();
    application->exec();
  } catch (const std::exception& error) {
    ReportStartupError(application.get(), error.what());
  } catch (...) {
    ReportStartupError(application.get(), "");
  }
  return 0;
}
