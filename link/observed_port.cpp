#include "link/observed_port.h"

#include <cstddef>

namespace rf {

void ObservedPort::Open() {
  port_.Open();  // a failure throws before anything is reported
  if (port_.Active()) observer_.PortOpened();
}

void ObservedPort::Close() {
  const bool was_open = port_.Active();
  port_.Close();
  if (was_open) observer_.PortClosed();
}

int ObservedPort::WriteBuf(const std::uint8_t* buf, int count) {
  const int written = port_.WriteBuf(buf, count);
  if (written > 0) observer_.BytesSent(wire::ByteView(buf, static_cast<std::size_t>(written)));
  return written;
}

bool ObservedPort::ReadChar(std::uint8_t& ch) {
  if (!port_.ReadChar(ch)) return false;
  observer_.BytesReceived(wire::ByteView(&ch, 1));
  return true;
}

int ObservedPort::ReadBuf(std::uint8_t* dst, int max) {
  const int taken = port_.ReadBuf(dst, max);
  if (taken > 0) observer_.BytesReceived(wire::ByteView(dst, static_cast<std::size_t>(taken)));
  return taken;
}

}  // namespace rf
