// Saving the session: the log and the capture, written beside the window,
// and the session log written as the lines come.

#include <QAction>
#include <QFileDialog>
#include <QLabel>

#include "app/decoded_view.h"
#include "app/decoded_words.h"
#include "app/error_reporting_application.h"
#include "app/exchange_monitor.h"
#include "app/log_view.h"
#include "app/log_file.h"
#include "app/session_capture.h"
#include "app/session_log.h"
#include "app/status_label.h"
#include "app/tform2.h"
#include "app/translation.h"
#include "app/window_texts.h"
#include "link/exchange_session.h"

void TForm2::SaveCaptureClick() {
  const QString path = QFileDialog::getSaveFileName(
      this, tr("Save capture"), QString(), tr("btsnoop captures (*.btsnoop *.log);;All files (*)"));
  if (!path.isEmpty()) SaveCaptureTo(path);
}

void TForm2::SaveLogTo(const QString& path) {
  WriteInBackground(
      this, path,
      [log = Memo4->Log(), times = LogTimes_.Times()] { return TimestampedLog(log, times); },
      [this, path](const QString& error) {
        ReportSaved(path, error, app::Tr(app::kSaveLogFailed));
      });
}

void TForm2::SaveCaptureTo(const QString& path) {
  // One write of what the recorder still holds; the copy, however long,
  // runs beside the window.
  rf::ExchangeRecorder& recorder = Exchange->Session().Recorder();
  recorder.FlushCapture();
  const rf::CaptureFile& capture = recorder.Capture();
  QString saved = app::Tr(app::kCaptureSaved).arg(path).arg(capture.FilePackets());
  if (!capture.Error().empty())
    saved += QStringLiteral("; ") + app::DecodedWords()(rf::CaptureFailureText(capture));
  app::CopyCaptureInBackground(this, capture, path, [this, path, saved](const QString& error) {
    if (error.isEmpty()) {
      StatusLine->setText(saved);
      StatusLine->setStyleSheet(QString());
    }
    ReportSaved(path, error, tr("Could not save the capture to %1: %2"));
  });
}

void TForm2::ReportSaved(const QString& path, const QString& error, const QString& failed) {
  if (!error.isEmpty()) app::ReportHandlerError(failed.arg(path, error).toStdString());
  emit FileSaved(path, error);
}

void TForm2::LogToFileClick() {
  // The action's check mark follows the log, whatever the click did to it.
  if (SessionLog_->Active()) {
    StopSessionLog();
    return;
  }
  LogToFileAction->setChecked(false);
  const QString path =
      QFileDialog::getSaveFileName(this, tr("Log to file"), app::DefaultSessionLogPath(),
                                   tr("Log files (*.log *.txt);;All files (*)"), nullptr,
                                   QFileDialog::DontConfirmOverwrite);
  if (!path.isEmpty()) StartSessionLog(path);
}

bool TForm2::StartSessionLog(const QString& path) {
  const bool started = SessionLog_->Start(path);
  LogToFileAction->setChecked(started);
  LogToFileAction->setToolTip(started ? SessionLog_->Path() : QString());
  if (!started) {
    StatusLine->setText(tr("Cannot write the session log %1: %2").arg(path, SessionLog_->Error()));
    return false;
  }
  StatusLine->setText(tr("Session log: %1 (each line is added as it is shown)").arg(path));
  StatusLine->setStyleSheet(QString());
  emit SessionLogChanged(SessionLog_->Path());
  return true;
}

void TForm2::StopSessionLog() {
  const bool was_active = SessionLog_->Active();
  SessionLog_->Stop();
  LogToFileAction->setChecked(false);
  LogToFileAction->setToolTip(QString());
  if (was_active) emit SessionLogChanged(QString());
}

QString TForm2::SessionLogPath() const {
  return SessionLog_->Active() ? SessionLog_->Path() : QString();
}

void TForm2::WriteSessionLogLine() {
  if (!SessionLog_->Active() || LogTimes_.Times().empty()) return;
  const rf::CommLog& log = Memo4->Log();
  if (SessionLog_->Append(StampedLine(LogTimes_.Times().back(), log.Line(log.LineCount() - 1)))) {
    return;
  }
  // The disk filled or the file went away: the operator must know the
  // record stopped, and the next run must not try it again unasked.
  StatusLine->setText(tr("Session log stopped: %1: %2").arg(SessionLog_->Path(), SessionLog_->Error()));
  StatusLine->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;")
                                .arg(SeverityColor(rf::Severity::Rejected).name()));
  LogToFileAction->setChecked(false);
  emit SessionLogChanged(QString());
}
