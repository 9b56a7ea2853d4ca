#include "ble_sim/byte_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace sim {
namespace {

constexpr mode_t kRecordFileMode = 0644;

}  // namespace

ByteRecorder::ByteRecorder(const std::string& path) {
  if (path.empty()) return;
  fd_ = UniqueFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kRecordFileMode));
  if (!fd_) throw std::system_error(errno, std::generic_category(), "cannot open " + path);
}

void ByteRecorder::Append(std::span<const std::uint8_t> bytes) {
  while (fd_ && !bytes.empty()) {
    const ssize_t written = ::write(fd_.Get(), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) throw std::system_error(errno, std::generic_category(), "record file");
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
}

}  // namespace sim
