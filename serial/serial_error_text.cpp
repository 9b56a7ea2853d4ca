/*
 * Turns port failures into the sentences the operator reads. PortFaultText() chooses by the kind
 * of failure first and by the operation second, then hands over to the function that words that
 * case. For a port already open, IsDeviceLoss() decides whether an error counts as a loss, and
 * LossFault() then makes the fault that PortFaultText() words.
 */
#include "serial/serial_error_text.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstring>

#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#endif

namespace serial {

namespace {
// Callers wrap their literals in QT_TRANSLATE_NOOP because the translation tools cannot extract a
// text passed on as a variable.
QString Tr(const char* source) {
  return QCoreApplication::translate("serial", source);
}

QString LossCause(rf::PortOperation operation) {
  switch (operation) {
    case rf::PortOperation::kRead:
      return Tr(QT_TRANSLATE_NOOP("serial", "reading from the device failed"));
    case rf::PortOperation::kWrite:
      return Tr(QT_TRANSLATE_NOOP("serial", "writing to the device failed"));
    default:
      return Tr(QT_TRANSLATE_NOOP("serial", "the device was removed or stopped responding"));
  }
}
}  // namespace

QString PortFaultText(const rf::PortFault& fault, const QString& location) {
  // A missing or lost device gets its text whatever the operation was, so these two are settled
  // first. The other failures are told apart by operation below.
  switch (fault.failure) {
    case rf::PortFailure::kNotFound:
      return DeviceNotFoundText(location);
    case rf::PortFailure::kLost:
      return PortLostText(location, fault.operation);
    default:
      break;
  }
  switch (fault.operation) {
    case rf::PortOperation::kSettings:
      return SettingsRefusedText(fault.error_number);
    case rf::PortOperation::kWrite:
      // WaitForQueueRoom() sets this number itself when its wait runs out, so the operator gets a
      // plain text instead of a system error description.
      if (fault.error_number == kOutputFullErrorNumber) return OutputBufferFullText();
      return WriteFailedText(location, fault.error_number);
    default:
      return CannotOpenText(location, fault.error_number);
  }
}

rf::PortFault LossFault(QSerialPort::SerialPortError error, int error_number) {
  switch (error) {
    case QSerialPort::ReadError:
      return {rf::PortFailure::kLost, rf::PortOperation::kRead, error_number};
    case QSerialPort::WriteError:
      return {rf::PortFailure::kLost, rf::PortOperation::kWrite, error_number};
    // Of the errors IsDeviceLoss() accepts, ResourceError arrives here. It names neither reading
    // nor writing, so LossCause() words it as a device removed or not responding.
    default:
      return {rf::PortFailure::kLost, rf::PortOperation::kUse, error_number};
  }
}

QString DeviceNotFoundText(const QString& location) {
  return Tr(QT_TRANSLATE_NOOP("serial", "Specified device not found (%1).")).arg(location);
}

QString CannotOpenText(const QString& location, int error_number) {
  QString text = Tr(QT_TRANSLATE_NOOP("serial", "Can't open specified device %1 (Error %2, %3)"))
                     .arg(location)
                     .arg(error_number)
                     .arg(SystemErrorDescription(error_number));
  // Only a refused permission can be cured by joining a group, so other errors, such as a busy
  // port, get no hint.
  if (error_number == EACCES) text += QLatin1Char('\n') + PermissionHintText(location);
  return text;
}

QString DeviceGroup(const QString& location) {
#ifdef _WIN32
  Q_UNUSED(location);
  return {};
#else
  struct stat node {};
  // stat() follows links, so a /dev/serial/by-id name yields the group of the device behind it.
  if (::stat(QFile::encodeName(location).constData(), &node) != 0) return {};
  // The entry lies in storage that a later call may overwrite, so the name is copied out at once.
  // It is null when the group id has no name.
  const group* entry = ::getgrgid(node.st_gid);
  return entry != nullptr ? QString::fromLocal8Bit(entry->gr_name) : QString();
#endif
}

QString PermissionHintText(const QString& location) {
  // Most adapters are in dialout, but not all: an ACM modem or a board's own
  // udev rule may give another group, and joining dialout would not help.
  QString group = DeviceGroup(location);
  // Reached when the device cannot be examined or its group has no name; the hint still needs a
  // group to put into the command.
  if (group.isEmpty()) group = QStringLiteral("dialout");
  return Tr(QT_TRANSLATE_NOOP("serial",
                              "%1 belongs to the group \"%2\": run \"sudo usermod -aG %2 $USER\", "
                              "then log out and log in again"))
      .arg(location, group);
}

QString SettingsRefusedText(int error_number) {
  return Tr(QT_TRANSLATE_NOOP("serial", "Error writing dcb (%1), %2"))
      .arg(error_number)
      .arg(SystemErrorDescription(error_number));
}

QString OutputBufferFullText() {
  return Tr(QT_TRANSLATE_NOOP("serial", "Output buffer is full. Please check comm status."));
}

QString WriteFailedText(const QString& location, int error_number) {
  return Tr(QT_TRANSLATE_NOOP("serial", "Error writing to %1: %2"))
      .arg(location, SystemErrorDescription(error_number));
}

QString PortLostText(const QString& location, rf::PortOperation operation) {
  return Tr(QT_TRANSLATE_NOOP("serial", "Connection to %1 lost: %2. The port has been closed."))
      .arg(location, LossCause(operation));
}

QString UnsentBytesLine(qint64 count) {
  // The singular text has no placeholder, so only the plural goes through arg(). Close() reports
  // only counts above 0.
  return count == 1 ? Tr(QT_TRANSLATE_NOOP("serial", "Port closed: 1 byte not sent"))
                    : Tr(QT_TRANSLATE_NOOP("serial", "Port closed: %1 bytes not sent")).arg(count);
}

QString SystemErrorDescription(int error_number) {
  // strerror() answers in the locale's encoding and may reuse its buffer, hence the local 8-bit
  // conversion into a string of its own.
  return QString::fromLocal8Bit(std::strerror(error_number));
}

bool IsDeviceLoss(QSerialPort::SerialPortError error) {
  switch (error) {
    // A hung-up tty reads as end of file, which QSerialPort reports as ReadError.
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
      return true;
    // A timeout from waitForBytesWritten() ends here, so OnSerialError() leaves the port open and
    // the caller's own time limit decides.
    default:
      return false;
  }
}

}  // namespace serial
