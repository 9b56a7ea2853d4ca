// ble-sim: a simulated Bluetooth LE controller behind a pseudo terminal, for trying the tool
// and running its integration tests without hardware. See kUsage in sim_options.h.

#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "ble_sim/byte_recorder.h"
#include "ble_sim/exit_codes.h"
#include "ble_sim/pseudo_terminal.h"
#include "ble_sim/signal_watch.h"
#include "ble_sim/sim_options.h"
#include "ble_sim/sim_session.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const blesim::OptionsOrError parsed = blesim::parseOptions(args);
  if (!parsed.options) {
    std::cerr << "ble-sim: " << parsed.error << '\n' << blesim::kUsage;
    return blesim::kExitUsage;
  }
  const blesim::SimOptions& options = *parsed.options;
  if (options.showHelp) {
    std::cout << blesim::kUsage;
    return blesim::kExitOk;
  }
  try {
    // Signals first, so a SIGTERM sent the moment the path appears is not lost.
    const blesim::SignalWatch signals;
    blesim::ByteRecorder recorder(options.recordPath);
    const blesim::PseudoTerminal pty = blesim::PseudoTerminal::open();
    // Whoever started us waits for this line: flush it now, never behind diagnostics.
    std::cout << pty.clientPath() << std::endl;
    blesim::SimSession session(options, pty, signals, recorder);
    return session.run();
  } catch (const std::exception& error) {
    std::cerr << "ble-sim: " << error.what() << '\n';
    return blesim::kExitFailure;
  }
}
