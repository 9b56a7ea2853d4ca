#pragma once
// The lock file a serial port is held by while a program has it open
// (QSerialPort's, "LCK.._dev_ttyUSB0", in the first lock directory that can
// be written), read back to tell a lock held by a running program from one
// left behind by a program that died.

#include <QString>
#include <QStringList>
#include <optional>

namespace serial {

struct PortLock {
  QString file;
  qint64 owner = 0;          // the process named in the lock
  bool owner_gone = false;   // no such process runs on this machine
};

// Where QSerialPort puts its locks, in its order.
QStringList DefaultLockDirectories();

// The lock of `device` (its full system name) in any of `directories`, if
// one is there and names a process of this machine; none otherwise.
std::optional<PortLock> FindPortLock(const QStringList& directories, const QString& device);

// "The port ... is locked by ..., whose owner (process N) is no longer running".
QString StaleLockText(const QString& location, const PortLock& lock);

}  // namespace serial
