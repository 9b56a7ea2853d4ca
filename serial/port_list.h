#pragma once
// The ports the dialog offers, named the way the hardware on the bench is
// known: the system name, then what the system knows of the adapter, and the
// stable /dev/serial/by-id name where udev made one.

#include <QList>
#include <QString>

class QSerialPortInfo;

namespace serial {

struct PortDetails {
  QString name;  // the system name the port is opened by ("ttyUSB0")
  QString description;
  QString manufacturer;
  QString serial_number;
  QString by_id;  // "/dev/serial/by-id/usb-..."; empty when there is none

  bool operator==(const PortDetails&) const = default;
};

// One line of the port list: "ttyUSB0 — CP2102 USB to UART Bridge Controller
// — Silicon Labs — S/N 0001 — /dev/serial/by-id/usb-…"; the bare name for a
// port the system knows nothing more of.
QString PortListText(const PortDetails& port);

// The details of one present port; `by_id_dir` holds the stable links.
PortDetails DetailsOf(const QSerialPortInfo& info, const QString& by_id_dir);

// The link in `by_id_dir` that points at `system_location`; empty for none.
QString StableLink(const QString& by_id_dir, const QString& system_location);

inline constexpr const char* kStableLinkDir = "/dev/serial/by-id";

// The ports present now, each once, in the system's order.
QList<PortDetails> PresentPorts(const QString& by_id_dir = QString::fromLatin1(kStableLinkDir));

}  // namespace serial
