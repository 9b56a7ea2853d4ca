/*
 * Finds the lock file of a serial device and tells whether the process named in it still runs.
 * FindPortLock() tries the directories in order and returns the first lock with a usable pid from
 * this host.
 */
#include "serial/port_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <cerrno>

#ifndef _WIN32
#include <csignal>
#endif

namespace serial {
namespace {

constexpr qsizetype kHostnameLine = 2;  // QLockFile: pid, application, host name

// Signal 0 delivers nothing; it only tests whether the process exists.
bool ProcessRuns(qint64 pid) {
#ifdef _WIN32
  Q_UNUSED(pid);
  // With no test made, the owner counts as running and its lock is not reported stale.
  return true;
#else
  // EPERM: it runs, under another user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
#endif
}

}  // namespace

QStringList DefaultLockDirectories() {
  return {QStringLiteral("/var/lock"), QStringLiteral("/etc/locks"),
          QStringLiteral("/var/spool/locks"), QStringLiteral("/var/spool/uucp"), QDir::tempPath()};
}

std::optional<PortLock> FindPortLock(const QStringList& directories, const QString& device) {
  QString name = device;
  // "/dev/ttyUSB0" becomes "LCK.._dev_ttyUSB0".
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  name.prepend(QStringLiteral("LCK.."));
  for (const QString& directory : directories) {
    QFile file(QDir(directory).filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    // QLockFile writes "pid\napplication\nhost\n"; UUCP tools the pid alone.
    const QList<QByteArray> lines = file.read(4096).split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
    // An empty or garbled file fails the conversion. Zero and negative numbers must not reach
    // kill(), where they address process groups.
    if (!ok || pid <= 0) continue;
    const QByteArray host = lines.value(kHostnameLine).trimmed();
    // A pid from another host says nothing about processes here; a lock without a host line is
    // taken as local.
    if (!host.isEmpty() && host != QSysInfo::machineHostName().toUtf8()) continue;
    return PortLock{file.fileName(), pid, !ProcessRuns(pid)};
  }
  return std::nullopt;
}

QString StaleLockText(const QString& location, const PortLock& lock) {
  return QCoreApplication::translate(
             "serial",
             "Can't open specified device %1: it is locked by %2, whose owner (process %3) is "
             "no longer running. The lock is stale and may be removed: sudo rm %2")
      .arg(location, lock.file)
      .arg(lock.owner);
}

}  // namespace serial
