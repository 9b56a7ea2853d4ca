#include "app/log_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QPointer>
#include <QSaveFile>
#include <QThread>
#include <cstdlib>

void LogTimes::Add(qint64 unix_ms) {
  if (times_.size() == cap_) times_.pop_front();
  times_.push_back(unix_ms);
}

QString LogTimeText(qint64 unix_ms, int utc_offset_seconds) {
  constexpr int kSecondsPerMinute = 60;
  constexpr int kMinutesPerHour = 60;
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(unix_ms, Qt::OffsetFromUTC, utc_offset_seconds);
  const int minutes = std::abs(utc_offset_seconds) / kSecondsPerMinute;
  return at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
         QLatin1Char(utc_offset_seconds < 0 ? '-' : '+') +
         QStringLiteral("%1:%2")
             .arg(minutes / kMinutesPerHour, 2, 10, QLatin1Char('0'))
             .arg(minutes % kMinutesPerHour, 2, 10, QLatin1Char('0'));
}

QByteArray TimestampedLog(const rf::CommLog& log, const std::deque<qint64>& times) {
  QByteArray out;
  const std::size_t lines = log.LineCount();
  for (std::size_t i = 0; i < lines; ++i) {
    const std::size_t from_end = lines - 1 - i;
    if (from_end < times.size()) {
      const qint64 ms = times[times.size() - 1 - from_end];
      out += LogTimeText(ms, QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc()).toUtf8();
      out += "  ";
    }
    const std::string line = log.Line(i);
    out.append(line.data(), static_cast<qsizetype>(line.size()));
    out += '\n';
  }
  return out;
}

void WriteFileInBackground(QObject* owner, const QString& path,
                           std::function<QString(QSaveFile&)> write,
                           std::function<void(const QString&)> done) {
  QPointer<QObject> guard(owner);
  QThread* worker =
      QThread::create([guard, path, write = std::move(write), done = std::move(done)] {
        QSaveFile file(path);
        QString error;
        if (!file.open(QIODevice::WriteOnly)) {
          error = file.errorString();
        } else {
          error = write(file);
          if (error.isEmpty() && !file.commit()) error = file.errorString();
        }
        // The application object outlives every window; the guard is read on
        // its thread only.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, error] {
              if (guard) done(error);
            },
            Qt::QueuedConnection);
      });
  QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
}

void WriteInBackground(QObject* owner, const QString& path, std::function<QByteArray()> make,
                       std::function<void(const QString&)> done) {
  WriteFileInBackground(
      owner, path,
      [make = std::move(make)](QSaveFile& file) {
        const QByteArray data = make();
        return file.write(data) == data.size() ? QString() : file.errorString();
      },
      std::move(done));
}
