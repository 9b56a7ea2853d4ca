#pragma once
// The session log: every line of the communication log appended to a file
// the moment it is shown, with its time as "Save log..." writes it. Each line
// goes to the system in its own write, so a crash of the program loses at
// most the line being written. The file chosen is remembered between runs
// (QSettings, "session_log/path"); by default it lies beside the session's
// capture file.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

class QSettings;
class TForm2;

namespace app {

// "<CaptureDirectory()>/session-20261216-193000.log".
QString DefaultSessionLogPath(const QDateTime& now = QDateTime::currentDateTime());

class SessionLog {
 public:
  // Opens `path` for appending (made, with its folder, if missing); false
  // with Error() set when it cannot be.
  bool Start(const QString& path);
  void Stop();
  bool Active() const { return file_.isOpen(); }
  QString Path() const { return file_.fileName(); }
  QString Error() const { return error_; }
  // Writes one whole line ("\n" ended); false, and stopped, when it fails.
  bool Append(const QByteArray& line);

 private:
  QFile file_;
  QString error_;
};

// The remembered file; empty when the last run logged to none.
QString RememberedSessionLog(const QSettings& store);

// Starts the window's session log where the last run left it, and keeps the
// operator's choice (a file, or none) for the next run.
void RememberSessionLog(TForm2& form);

}  // namespace app
