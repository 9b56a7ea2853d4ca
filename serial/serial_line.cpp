/*
 * Checks port settings and converts them to QSerialPort's values, giving either a complete line or
 * nothing. Speed, data bits and stop bits can each rule the settings out; parity, flow control and
 * the modem lines always convert. TVaComm::Open() does this before opening the device, so
 * impossible settings are reported without touching the port.
 */
#include "serial/serial_line.h"

namespace serial {

namespace {

// A UART sends 1.5 stop bits only with 5 data bits, where the "two stop bits" line
// setting means 1.5; with more data bits no UART can do it.
constexpr int kDatabitsForOneAndHalfStop = 5;

std::optional<QSerialPort::DataBits> ToDataBits(int databits) {
  switch (databits) {
    case 5:
      return QSerialPort::Data5;
    case 6:
      return QSerialPort::Data6;
    case 7:
      return QSerialPort::Data7;
    case 8:
      return QSerialPort::Data8;
    default:
      return std::nullopt;
  }
}

QSerialPort::Parity ToParity(Parity parity) {
  switch (parity) {
    case Parity::kOdd:
      return QSerialPort::OddParity;
    case Parity::kEven:
      return QSerialPort::EvenParity;
    case Parity::kMark:
      return QSerialPort::MarkParity;
    case Parity::kSpace:
      return QSerialPort::SpaceParity;
    // Shares the return below the switch with values outside the enumeration.
    case Parity::kNone:
      break;
  }
  return QSerialPort::NoParity;
}

std::optional<QSerialPort::StopBits> ToStopBits(StopBits stopbits, int databits) {
  switch (stopbits) {
    case StopBits::kOne:
      return QSerialPort::OneStop;
    case StopBits::kTwo:
      return QSerialPort::TwoStop;
    case StopBits::kOneAndHalf:
      // 1.5 stop bits with 5 data bits become TwoStop; with 8 data bits the result is nullopt and
      // ToSerialLine() refuses the settings.
      if (databits == kDatabitsForOneAndHalfStop) return QSerialPort::TwoStop;
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<SerialLine> ToSerialLine(const PortSettings& s) {
  const int baudrate = EffectiveBaudrate(s);
  const auto databits = ToDataBits(s.databits);
  const auto stopbits = ToStopBits(s.stopbits, s.databits);
  // Choosing the user speed while user_baudrate is still 0 gives an effective speed of 0 and is
  // refused here.
  if (baudrate <= 0 || !databits || !stopbits) return std::nullopt;

  SerialLine line;
  line.baudrate = baudrate;
  line.databits = *databits;
  line.parity = ToParity(s.parity);
  line.stopbits = *stopbits;
  // QSerialPort switches XON/XOFF for both directions at once.
  line.flow = (s.flow.xon_xoff_in || s.flow.xon_xoff_out) ? QSerialPort::SoftwareControl
                                                          : QSerialPort::NoFlowControl;
  line.dtr = s.flow.dtr_enabled;
  line.rts = s.flow.rts_enabled;
  return line;
}

}  // namespace serial
