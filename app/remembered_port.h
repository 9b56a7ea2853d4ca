#pragma once
// The port dialog starts from the port and line settings that last opened
// successfully. Only these are kept between runs; the main window's controls
// start the same at every start. They live where QSettings keeps the
// application's settings (~/.config/ble-rf-test/ble-rf-test.conf on Linux).

#include <QString>

#include "serial/port_settings.h"

class QSettings;
class TForm2;

namespace app {

// The stored settings; the defaults for anything missing or out of range.
serial::PortSettings LoadPortSettings(const QSettings& store);
void SavePortSettings(QSettings& store, const serial::PortSettings& settings);

// The settings the dialog starts from: the remembered ones, with the port
// named on the command line (when one is) in place of the remembered port.
serial::PortSettings StartupPortSettings(serial::PortSettings remembered, const QString& port_option);

// Starts the window's port from the remembered settings and the command
// line's port, and stores the settings each time the port opens.
void RememberPortSettings(TForm2& form, const QString& port_option);

}  // namespace app
