#pragma once
// The application object. An error that escapes an event handler ends that
// handler only: it is shown in a modal error box and the event loop goes on.

#include <QApplication>
#include <QString>
#include <functional>
#include <string_view>

namespace app {

class ErrorReportingApplication : public QApplication {
 public:
  // Receives the finished text of the box (full stop already applied).
  using Presenter = std::function<void(const QString& text)>;

  ErrorReportingApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // Offscreen tests replace the modal box, which would wait for a click.
  void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

  // `message` is UTF-8 as thrown; empty for errors that carry none.
  void ReportError(std::string_view message);

 private:
  Presenter presenter_;
};

// The modal box: error icon, one OK button.
void ShowErrorBox(const QString& text);

// Reports through the running ErrorReportingApplication, or shows the box
// directly when the application is a plain QApplication.
void ReportHandlerError(std::string_view message);

}  // namespace app
