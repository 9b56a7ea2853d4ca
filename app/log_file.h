#pragma once
// Saving the session: the hex log as shown, each line after the time it was
// added, and writing files on a worker thread so a large log never freezes
// the window.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>

#include "app/comm_log.h"

class QSaveFile;

// When each kept log line was appended, in milliseconds since 1970 UTC; as
// capped as the log itself, so the newest times belong to the newest lines.
class LogTimes {
 public:
  explicit LogTimes(std::size_t cap = rf::kLogLineCap) : cap_(cap) {}
  void Add(qint64 unix_ms);
  void Clear() { std::deque<qint64>().swap(times_); }
  const std::deque<qint64>& Times() const { return times_; }

 private:
  std::size_t cap_;
  std::deque<qint64> times_;
};

// ISO 8601 with the offset from UTC, which a log read in another lab or
// beside a capture in UTC needs: "2026-12-16T07:30:01.123+08:00".
QString LogTimeText(qint64 unix_ms, int utc_offset_seconds);

// "2026-12-16T07:30:01.123+08:00  send Reset cmd->01 03 0C 00 \n" per line,
// local time; a line without a time (the "dropped" line) is written as it is.
QByteArray TimestampedLog(const rf::CommLog& log, const std::deque<qint64>& times);

// Runs `write` on a worker thread with `path` opened as a QSaveFile, and
// commits the file unless `write` returns an error text; then `done` runs
// on `owner`'s thread with an error text, empty when saved.
void WriteFileInBackground(QObject* owner, const QString& path,
                           std::function<QString(QSaveFile&)> write,
                           std::function<void(const QString&)> done);

// Runs `make` on a worker thread and writes what it returns to `path`; then
// `done` runs on `owner`'s thread with an error text, empty when saved.
void WriteInBackground(QObject* owner, const QString& path, std::function<QByteArray()> make,
                       std::function<void(const QString&)> done);
