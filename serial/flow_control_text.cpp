/*
 * Tells whether a port's settings use Xon/Xoff and supplies the translated warning and log note
 * for that case.
 */
#include "serial/flow_control_text.h"

#include <QCoreApplication>

namespace serial {

// One direction is enough, because ToSerialLine() switches on software control for both when
// either is set.
bool UsesXonXoff(const FlowControl& flow) {
  return flow.xon_xoff_in || flow.xon_xoff_out;
}

QString XonXoffWarningText() {
  return QCoreApplication::translate(
      "serial",
      "Xon/Xoff corrupts HCI: the bytes 0x11 and 0x13 also occur in commands and events "
      "(a count of 19, channel 19, an address). HCI over a UART uses RTS/CTS flow control.");
}

QString XonXoffNoteLine() {
  return QCoreApplication::translate(
      "serial",
      "Note: port opened with Xon/Xoff flow control; bytes 0x11 and 0x13 of HCI packets may be "
      "lost or taken as flow control (HCI over a UART uses RTS/CTS)");
}

}  // namespace serial
