#include "serial/serial_error_text.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>

namespace serial {

namespace {
QString Tr(const char* source) {
  return QCoreApplication::translate("serial", source);
}

// Above every errno value the platforms we build on define.
constexpr int kHighestErrorNumber = 255;

QString LossCause(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::ReadError:
      return Tr(QT_TRANSLATE_NOOP("serial", "reading from the device failed"));
    case QSerialPort::WriteError:
      return Tr(QT_TRANSLATE_NOOP("serial", "writing to the device failed"));
    default:
      return Tr(QT_TRANSLATE_NOOP("serial", "the device was removed or stopped responding"));
  }
}
}  // namespace

QString DeviceNotFoundText(const QString& location) {
  return Tr(QT_TRANSLATE_NOOP("serial", "Specified device not found (%1).")).arg(location);
}

QString CannotOpenText(const QString& location, int error_number) {
  QString text = Tr(QT_TRANSLATE_NOOP("serial", "Can't open specified device %1 (Error %2, %3)"))
                     .arg(location)
                     .arg(error_number)
                     .arg(SystemErrorDescription(error_number));
  if (error_number == EACCES) text += QLatin1Char('\n') + PermissionHintText();
  return text;
}

QString PermissionHintText() {
  return Tr(QT_TRANSLATE_NOOP("serial",
                              "Serial ports belong to the dialout group: run "
                              "\"sudo adduser $USER dialout\", then log out and in again"));
}

QString SettingsRefusedText(int error_number) {
  return Tr(QT_TRANSLATE_NOOP("serial", "Error writing dcb (%1), %2"))
      .arg(error_number)
      .arg(SystemErrorDescription(error_number));
}

QString OutputBufferFullText() {
  return Tr(QT_TRANSLATE_NOOP("serial", "Output buffer is full. Please check comm status."));
}

QString WriteFailedText(const QString& location, const QString& detail) {
  return Tr(QT_TRANSLATE_NOOP("serial", "Error writing to %1: %2")).arg(location, detail);
}

QString PortLostText(const QString& location, QSerialPort::SerialPortError error) {
  return Tr(QT_TRANSLATE_NOOP("serial", "Connection to %1 lost: %2. The port has been closed."))
      .arg(location, LossCause(error));
}

QString UnsentBytesLine(qint64 count) {
  return count == 1 ? QStringLiteral("Port closed: 1 byte not sent")
                    : QStringLiteral("Port closed: %1 bytes not sent").arg(count);
}

QString SystemErrorDescription(int error_number) {
  return QString::fromLocal8Bit(std::strerror(error_number));
}

int ErrorNumberFromDescription(const QString& description, int fallback) {
  for (int n = 1; n <= kHighestErrorNumber; ++n) {
    if (SystemErrorDescription(n) == description) return n;
  }
  return fallback;
}

bool IsDeviceLoss(QSerialPort::SerialPortError error) {
  switch (error) {
    // A hung-up tty reads as end of file, which QSerialPort reports as ReadError.
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
      return true;
    default:
      return false;
  }
}

}  // namespace serial
