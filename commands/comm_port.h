#pragma once
// The serial port as the test logic uses it. The Qt build implements it over
// QSerialPort (TVaComm); tests use a fake.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "commands/port_fault.h"

namespace rf {

// A failure of the port (open, settings, write, device gone). Its message is
// what the operator reads in the error box; Fault() is what happened.
class CommError : public std::runtime_error {
 public:
  CommError(const PortFault& fault, const std::string& text)
      : std::runtime_error(text), fault_(fault) {}
  // A failure the port names only in words (a fake port, the window's own checks).
  explicit CommError(const std::string& text) : std::runtime_error(text) {}

  const PortFault& Fault() const { return fault_; }

 private:
  PortFault fault_;
};

class CommPort {
 public:
  virtual ~CommPort() = default;

  virtual bool Active() const = 0;
  // Opens the chosen device with the current settings; throws CommError and
  // stays closed on any failure.
  virtual void Open() = 0;
  // Does nothing when the port is closed.
  virtual void Close() = 0;
  // Queues `count` bytes; returns 0 when closed, `count` when queued. Throws
  // CommError when the bytes cannot be queued or the device refuses them.
  virtual int WriteBuf(const std::uint8_t* buf, int count) = 0;
  // Takes the next received byte; false when none is waiting.
  virtual bool ReadChar(std::uint8_t& ch) = 0;
  // Takes up to `max` waiting bytes into `dst`, in order; returns how many (0
  // when none is waiting). The same bytes ReadChar would give one by one,
  // without a call per byte.
  virtual int ReadBuf(std::uint8_t* dst, int max) {
    int taken = 0;
    while (taken < max && ReadChar(dst[taken])) ++taken;
    return taken;
  }
  // How the chosen port is shown on the open/close button ("COM3", "ttyUSB0",
  // "/dev/pts/4"); empty while no port has been chosen.
  virtual std::string PortName() const = 0;
};

// The port-settings dialog.
inline constexpr int kDialogOk = 1;
inline constexpr int kDialogCancel = 2;

class ConfigDialog {
 public:
  virtual ~ConfigDialog() = default;
  // Shows the dialog modally; kDialogOk writes the settings back to the port.
  virtual int Execute() = 0;
};

}  // namespace rf
