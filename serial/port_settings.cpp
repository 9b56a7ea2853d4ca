/*
 * Derives the effective speed and the port's names from the settings. ChosenPortName() gives the
 * name the operator knows, and SystemLocation() turns it into the full name used to open the port.
 */
#include "serial/port_settings.h"

namespace serial {

namespace {
// Names without a directory are looked up where the system keeps its devices.
const QString kUnixDeviceDir = QStringLiteral("/dev/");
const QString kWindowsDevicePrefix = QStringLiteral("\\\\.\\");
constexpr int kComPrefixLength = 3;
}  // namespace

int EffectiveBaudrate(const PortSettings& s) {
  return s.baudrate == kBaudrateUser ? s.user_baudrate : s.baudrate;
}

QString ChosenPortName(const PortSettings& s, PortNaming naming) {
  if (naming == PortNaming::kSystemName) return s.port_name;
  if (s.port_num == 0) return {};
  QString name = s.device_name;
  // With "COM%d" and port 3 this gives "COM3"; the replacement works on a copy, so the settings
  // keep their pattern.
  return name.replace(QStringLiteral("%d"), QString::number(s.port_num));
}

QString SystemLocation(const QString& port_name, PortNaming naming) {
  if (port_name.isEmpty()) return {};
  if (naming == PortNaming::kComNumber) {
    // Windows needs the prefix to open COM10 and above, and accepts it for lower numbers.
    return port_name.startsWith(kWindowsDevicePrefix) ? port_name
                                                      : kWindowsDevicePrefix + port_name;
  }
  return port_name.startsWith(QLatin1Char('/')) ? port_name : kUnixDeviceDir + port_name;
}

int ComNumberFromName(const QString& name) {
  bool ok = false;
  // A name of three characters or fewer leaves an empty string, which fails to convert and yields
  // 0.
  const int number = name.mid(kComPrefixLength).toInt(&ok);
  return ok ? number : 0;
}

}  // namespace serial
