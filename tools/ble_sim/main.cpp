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
#include "ble_sim/tester_session.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const sim::OptionsOrError parsed = sim::ParseOptions(args);
  if (!parsed.options) {
    std::cerr << "ble-sim: " << parsed.error << '\n' << sim::kUsage;
    return sim::kExitUsage;
  }
  const sim::SimOptions& options = *parsed.options;
  if (options.show_help) {
    std::cout << sim::kUsage;
    return sim::kExitOk;
  }
  if (options.show_version) {
    std::cout << "ble-sim " << BLE_SIM_VERSION << '\n';
    return sim::kExitOk;
  }
  try {
    // Signals first, so a SIGTERM sent the moment the path appears is not lost.
    const sim::SignalWatch signals;
    sim::ByteRecorder recorder(options.record_path);
    const sim::PseudoTerminal pty = sim::PseudoTerminal::Open();
    // Whoever started us waits for this line: flush it now, never behind diagnostics.
    std::cout << pty.ClientPath() << std::endl;
    if (options.tester_script) {
      return sim::RunTester(*options.tester_script, options.tester_wait, options.tester_log, pty,
                            signals, options.lifetime);
    }
    sim::SimSession session(options, pty, signals, recorder);
    return session.Run();
  } catch (const std::exception& error) {
    std::cerr << "ble-sim: " << error.what() << '\n';
    return sim::kExitFailure;
  }
}
