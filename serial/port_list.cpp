/*
 * Finds the serial ports present and describes each in one line of text. PresentPorts() walks the
 * system's list, DetailsOf() trims what is known of a port and adds its stable link, and
 * PortListText() joins the parts that are not empty.
 */
#include "serial/port_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QStringList>

namespace serial {

QString PortListText(const PortDetails& port) {
  QStringList parts{port.name};
  if (!port.description.isEmpty()) parts << port.description;
  if (!port.manufacturer.isEmpty() && port.manufacturer != port.description) {
    parts << port.manufacturer;
  }
  if (!port.serial_number.isEmpty()) {
    parts << QCoreApplication::translate("serial", "S/N %1").arg(port.serial_number);
  }
  if (!port.by_id.isEmpty()) parts << port.by_id;
  return parts.join(QStringLiteral(" — "));
}

QString StableLink(const QString& by_id_dir, const QString& system_location) {
  // Both ends are resolved to the real file, so relative links match too. A missing device
  // resolves to an empty path and ends the search.
  const QString target = QFileInfo(system_location).canonicalFilePath();
  if (target.isEmpty()) return {};
  const QDir dir(by_id_dir);
  // QDir::System is needed for entries that lead to device files; sorting by name makes the pick
  // repeatable when several links match.
  for (const QFileInfo& link :
       dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
    if (link.isSymLink() && link.canonicalFilePath() == target) return link.absoluteFilePath();
  }
  return {};
}

PortDetails DetailsOf(const QSerialPortInfo& info, const QString& by_id_dir) {
  return PortDetails{info.portName(), info.description().trimmed(), info.manufacturer().trimmed(),
                     info.serialNumber().trimmed(), StableLink(by_id_dir, info.systemLocation())};
}

QList<PortDetails> PresentPorts(const QString& by_id_dir) {
  QList<PortDetails> ports;
  QStringList seen;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    if (seen.contains(info.portName())) continue;
    seen << info.portName();
    ports << DetailsOf(info, by_id_dir);
  }
  return ports;
}

}  // namespace serial
