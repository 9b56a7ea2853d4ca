#pragma once
// ble-sim playing a 2-wire tester on its pty: it sends each command word of the script (both
// bytes at once) and waits for the one event, as a certified tester does, and writes what
// came back to the tester log, one line each:
//   "5300 0000 2.141 ms" (command, event, time from the command to the whole event) or
//   "C000 none" when nothing came within the wait.
// Before the script it sends LE_Test_Setup Reset every kTesterKnock until something answers,
// so it can be started before whatever is to answer it opens the port.

#include <chrono>
#include <string>
#include <vector>

#include "ble_sim/pseudo_terminal.h"
#include "ble_sim/signal_watch.h"
#include "ble_sim/tester_script.h"

namespace sim {

inline constexpr std::chrono::milliseconds kTesterKnock{200};

// Returns the process exit code: 0 once the script has run, whatever the events said.
int RunTester(const std::vector<TesterStep>& script, std::chrono::milliseconds event_wait,
              const std::string& log_path, const PseudoTerminal& pty, const SignalWatch& signals,
              std::chrono::seconds lifetime);

}  // namespace sim
