#include "app/session_log.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "app/session_capture.h"
#include "app/tform2.h"

namespace app {
namespace {

const QString kPathKey = QStringLiteral("session_log/path");

}  // namespace

QString DefaultSessionLogPath(const QDateTime& now) {
  // Made now, so that the file dialog opens there and not in some other
  // folder before the first capture made it.
  QDir().mkpath(CaptureDirectory());
  return QDir(CaptureDirectory())
      .filePath(now.toString(QStringLiteral("'session-'yyyyMMdd-HHmmss'.log'")));
}

bool SessionLog::Start(const QString& path) {
  Stop();
  error_.clear();
  QDir().mkpath(QFileInfo(path).absolutePath());
  file_.setFileName(path);
  // Unbuffered: every line is handed to the system by its own write.
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
    error_ = file_.errorString();
    return false;
  }
  return true;
}

void SessionLog::Stop() {
  if (file_.isOpen()) file_.close();
}

bool SessionLog::Append(const QByteArray& line) {
  if (!file_.isOpen()) return false;
  if (file_.write(line) == line.size()) return true;
  error_ = file_.errorString();
  Stop();
  return false;
}

QString RememberedSessionLog(const QSettings& store) {
  return store.value(kPathKey).toString();
}

void RememberSessionLog(TForm2& form) {
  const QString remembered = RememberedSessionLog(QSettings());
  if (!remembered.isEmpty()) form.StartSessionLog(remembered);
  QObject::connect(&form, &TForm2::SessionLogChanged, &form, [](const QString& path) {
    QSettings store;
    store.setValue(kPathKey, path);
    store.sync();
  });
}

}  // namespace app
