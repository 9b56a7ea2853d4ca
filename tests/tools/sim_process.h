#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ble_sim/unique_fd.h"

namespace sim::test {

// The real ble-sim binary, started for one test and always killed with the test.
class SimProcess {
 public:
  // Starts the binary and waits (bounded) for the port path on its first line; PortPath()
  // stays empty if none came.
  explicit SimProcess(const std::vector<std::string>& args);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  const std::string& PortPath() const { return port_path_; }
  void Signal(int number) const;
  // The waitpid() status once it has exited, or nothing if it is still running by then.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

 private:
  void ReadFirstLine(std::chrono::milliseconds timeout);

  pid_t pid_ = -1;
  UniqueFd stdout_;
  std::string port_path_;
};

}  // namespace sim::test
