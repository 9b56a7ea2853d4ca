#pragma once
// A port that tells an observer what goes over it: the opening, every frame
// the device accepted and every byte received. It sits between the handlers
// and the real port, so no handler has to remember to report anything.

#include <cstdint>
#include <string>

#include "commands/comm_port.h"
#include "wire/bytes.h"

namespace rf {

class PortObserver {
 public:
  virtual ~PortObserver() = default;
  virtual void PortOpened() = 0;
  virtual void PortClosed() = 0;
  virtual void BytesSent(wire::ByteView bytes) = 0;
  virtual void BytesReceived(wire::ByteView bytes) = 0;
};

class ObservedPort : public CommPort {
 public:
  ObservedPort(CommPort& port, PortObserver& observer) : port_(port), observer_(observer) {}

  bool Active() const override { return port_.Active(); }
  void Open() override;
  void Close() override;
  int WriteBuf(const std::uint8_t* buf, int count) override;
  bool ReadChar(std::uint8_t& ch) override;
  // Runs as the port hands them over: one report per run, not per byte.
  int ReadBuf(std::uint8_t* dst, int max) override;
  std::string PortName() const override { return port_.PortName(); }

 private:
  CommPort& port_;
  PortObserver& observer_;
};

}  // namespace rf
