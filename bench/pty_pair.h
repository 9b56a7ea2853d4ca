#pragma once
// A pty whose master this process holds, for feeding the tool at a chosen
// pace, and a client for the simulated controller's pty.

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace bench {

// Opens a raw pty; Path() names a slave path that opens.
class PtyPair {
 public:
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  const std::string& Path() const { return path_; }
  int Master() const { return master_; }

 private:
  int master_ = -1;
  int slave_ = -1;  // kept open so the master never reads EIO while no client is attached
  std::string path_;
};

// A child process that serves a pty and prints its path as its first line:
// the simulated controller, or this benchmark's own flood writer.
class SimProcess {
 public:
  explicit SimProcess(const std::string& args) : SimProcess(RF_BENCH_SIM_PATH, args) {}
  SimProcess(const std::string& program, const std::string& args);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  const std::string& Path() const { return path_; }

 private:
  pid_t pid_ = -1;
  std::string path_;
};

// Opens `path` raw for reading and writing; -1 on failure.
int OpenRaw(const std::string& path);

// Byte i of the flood the simulated controller sends.
inline std::uint8_t FloodByte(std::uint64_t i) { return static_cast<std::uint8_t>(i % 251); }

}  // namespace bench
