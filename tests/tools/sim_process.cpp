/*
 * Spawns the simulator executable with its standard output on a pipe and takes the first line it
 * prints as the port path. A pid_ above zero marks a child still to be reaped; Signal, WaitForExit
 * and the destructor test it before they make a system call on it.
 */
#include "sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace sim::test {
namespace {

constexpr std::chrono::milliseconds kStartTimeout{3000};
constexpr std::chrono::milliseconds kExitPollInterval{5};

}  // namespace

SimProcess::SimProcess(const std::vector<std::string>& args) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return;
  stdout_ = UniqueFd(pipe_fds[0]);
  const UniqueFd write_end(pipe_fds[1]);

  std::vector<std::string> argv = {BLE_SIM_EXECUTABLE};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw_argv;
  for (std::string& arg : argv) raw_argv.push_back(arg.data());
  raw_argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy made by dup2 loses close-on-exec, so the child keeps its stdout while the original
  // pipe ends close at exec.
  posix_spawn_file_actions_adddup2(&actions, write_end.Get(), STDOUT_FILENO);
  const int error = ::posix_spawn(&pid_, raw_argv[0], &actions, nullptr, raw_argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    pid_ = -1;
    return;
  }
  ReadFirstLine(kStartTimeout);
}

SimProcess::~SimProcess() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

void SimProcess::Signal(int number) const {
  if (pid_ > 0) ::kill(pid_, number);
}

std::optional<int> SimProcess::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (pid_ > 0) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // The child is reaped and its number may be reused, so clearing pid_ keeps Signal and the
      // destructor off an unrelated process.
      pid_ = -1;
      return status;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kExitPollInterval);
  }
  return std::nullopt;
}

void SimProcess::ReadFirstLine(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string line;
  while (std::chrono::steady_clock::now() < deadline) {
    // Rounds up: 0.4 ms left becomes 1, where 0 would make poll return at once and end the wait
    // early.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd fd{stdout_.Get(), POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return;
    char c = 0;
    if (::read(stdout_.Get(), &c, 1) != 1) return;  // it exited before naming a port
    if (c == '\n') {
      port_path_ = line;
      return;
    }
    line += c;
  }
}

}  // namespace sim::test
