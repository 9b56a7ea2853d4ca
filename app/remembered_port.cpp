#include "app/remembered_port.h"

#include <QPushButton>
#include <QSettings>
#include <climits>

#include "app/tform2.h"
#include "serial/tvacomm.h"

namespace app {
namespace {

const QString kPortName = QStringLiteral("port/name");
const QString kBaudrate = QStringLiteral("port/baudrate");
const QString kUserBaudrate = QStringLiteral("port/user_baudrate");
const QString kDatabits = QStringLiteral("port/databits");
const QString kParity = QStringLiteral("port/parity");
const QString kStopbits = QStringLiteral("port/stopbits");
const QString kDtr = QStringLiteral("port/dtr");
const QString kRts = QStringLiteral("port/rts");
const QString kXonXoffOut = QStringLiteral("port/xon_xoff_out");
const QString kXonXoffIn = QStringLiteral("port/xon_xoff_in");

constexpr int kFewestDatabits = 4;
constexpr int kMostDatabits = 8;

// The stored integer when it is one and lies in [low, high]; else `fallback`.
int IntIn(const QSettings& store, const QString& key, int low, int high, int fallback) {
  bool ok = false;
  const int value = store.value(key).toInt(&ok);
  return ok && value >= low && value <= high ? value : fallback;
}

bool Flag(const QSettings& store, const QString& key, bool fallback) {
  return store.value(key, fallback).toBool();
}

}  // namespace

serial::PortSettings LoadPortSettings(const QSettings& store) {
  serial::PortSettings s;
  s.port_name = store.value(kPortName, s.port_name).toString();
  s.baudrate = IntIn(store, kBaudrate, 0, INT_MAX, s.baudrate);
  s.user_baudrate = IntIn(store, kUserBaudrate, 0, INT_MAX, s.user_baudrate);
  s.databits = IntIn(store, kDatabits, kFewestDatabits, kMostDatabits, s.databits);
  s.parity = static_cast<serial::Parity>(IntIn(store, kParity, static_cast<int>(serial::Parity::kNone),
                                            static_cast<int>(serial::Parity::kSpace),
                                            static_cast<int>(s.parity)));
  s.stopbits = static_cast<serial::StopBits>(
      IntIn(store, kStopbits, static_cast<int>(serial::StopBits::kOne),
            static_cast<int>(serial::StopBits::kTwo), static_cast<int>(s.stopbits)));
  s.flow.dtr_enabled = Flag(store, kDtr, s.flow.dtr_enabled);
  s.flow.rts_enabled = Flag(store, kRts, s.flow.rts_enabled);
  s.flow.xon_xoff_out = Flag(store, kXonXoffOut, s.flow.xon_xoff_out);
  s.flow.xon_xoff_in = Flag(store, kXonXoffIn, s.flow.xon_xoff_in);
  return s;
}

void SavePortSettings(QSettings& store, const serial::PortSettings& s) {
  store.setValue(kPortName, s.port_name);
  store.setValue(kBaudrate, s.baudrate);
  store.setValue(kUserBaudrate, s.user_baudrate);
  store.setValue(kDatabits, s.databits);
  store.setValue(kParity, static_cast<int>(s.parity));
  store.setValue(kStopbits, static_cast<int>(s.stopbits));
  store.setValue(kDtr, s.flow.dtr_enabled);
  store.setValue(kRts, s.flow.rts_enabled);
  store.setValue(kXonXoffOut, s.flow.xon_xoff_out);
  store.setValue(kXonXoffIn, s.flow.xon_xoff_in);
  store.sync();
}

serial::PortSettings StartupPortSettings(serial::PortSettings remembered, const QString& port_option) {
  if (!port_option.isEmpty()) remembered.port_name = port_option;
  return remembered;
}

void RememberPortSettings(TForm2& form, const QString& port_option) {
  TVaComm* port = form.VaComm1;
  port->SetSettings(StartupPortSettings(LoadPortSettings(QSettings()), port_option));
  // Connected after the window's own handler, so the port has been opened
  // (or not) by the time this runs.
  QObject::connect(form.Button2, &QPushButton::clicked, &form, [port] {
    if (!port->Active()) return;
    QSettings store;
    SavePortSettings(store, port->Settings());
  });
}

}  // namespace app
