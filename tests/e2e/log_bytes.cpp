#include "log_bytes.h"

namespace app::test {

std::vector<std::uint8_t> ReceivedBytes(const rf::CommLog& log) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(log.BytesAppended());
  for (std::size_t i = 0; i < log.LineCount(); ++i) {
    const auto line = log.LineBytes(i);
    bytes.insert(bytes.end(), line.begin(), line.end());
  }
  return bytes;
}

std::int64_t FirstOffSequence(std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != i % kFloodModulus) return static_cast<std::int64_t>(i);
  }
  return -1;
}

}  // namespace app::test
