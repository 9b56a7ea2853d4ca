// Start-up: the command line, the application object, the one window, the
// event loop. Whatever escapes them is shown in the error box; the program
// still returns 0. --help and --version answer before any display is opened.

#include <QCoreApplication>
#include <cstdio>
#include <exception>
#include <memory>

#include "app/command_line.h"
#include "app/error_reporting_application.h"
#include "app/termination_signals.h"
#include "app/remembered_port.h"
#include "app/tform2.h"
#include "app/translation.h"

namespace {

constexpr int kUsageErrorExit = 2;

void ReportStartupError(app::ErrorReportingApplication* application, const char* message) {
  if (application != nullptr) {
    application->ReportError(message);
  } else {
    std::fprintf(stderr, "%s\n", message);
  }
}

void Print(std::FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
}

// Help and version, read on a console application so that no display is
// needed. Anything else waits for the window's application, which takes the
// toolkit's own options (-platform, -style) off the line first.
bool AnsweredOnConsole(int& argc, char* argv[]) {
  const QCoreApplication console(argc, argv);
  const app::CommandLine line = app::ParseCommandLine(QCoreApplication::arguments());
  if (line.action != app::CommandLine::Action::kShowHelp &&
      line.action != app::CommandLine::Action::kShowVersion) {
    return false;
  }
  Print(stdout, line.message);
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication::setApplicationName(QStringLiteral(RFTEST_PROGRAM_NAME));
  QCoreApplication::setApplicationVersion(QStringLiteral(RFTEST_VERSION));
  QCoreApplication::setOrganizationName(QStringLiteral(RFTEST_PROGRAM_NAME));
  if (AnsweredOnConsole(argc, argv)) return 0;

  std::unique_ptr<app::ErrorReportingApplication> application;
  try {
    application = std::make_unique<app::ErrorReportingApplication>(argc, argv);
    app::QuitOnTerminationSignals();
    const app::CommandLine line = app::ParseCommandLine(QCoreApplication::arguments());
    if (line.action == app::CommandLine::Action::kUsageError) {
      Print(stderr, line.message);
      return kUsageErrorExit;
    }
    app::InstallTranslation(*application, app::ChooseLanguage(line.language, qgetenv("LANGUAGE")));
    TForm2 Form2;
    app::RememberPortSettings(Form2, line.port);
    Form2.show();
    application->exec();
  } catch (const std::exception& error) {
    ReportStartupError(application.get(), error.what());
  } catch (...) {
    ReportStartupError(application.get(), "");
  }
  return 0;
}
