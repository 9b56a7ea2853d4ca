#pragma once
// Why Xon/Xoff does not suit an HCI port, for the settings dialog and the log.
// The HCI UART transport (H4) carries binary packets whose bytes take every
// value, 0x11 (XON) and 0x13 (XOFF) included: a count of 19, channel 19, a byte
// of an address. A port doing Xon/Xoff takes those as flow control and drops
// or waits on them. The transport's own flow control is RTS/CTS.

#include <QString>

#include "serial/port_settings.h"

namespace serial {

bool UsesXonXoff(const FlowControl& flow);

// Shown under the flow-control choices while Xon/Xoff is chosen.
QString XonXoffWarningText();
// The log's note when the port opens with Xon/Xoff.
QString XonXoffNoteLine();

}  // namespace serial
