#pragma once
// The texts of the port's failures, as the operator reads them in the error box.

#include <QSerialPort>
#include <QString>
#include <cerrno>

#include "commands/port_fault.h"

namespace serial {

// The error number of a write refused because the output queue stays full.
inline constexpr int kOutputFullErrorNumber = ENOBUFS;

// The operator's text for any failure of the port at `location` (the device's full system
// name). Made from the fault's values alone; the texts below are its parts.
QString PortFaultText(const rf::PortFault& fault, const QString& location);

// What a QSerialPort error reported while the port is open means, with the system's
// error number at the moment it was reported.
rf::PortFault LossFault(QSerialPort::SerialPortError error, int error_number);

// `location` is the device's full system name ("/dev/ttyUSB0", "\\.\COM3").
QString DeviceNotFoundText(const QString& location);
// A refused permission ends with PermissionHintText() on a line of its own.
QString CannotOpenText(const QString& location, int error_number);
// How an operator gets access to the device at `location`: join the group the
// device belongs to (read from the device itself), then log in again.
QString PermissionHintText(const QString& location);
// The group of the file at `location`; empty when it cannot be read.
QString DeviceGroup(const QString& location);
QString SettingsRefusedText(int error_number);
QString OutputBufferFullText();
QString WriteFailedText(const QString& location, int error_number);
QString PortLostText(const QString& location, rf::PortOperation operation);
// The log's line for bytes that closing the port threw away unsent.
QString UnsentBytesLine(qint64 count);

// The system's description of an error number.
QString SystemErrorDescription(int error_number);

// Whether an error reported while the port is open means the device is gone or
// unusable. Line setters that a device cannot honour (DTR/RTS on a pseudo terminal)
// and timeouts of a bounded wait do not count.
bool IsDeviceLoss(QSerialPort::SerialPortError error);

}  // namespace serial
