// The device side of the long flood and of steady traffic, as a process of
// its own so that its CPU time is not counted as the tool's: a pty whose
// path is printed first, then, after the first byte from the tool, the flood
// pattern either as fast as the pty takes it or at a fixed byte rate.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench/pty_pair.h"
#include "bench/sections.h"

namespace bench {
namespace {
constexpr std::size_t kChunk = 1 << 16;
constexpr int kSliceMs = 10;
}  // namespace

int RunWriterChild(long bytes_per_second) {
  PtyPair pty;
  std::printf("%s\n", pty.Path().c_str());
  std::fflush(stdout);
  std::uint8_t trigger = 0;
  if (::read(pty.Master(), &trigger, 1) != 1) return 1;
  const std::size_t slice =
      bytes_per_second > 0 ? static_cast<std::size_t>(bytes_per_second) * kSliceMs / 1000 : kChunk;
  // The pattern repeats every 251 bytes: any slice is a window into one buffer.
  constexpr std::size_t kPeriod = 251;
  std::vector<std::uint8_t> pattern(slice + kPeriod);
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = FloodByte(i);
  std::uint64_t offset = 0;
  auto next = std::chrono::steady_clock::now();
  for (;;) {
    const std::uint8_t* buf = pattern.data() + offset % kPeriod;
    std::size_t done = 0;
    while (done < slice) {
      const ssize_t n = ::write(pty.Master(), buf + done, slice - done);
      if (n <= 0) return 0;  // the reader is gone
      done += static_cast<std::size_t>(n);
    }
    offset += slice;
    if (bytes_per_second > 0) {
      next += std::chrono::milliseconds(kSliceMs);
      std::this_thread::sleep_until(next);
    }
  }
}

}  // namespace bench
