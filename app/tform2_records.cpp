// Saving the session: the log and the capture, written beside the window.

#include <QFileDialog>
#include <QLabel>

#include "app/error_reporting_application.h"
#include "app/exchange_monitor.h"
#include "app/log_view.h"
#include "app/session_capture.h"
#include "app/status_label.h"
#include "app/tform2.h"
#include "app/translation.h"
#include "app/window_texts.h"
#include "link/exchange_session.h"

namespace {

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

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
    saved += QStringLiteral("; ") + Utf8(rf::CaptureFailureText(capture));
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
