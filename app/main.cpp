// Start-up: the command line, the application object, the one window, the
// event loop. Whatever escapes them is shown in the error box; the program
// still returns 0. --help, --version and usage errors answer before any
// display is opened.

#include <QCoreApplication>
#include <QStringList>
#include <array>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "app/command_line.h"
#include "app/desktop_identity.h"
#include "app/error_reporting_application.h"
#include "app/remembered_port.h"
#include "app/session_log.h"
#include "app/termination_signals.h"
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

// The options the window's application takes off the line itself
// (QGuiApplication's and QApplication's), which the console does not know.
constexpr std::array kToolkitOptions = {"-platform",      "-platformpluginpath",
                                        "-platformtheme", "-plugin",
                                        "-qmljsdebugger", "-qwindowgeometry",
                                        "-qwindowicon",   "-qwindowtitle",
                                        "-reverse",       "-session",
                                        "-display",       "-geometry",
                                        "-style",         "-stylesheet",
                                        "-widgetcount",   "-nograb",
                                        "-dograb"};

bool HasToolkitOption(const QStringList& arguments) {
  for (const QString& argument : arguments) {
    const QString name = argument.section(QLatin1Char('='), 0, 0);
    for (const char* option : kToolkitOptions) {
      if (name == QLatin1String(option) || name == QLatin1String("-") + QLatin1String(option)) {
        return true;
      }
    }
  }
  return false;
}

// Help, version and a mistyped option are answered on a console application,
// so that no display is needed: a script or a terminal without one gets the
// usage text and exit 2, not the toolkit's abort. A line with the toolkit's
// own options (-platform, -style) waits for the window's application, which
// takes them off the line first. Returns the exit code when answered.
std::optional<int> AnsweredOnConsole(int& argc, char* argv[]) {
  const QCoreApplication console(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  const app::CommandLine line = app::ParseCommandLine(arguments);
  switch (line.action) {
    case app::CommandLine::Action::kShowHelp:
    case app::CommandLine::Action::kShowVersion:
      Print(stdout, line.message);
      return 0;
    case app::CommandLine::Action::kUsageError:
      if (HasToolkitOption(arguments)) return std::nullopt;
      Print(stderr, line.message);
      return kUsageErrorExit;
    case app::CommandLine::Action::kRun:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication::setApplicationName(QStringLiteral(RFTEST_PROGRAM_NAME));
  QCoreApplication::setApplicationVersion(QStringLiteral(RFTEST_VERSION));
  QCoreApplication::setOrganizationName(QStringLiteral(RFTEST_PROGRAM_NAME));
  if (const auto answered = AnsweredOnConsole(argc, argv)) return *answered;

  std::unique_ptr<app::ErrorReportingApplication> application;
  try {
    application = std::make_unique<app::ErrorReportingApplication>(argc, argv);
    app::ApplyDesktopIdentity();
    app::QuitOnTerminationSignals();
    const app::CommandLine line = app::ParseCommandLine(QCoreApplication::arguments());
    if (line.action == app::CommandLine::Action::kUsageError) {
      Print(stderr, line.message);
      return kUsageErrorExit;
    }
    app::InstallTranslation(*application,
                            app::ChooseLanguage(line.language, app::ProcessLocaleEnvironment()));
    TForm2 Form2;
    app::RememberPortSettings(Form2, line.port);
    app::RememberSessionLog(Form2);
    app::ApplyIconAfterFirstPaint(*application, Form2);
    Form2.show();
    application->exec();
  } catch (const std::exception& error) {
    ReportStartupError(application.get(), error.what());
  } catch (...) {
    ReportStartupError(application.get(), "");
  }
  return 0;
}
