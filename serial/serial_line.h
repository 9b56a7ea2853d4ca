#pragma once
// Port settings turned into what QSerialPort understands.

#include <QSerialPort>
#include <optional>

#include "serial/port_settings.h"

namespace serial {

struct SerialLine {
  qint32 baudrate = 0;
  QSerialPort::DataBits databits = QSerialPort::Data8;
  QSerialPort::Parity parity = QSerialPort::NoParity;
  QSerialPort::StopBits stopbits = QSerialPort::OneStop;
  QSerialPort::FlowControl flow = QSerialPort::NoFlowControl;
  bool dtr = false;
  bool rts = false;

  bool operator==(const SerialLine&) const = default;
};

// nullopt when a serial line cannot run with these settings (a speed of 0 or less,
// 4 data bits, 1.5 stop bits with more than 5 data bits).
std::optional<SerialLine> ToSerialLine(const PortSettings& s);

}  // namespace serial
