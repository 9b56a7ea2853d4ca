#include "app/error_reporting_application.h"

#include <QMessageBox>
#include <exception>

#include "app/error_text.h"

namespace app {

ErrorReportingApplication::ErrorReportingApplication(int& argc, char** argv)
    : QApplication(argc, argv), presenter_(ShowErrorBox) {}

bool ErrorReportingApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ReportError(error.what());
  } catch (...) {
    ReportError({});
  }
  return false;
}

void ErrorReportingApplication::ReportError(std::string_view message) {
  const std::string text = rf::ErrorBoxText(message);
  presenter_(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void ShowErrorBox(const QString& text) {
  QMessageBox::critical(QApplication::activeWindow(), QCoreApplication::applicationName(), text);
}

void ReportHandlerError(std::string_view message) {
  if (auto* application = dynamic_cast<ErrorReportingApplication*>(QCoreApplication::instance())) {
    application->ReportError(message);
    return;
  }
  const std::string text = rf::ErrorBoxText(message);
  ShowErrorBox(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace app
