#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ble_sim/sim_controller.h"
#include "ble_sim/tester_script.h"

namespace sim {

inline constexpr std::chrono::seconds kDefaultLifetime{3600};

// What --flood and its companions ask for.
struct FloodPlan {
  std::uint64_t total_bytes = 0;
  std::optional<std::uint64_t> cut_after;  // stop writing (and exit) after this many bytes
  bool exit_when_done = false;

  std::uint64_t BytesToWrite() const { return cut_after.value_or(total_bytes); }
  bool operator==(const FloodPlan&) const = default;
};

// What --vanish-after-commands asks for: a board that answers so many commands, then goes
// away (its pty closed, like a cable pulled) after a while, in the middle of a dwell.
struct VanishPlan {
  std::uint64_t after_commands = 0;
  std::chrono::milliseconds delay{0};  // after the last reply has been read
  bool operator==(const VanishPlan&) const = default;
};

// What the board speaks on its line.
enum class SimProtocol { kHci, kTwoWire };

struct SimOptions {
  ControllerConfig controller;
  SimProtocol protocol = SimProtocol::kHci;
  // The line speed the board listens at: bytes sent while the port is set to another speed
  // are garbage to a real board, and get no answer here. Unset: any speed.
  std::optional<std::uint32_t> baud;
  std::chrono::milliseconds reply_delay{0};
  // Unasked vendor events written at this many bytes a second (0: none), like a board that
  // logs over the same line.
  std::uint64_t stream_bytes_per_second = 0;
  std::string record_path;  // empty: record nothing
  std::optional<FloodPlan> flood;
  std::optional<VanishPlan> vanish;
  std::chrono::seconds lifetime = kDefaultLifetime;
  // --play-tester: the simulator is a 2-wire tester running this script instead of a board.
  std::optional<std::vector<TesterStep>> tester_script;
  std::string tester_log;  // where the events go, one line per command
  std::chrono::milliseconds tester_wait{1000};
  bool verbose = false;
  bool show_help = false;
  bool show_version = false;
  bool operator==(const SimOptions&) const = default;
};

struct OptionsOrError {
  std::optional<SimOptions> options;
  std::string error;  // set when options is empty
};

// args excludes the program name.
OptionsOrError ParseOptions(std::span<const std::string_view> args);

inline constexpr std::string_view kUsage =
    "usage: ble-sim [options]\n"
    "Simulated Bluetooth LE controller on a pseudo terminal; prints the port path first.\n"
    "  --protocol hci|2wire        HCI in H4 framing (default) or the 2-wire UART interface of\n"
    "                              Direct Test Mode: 16-bit command words, 16-bit events with a\n"
    "                              15-bit packet count that wraps; --packets, --packets-per-channel,\n"
    "                              --rx-interval-us, --rx-loss, --delay-ms, --late-nth, and --late\n"
    "                              and --mute with a command word (e.g. 0xC000) apply\n"
    "  --baud N                    answer only while the port is set to N baud (a pty carries\n"
    "                              the speed its client sets, though it does not pace bytes)\n"
    "  --play-tester SCRIPT        be a 2-wire tester instead of a board: send the command\n"
    "                              words of SCRIPT, e.g. 0000,5300,wait:1000,C000, each once\n"
    "                              (byte:40 sends one byte alone, a command cut short)\n"
    "                              the last was answered, after knocking with 0000 until\n"
    "                              something answers; exit when done\n"
    "  --tester-log FILE           with --play-tester: one line per command, e.g.\n"
    "                              \"C000 84D2 3.210 ms\" or \"C000 none\" (required)\n"
    "  --tester-wait-ms MS         with --play-tester: how long to wait for each event\n"
    "                              (default 1000)\n"
    "  --bdaddr AA:BB:CC:DD:EE:FF  address for Read BD_ADDR (default 00:1B:DC:47:30:01)\n"
    "  --packets N                 packet count LE Test End reports, 0..65535 (default 0)\n"
    "  --packets-per-channel LIST  counts after a receiver test per channel, e.g. "
    "0:1500,19:1490,39:0\n"
    "                              (channels not listed report --packets)\n"
    "  --rx-interval-us US         a free-running tester sends a packet every US us: LE Test End\n"
    "                              after a receiver test reports those sent between its start\n"
    "                              and its end (channels not in --packets-per-channel)\n"
    "  --rx-loss PERCENT           the receiver misses that share of them, e.g. 5 or 2.5\n"
    "  --transmitter               LE Test End after a transmitter test reports 0, as a board "
    "does\n"
    "  --carrier                   answer the 4730 detection probe and single-carrier commands\n"
    "  --reject OPCODE:STATUS      answer OPCODE with that status, e.g. 0x201D:0x12 (repeatable)\n"
    "  --mute OPCODE               never answer OPCODE, e.g. 0x201F (repeatable)\n"
    "  --junk-before OPCODE:HEX    write these bytes just before the reply to OPCODE,\n"
    "                              e.g. 0x201F:FF0013 (repeatable)\n"
    "  --stream-bps N              write unasked vendor events at N bytes a second meanwhile\n"
    "                              (11520 fills a 115200-baud line)\n"
    "  --delay-ms N                send each reply N ms after its command came (default 0)\n"
    "  --late OPCODE:MS            every reply to OPCODE comes MS ms late, e.g. 0x201F:2500\n"
    "  --late-nth N:MS             the reply to the Nth command (from 1) comes MS ms late\n"
    "                              (repeatable; replies keep their order, so the ones behind\n"
    "                              a late reply wait for it)\n"
    "  --record FILE               append every byte received to FILE\n"
    "  --flood N                   on the first byte received, send N bytes (byte i = i mod 251)\n"
    "  --exit-after-flood          exit once the client has read the flood (device unplugged)\n"
    "  --flood-exit-at M           exit as soon as M of the N flood bytes are written\n"
    "  --vanish-after-commands N   answer N commands, then close the pty and exit once the\n"
    "                              last reply has been read (a board unplugged mid-dwell)\n"
    "  --vanish-delay-ms MS        ... MS milliseconds after that reply (default 0)\n"
    "  --lifetime-s S              exit after S seconds (default 3600)\n"
    "  --verbose                   log each parsed packet on stderr\n"
    "  --help                      show this text\n"
    "  --version                   show the version\n"
    "Values may also be attached: --packets=5.\n";

}  // namespace sim
