#pragma once
// The texts of the port's failures, as the operator reads them in the error box.

#include <QSerialPort>
#include <QString>

namespace serial {

// `location` is the device's full system name ("/dev/ttyUSB0", "\\.\COM3").
QString DeviceNotFoundText(const QString& location);
// A refused permission ends with PermissionHintText() on a line of its own.
QString CannotOpenText(const QString& location, int error_number);
// How an operator gets access to the serial ports on Debian.
QString PermissionHintText();
QString SettingsRefusedText(int error_number);
QString OutputBufferFullText();
QString WriteFailedText(const QString& location, const QString& detail);
QString PortLostText(const QString& location, QSerialPort::SerialPortError error);
// The log's line for bytes that closing the port threw away unsent.
QString UnsentBytesLine(qint64 count);

// The system's description of an error number.
QString SystemErrorDescription(int error_number);

// QSerialPort reports system errors only as their description; this finds the number
// whose description it is, or returns `fallback` for texts of QSerialPort's own.
int ErrorNumberFromDescription(const QString& description, int fallback);

// Whether an error reported while the port is open means the device is gone or
// unusable. Line setters that a device cannot honour (DTR/RTS on a pseudo terminal)
// and timeouts of a bounded wait do not count.
bool IsDeviceLoss(QSerialPort::SerialPortError error);

}  // namespace serial
