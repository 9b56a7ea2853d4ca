#pragma once
// The line settings the operator edits in the port dialog and the port applies
// on open. Every start begins with the defaults below; nothing is stored.

#include <QString>

namespace serial {

enum class Parity { kNone, kOdd, kEven, kMark, kSpace };
enum class StopBits { kOne, kOneAndHalf, kTwo };

// Baudrate value that means "use UserBaudrate" (the dialog's "user" entry).
inline constexpr int kBaudrateUser = 0;

inline constexpr int kDefaultBaudrate = 115200;
inline constexpr int kDefaultDatabits = 8;

struct FlowControl {
  // DTR and RTS are either held active or inactive; they never do handshaking.
  bool dtr_enabled = false;
  bool rts_enabled = false;
  bool xon_xoff_out = false;
  bool xon_xoff_in = false;

  bool operator==(const FlowControl&) const = default;
};

struct PortSettings {
  // Windows: the port is COM<port_num>, 0 meaning none chosen.
  int port_num = 0;
  QString device_name = QStringLiteral("COM%d");
  // Elsewhere: the system name ("ttyUSB0") or a device path ("/dev/pts/5"); empty = none.
  QString port_name;

  int baudrate = kDefaultBaudrate;
  int user_baudrate = 0;
  int databits = kDefaultDatabits;
  Parity parity = Parity::kNone;
  StopBits stopbits = StopBits::kOne;
  FlowControl flow;

  bool operator==(const PortSettings&) const = default;
};

// The line speed the port runs at.
int EffectiveBaudrate(const PortSettings& s);

// How ports are named: COM numbers on Windows, system names or paths elsewhere.
enum class PortNaming { kComNumber, kSystemName };

#ifdef _WIN32
inline constexpr PortNaming kHostPortNaming = PortNaming::kComNumber;
#else
inline constexpr PortNaming kHostPortNaming = PortNaming::kSystemName;
#endif

// The chosen port as the operator knows it ("COM3", "ttyUSB0", "/dev/pts/5"); empty
// while none is chosen.
QString ChosenPortName(const PortSettings& s, PortNaming naming);

// The full system name of a port, as used to open it and in error messages.
QString SystemLocation(const QString& port_name, PortNaming naming);

// COM12 -> 12: the number after the first three characters; 0 when there is none.
int ComNumberFromName(const QString& name);

}  // namespace serial
