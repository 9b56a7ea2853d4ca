#include "sweep/cli.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <algorithm>
#include <array>

#include "commands/two_wire_commands.h"
#include "sweep/option_values.h"
#include "sweep/sweep_result.h"
#include "sweep/test_command.h"

namespace sweep {
namespace {

// A tester waits 50 ms for each event: past a second the board is not coming back soon.
constexpr Millis kBridgeReplyTimeout{1000};

struct CommandHelp {
  const char* name;
  const char* summary;
  const char* example;
};

constexpr std::array<CommandHelp, 10> kCommands = {{
    {"reset", "Send HCI Reset and check its reply.", "ble-rf-run reset --port /dev/ttyUSB0"},
    {"addr", "Read the controller's BD_ADDR.", "ble-rf-run addr --port /dev/ttyUSB0"},
    {"tx", "Start the transmitter test on one channel; with --dwell, stop it after that time.",
     "ble-rf-run tx --port /dev/ttyUSB0 --channel 19 --phy 2m --payload prbs9 --length 37 "
     "--dwell 10s"},
    {"rx",
     "Start the receiver test on one channel; with --dwell, stop it after that time and give "
     "the packet error rate.",
     "ble-rf-run rx --port /dev/ttyUSB0 --channel 0 --dwell 5s --expected auto --per-limit 30.8"},
    {"end", "Send LE Test End and print the packet count (and PER with --expected).",
     "ble-rf-run end --port /dev/ttyUSB0 --expected 1500"},
    {"sweep",
     "Run the test on each channel in turn: LE Test End, start, dwell, LE Test End, record.",
     "ble-rf-run sweep --port /dev/ttyUSB0 --direction rx --channels low,mid,high --dwell 5s "
     "--expected auto --per-limit 30.8 --report run.html"},
    {"send", "Send one raw frame (hex) and print what comes back.",
     "ble-rf-run send --port /dev/ttyUSB0 \"01 03 0C 00\""},
    {"probe",
     "Find what a board speaks: HCI or 2-wire, at which line speed; starts no test.",
     "ble-rf-run probe --port /dev/ttyUSB0"},
    {"bridge",
     "Let a 2-wire tester drive an HCI board: each command word becomes its HCI command, each "
     "reply the event the tester expects; runs until Ctrl+C.",
     "ble-rf-run bridge --tester /dev/ttyUSB1 --tester-baud 19200 --dut /dev/ttyUSB0 "
     "--capture hci.btsnoop --log tester.log"},
    {"plan",
     "Run a certification plan: the steps of a JSON file, each a sweep, on every board; one "
     "report.",
     "ble-rf-run plan docs/plans/rx-low-mid-high.json --port /dev/ttyUSB0 --report plan.html"},
}};

constexpr const char* kExitCodes =
    "Exit codes:\n"
    "  0  every step passed\n"
    "  1  a channel's PER is above --per-limit (or more packets than expected)\n"
    "  2  usage: an unknown command or option, or a value out of range\n"
    "  3  a port could not be opened, or went away (its board's run ends at once)\n"
    "  4  a command got no reply within the timeout\n"
    "  5  a command was rejected (non-zero status)\n"
    "  6  a report or capture could not be written (the others are written all the same)\n"
    "  130, 143, 129  stopped by SIGINT (Ctrl+C), SIGTERM or SIGHUP: the test running is\n"
    "     ended on every board, the report and capture hold what was done (marked\n"
    "     incomplete) and the ports are released; a second signal quits at once\n"
    "When several apply, a stop wins, then the first in this order: 3, 4, 5, 6, 1.\n";

bool Takes(const std::string& command, std::initializer_list<const char*> commands) {
  return std::ranges::any_of(commands, [&](const char* c) { return command == c; });
}

std::string TopHelp(const std::string& version) {
  std::string text = "ble-rf-run " + version +
                     ": scripted BLE RF test runs over HCI (UART, H4) or the 2-wire UART\n"
                     "interface of Direct Test Mode.\n\n"
                     "Usage: ble-rf-run COMMAND [options]\n\nCommands:\n";
  for (const CommandHelp& c : kCommands) {
    text += "  " + std::string(c.name) + std::string(8 - std::string(c.name).size(), ' ') +
            c.summary + "\n";
  }
  return text +
         "\n'ble-rf-run COMMAND --help' shows a command's options and an example.\n"
         "  -h, --help     this text\n  -v, --version  the version\n\n" +
         kExitCodes;
}

class Reader {
 public:
  explicit Reader(QCommandLineParser& parser) : parser_(parser) {}

  template <typename T>
  std::optional<T> Take(const char* name, Parsed<T> (*parse)(std::string_view)) {
    if (!error_.empty() || !parser_.isSet(name)) return std::nullopt;
    const auto parsed = parse(parser_.value(name).toStdString());
    if (!parsed.value) error_ = parsed.error;
    return parsed.value;
  }

  std::optional<std::chrono::milliseconds> Duration(const char* name) {
    if (!error_.empty() || !parser_.isSet(name)) return std::nullopt;
    const auto parsed = ParseDuration(parser_.value(name).toStdString(), std::string("--") + name);
    if (!parsed.value) error_ = parsed.error;
    return parsed.value;
  }

  // An option given where it changes nothing is refused rather than silently dropped.
  void NoEffect(const char* name, const std::string& where, const std::string& why) {
    if (parser_.isSet(name))
      Fail("--" + std::string(name) + " has no effect " + where + ": " + why);
  }

  std::optional<std::int64_t> Integer(const char* name, IntegerRange range) {
    if (!error_.empty() || !parser_.isSet(name)) return std::nullopt;
    const auto parsed = ParseInteger(parser_.value(name).toStdString(), range.low, range.high,
                                     std::string("--") + name);
    if (!parsed.value) error_ = parsed.error;
    return parsed.value;
  }

  bool Given(const char* name) const { return parser_.isSet(name); }

  void Fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
  }
  const std::string& error() const { return error_; }

 private:
  QCommandLineParser& parser_;
  std::string error_;
};

void AddOptions(QCommandLineParser& p, const std::string& command) {
  if (command == "bridge") {
    p.addOption({"tester", "Serial port of the 2-wire tester.", "device"});
    p.addOption({"tester-baud", "The tester's line speed (default 19200).", "rate"});
    p.addOption({"dut", "Serial port of the HCI board.", "device"});
    p.addOption({"baud", "The board's line speed (default 115200).", "rate"});
    p.addOption({"timeout", "Wait this long for each HCI reply (default 1s).", "time"});
    p.addOption({"capture", "Write the HCI side as btsnoop to this file.", "file"});
    p.addOption({"log", "Write the 2-wire side, timestamped, to this file.", "file"});
    return;
  }
  p.addOption({{"p", "port"},
               Takes(command, {"sweep", "plan"})
                   ? "Serial port of a board; give it again for boards run in parallel."
                   : "Serial port of the board.",
               "device"});
  // The check tries every speed and both protocols itself.
  if (command == "probe") return;
  p.addOption({"baud", "Line speed (default 115200).", "rate"});
  p.addOption({"protocol",
               "hci (the default), 2wire (the 2-wire UART interface of Direct Test Mode) or auto "
               "(HCI Reset, then the 2-wire reset, at --baud).",
               "hci|2wire|auto"});
  p.addOption({"timeout", "Wait this long for each reply (default 2s).", "time"});
  p.addOption({"capture",
               "Write the btsnoop capture of the run to this file (HCI only; a 2-wire board's "
               "words are in the --report).",
               "file"});
  const bool test = Takes(command, {"tx", "rx", "sweep"});
  if (test) {
    p.addOption({{"q", "quiet"}, "No progress lines on stderr."});
    if (command == "sweep") {
      p.addOption({"direction", "rx (receiver test, the default) or tx.", "rx|tx"});
      p.addOption({"channels",
                   "Channels: list, ranges, low (0), mid (19), high (39); e.g. "
                   "low,mid,high or 0-39. Default low,mid,high.",
                   "list"});
    } else {
      p.addOption({"channel", "Channel 0 to 39 (2402 to 2480 MHz), or low, mid, high.", "n"});
    }
    p.addOption(
        {"hci-version", "Test command version: 1 to 4 (receiver: 1 to 3). Default 2.", "n"});
    p.addOption({"phy",
                 "1m, 2m, coded-s8 (s8) or coded-s2 (s2); a receiver takes the Coded "
                 "value for both. Default 1m.",
                 "phy"});
    p.addOption({"modulation", "Receiver's modulation index: standard or stable.", "index"});
    p.addOption({"payload",
                 "Packet payload 0 to 7 or prbs9, 11110000, 10101010, prbs15, "
                 "11111111, 00000000, 00001111, 01010101. Default prbs9.",
                 "pattern"});
    p.addOption({"length", "Payload length 0 to 255 bytes (default 37).", "bytes"});
    p.addOption(
        {"cte-length", "Constant tone extension, 2 to 20 units of 8 us (version 3, 4).", "n"});
    p.addOption({"cte-type", "aoa, aod1 or aod2.", "type"});
    p.addOption({"slots", "Receiver's switching and sampling slots: 1 or 2 us.", "us"});
    p.addOption({"antennas", "Antenna switching pattern, 2 to 75 IDs, e.g. 0,1,2,3.", "ids"});
    p.addOption({"power", "Transmit power (version 4): -127 to 20 dBm, min or max.", "dbm"});
    p.addOption({"dwell",
                 QString(command == "sweep" ? "Time per channel (default 1s)"
                                            : "Stop the test after this long") +
                     ", with its unit: ms, s or m (minutes), decimals allowed, e.g. 250ms, "
                     "1.5s, 2m. 0 stops at once.",
                 "time"});
    p.addOption({"packet-interval-us",
                 "The tester's packet interval; default: the standard interval for the PHY and "
                 "length.",
                 "us"});
    p.addOption({"report",
                 "Write a report: .json, .csv or .html by the file's extension; give it again "
                 "for several formats.",
                 "file"});
    p.addOption({"dut", "The device under test as the lab names it, for the report.", "text"});
    p.addOption({"operator", "Who ran the test, for the report.", "name"});
    p.addOption({"note", "A remark for the report.", "text"});
  }
  if (Takes(command, {"rx", "sweep", "end"})) {
    p.addOption({"expected",
                 "Packets the tester sent per channel, or auto for a tester that sends "
                 "without pause (the packet interval over the window the receiver listened, "
                 "measured on the line).",
                 "n|auto"});
    p.addOption({"per-limit", "Fail a channel whose PER is above this percentage.", "percent"});
  }
  if (command == "plan") {
    p.addOption({{"q", "quiet"}, "No progress lines on stderr."});
    p.addOption({"check", "Read and check the plan, naming every problem; run nothing."});
    p.addOption({"report",
                 "Write the plan's report: .json, .csv or .html by the file's extension; give it "
                 "again for several formats.",
                 "file"});
    p.addOption({"dut", "The device under test as the lab names it, for the report.", "text"});
    p.addOption({"operator", "Who ran the plan, for the report.", "name"});
    p.addOption({"note", "A remark for the report.", "text"});
  }
  if (Takes(command, {"rx", "sweep", "plan"})) {
    p.addOption({"tx-port",
                 "A second board transmits on each channel while the board on --port "
                 "receives (one per --port, in the same order).",
                 "device"});
  }
  if (command == "sweep") {
    p.addOption({"stop-on-error", "Stop at the first channel with no reply or a rejection."});
  }
}

void ReadTestSettings(Reader& r, const std::string& command, RunRequest& request) {
  SweepPlan& plan = request.plan;
  TestSettings& t = plan.settings;
  if (command == "tx") plan.direction = Direction::kTransmitter;
  if (command == "sweep") {
    if (const auto d = r.Take<Direction>("direction", ParseDirection)) plan.direction = *d;
    plan.channels = {0, 19, 39};
    if (const auto c = r.Take<std::vector<int>>("channels", ParseChannels)) plan.channels = *c;
  } else {
    const auto c = r.Take<std::vector<int>>("channel", ParseChannels);
    if (c && c->size() != 1) r.Fail("--channel takes one channel; use sweep for several");
    if (!c && r.error().empty()) r.Fail("--channel is needed");
    if (c) plan.channels = *c;
  }
  if (const auto v = r.Integer("hci-version", kHciVersionRange)) t.version = static_cast<int>(*v);
  if (const auto v = r.Take<Phy>("phy", ParsePhy)) t.phy = *v;
  if (const auto v = r.Take<Modulation>("modulation", ParseModulation)) t.modulation = *v;
  if (const auto v = r.Take<std::uint8_t>("payload", ParsePayload)) t.payload = *v;
  if (const auto v = r.Integer("length", kByteRange)) t.length = static_cast<std::uint8_t>(*v);
  if (const auto v = r.Integer("cte-length", kByteRange))
    t.cte.length = static_cast<std::uint8_t>(*v);
  if (const auto v = r.Take<CteType>("cte-type", ParseCteType)) t.cte.type = *v;
  if (const auto v = r.Integer("slots", kByteRange))
    t.cte.slot_durations = static_cast<std::uint8_t>(*v);
  if (const auto v = r.Take<std::vector<std::uint8_t>>("antennas", ParseAntennas)) {
    t.cte.antenna_ids = *v;
  }
  if (const auto v = r.Take<std::uint8_t>("power", ParsePower)) t.power = *v;
  if (const auto v = r.Duration("dwell")) {
    plan.dwell = *v;
    request.dwell_given = true;
  }
  plan.packet_interval = PacketIntervalFor(t);
  if (const auto v = r.Integer("packet-interval-us", kPacketIntervalUsRange)) {
    plan.packet_interval = Micros(*v);
  }
  if (!r.error().empty()) return;
  if (const auto why = CheckSettings(plan.direction, t)) r.Fail(*why);
}

// Options that were read but would change nothing in this run: what the board is sent, what is
// counted and what is recorded stay exactly as without them, so they are refused.
void RefuseIneffective(Reader& r, const std::string& command, const RunRequest& request) {
  const SweepPlan& plan = request.plan;
  const TestSettings& t = plan.settings;
  const bool transmitter = plan.direction == Direction::kTransmitter;
  const bool runs = command == "sweep" || request.dwell_given;  // else: start and leave running
  const std::string kind = command == "sweep"
                               ? std::string(transmitter ? "in a tx sweep" : "in an rx sweep")
                               : "for " + command;
  // tx has no --expected or --per-limit to refuse: its help never offers them.
  const bool counts = command != "tx";
  if (transmitter) {
    const std::string counts_nothing = "a transmitter counts no packets";
    if (counts) {
      r.NoEffect("expected", kind, counts_nothing);
      r.NoEffect("per-limit", kind, counts_nothing);
    }
    r.NoEffect("packet-interval-us", kind,
               "the interval sets --expected auto and a receiver's segments only");
    r.NoEffect("slots", kind, "slot durations are a receiver's field");
  } else if (request.tx_ports.empty()) {
    r.NoEffect("payload", kind,
               "the receiver test carries no payload (it is the tester's, or --tx-port's)");
    if (r.error().empty() && r.Given("packet-interval-us")) {
      r.NoEffect("length", kind + " with --packet-interval-us",
                 "the receiver test carries no length; it would only set the packet interval");
    }
  }
  if (t.cte.length == 0) {
    r.NoEffect("cte-type", kind + " without --cte-length", "no constant tone extension is sent");
    r.NoEffect("slots", kind + " without --cte-length", "no constant tone extension is sent");
  } else if (!transmitter && t.cte.type != CteType::kAoa) {
    r.NoEffect("slots", kind + " with --cte-type aod1 or aod2",
               "the slots of angle of departure follow from the type");
  }
  if (!runs) {
    const std::string left_running = "without --dwell the test is started and left running";
    if (counts) r.NoEffect("expected", kind, left_running);
    r.NoEffect("packet-interval-us", kind, left_running);
    r.NoEffect("report", kind, left_running + "; there are no results to report");
    r.NoEffect("quiet", kind, left_running + "; there is no progress to silence");
  } else if (plan.dwell.count() == 0) {
    const std::string no_time = "a dwell of 0 leaves no time to count packets";
    if (counts) {
      r.NoEffect("expected", kind + " with --dwell 0", no_time);
      r.NoEffect("per-limit", kind + " with --dwell 0", no_time);
    }
    r.NoEffect("packet-interval-us", kind + " with --dwell 0", no_time);
  }
  if (request.report_paths.empty()) {
    for (const char* field : {"dut", "operator", "note"}) {
      r.NoEffect(field, kind + " without --report", "it is written into the report only");
    }
  }
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments, const std::string& version) {
  const auto usage = [](std::string why) {
    return CommandLine{std::nullopt, kExitUsage, "ble-rf-run: " + why + "\n", true};
  };
  std::string command;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (!arguments[i].startsWith('-')) {
      command = arguments[i].toStdString();
      break;
    }
  }
  const auto* help =
      std::ranges::find_if(kCommands, [&](const CommandHelp& c) { return command == c.name; });
  if (command.empty() || help == kCommands.end()) {
    if (arguments.contains("--version") || arguments.contains("-v")) {
      return {std::nullopt, kExitPassed, "ble-rf-run " + version + "\n", false};
    }
    if (command.empty() && (arguments.contains("--help") || arguments.contains("-h"))) {
      return {std::nullopt, kExitPassed, TopHelp(version), false};
    }
    if (command.empty()) return usage("name a command\n\n" + TopHelp(version));
    return usage("unknown command '" + command +
                 "'; commands: reset, addr, tx, rx, end, "
                 "sweep, send, probe, bridge, plan");
  }

  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(help->summary);
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QString::fromUtf8(help->name), "the command");
  if (command == "send") parser.addPositionalArgument("hex", "the frame, e.g. \"01 03 0C 00\"");
  if (command == "plan") parser.addPositionalArgument("file", "the plan, JSON");
  AddOptions(parser, command);
  if (!parser.parse(arguments)) {
    // An option of another command (or no command at all) changes nothing here: say so with
    // the command's name rather than only "unknown option".
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
      const std::string name = unknown.front().toStdString();
      return usage(command + " takes no option " + (name.size() == 1 ? "-" : "--") + name +
                   " (see 'ble-rf-run " + command + " --help')");
    }
    return usage(parser.errorText().toStdString());
  }
  if (parser.isSet("help")) {
    const std::string text = parser.helpText().toStdString();
    return {std::nullopt, kExitPassed,
            text + "\nExample:\n  " + help->example + "\n\n" + kExitCodes, false};
  }
  if (parser.isSet("version"))
    return {std::nullopt, kExitPassed, "ble-rf-run " + version + "\n", false};

  RunRequest request;
  request.command = command;
  if (command == "bridge") {
    Reader r(parser);
    request.tester_port = parser.value("tester").toStdString();
    request.ports = {parser.value("dut").toStdString()};
    if (request.tester_port.empty() || request.ports.front().empty()) {
      return usage("bridge needs --tester and --dut");
    }
    if (const auto v = r.Integer("tester-baud", kBaudRange)) request.tester_baud = static_cast<int>(*v);
    if (const auto v = r.Integer("baud", kBaudRange)) request.baudrate = static_cast<int>(*v);
    request.plan.reply_timeout = kBridgeReplyTimeout;
    if (const auto v = r.Duration("timeout")) request.plan.reply_timeout = *v;
    request.capture_path = parser.value("capture").toStdString();
    request.word_log_path = parser.value("log").toStdString();
    if (parser.positionalArguments().size() != 1) return usage("bridge takes no other argument");
    if (!r.error().empty()) return usage(r.error());
    return {request, kExitPassed, {}, false};
  }
  for (const QString& port : parser.values("port")) request.ports.push_back(port.toStdString());
  // A plan may name its boards itself.
  if (request.ports.empty() && command != "plan") return usage("--port is needed");
  if (request.ports.size() > 1 && command != "sweep" && command != "plan") {
    return usage("several --port options are for sweep only");
  }
  if (command == "probe") {
    if (parser.positionalArguments().size() != 1) return usage("probe takes only --port");
    return {request, kExitPassed, {}, false};
  }
  Reader r(parser);
  if (const auto v = r.Integer("baud", kBaudRange)) {
    request.baudrate = static_cast<int>(*v);
    request.baud_given = true;
  }
  if (const auto v = r.Duration("timeout")) {
    request.plan.reply_timeout = *v;
    request.timeout_given = true;
    if (v->count() == 0) r.Fail("--timeout must be longer than 0");
  }
  request.capture_path = parser.value("capture").toStdString();
  if (parser.isSet("protocol")) {
    const std::string value = parser.value("protocol").toStdString();
    if (value == "auto") {
      request.protocol_auto = true;
    } else if (const auto protocol = wire::ParseProtocol(value)) {
      request.protocol = *protocol;
    } else {
      r.Fail("--protocol takes hci, 2wire or auto, not '" + value + "'");
    }
  }
  if (request.protocol_auto && request.ports.empty()) {
    r.Fail("--protocol auto needs the boards' ports given with --port");
  }
  const bool maybe_two_wire = request.protocol_auto || request.protocol == wire::Protocol::kTwoWire;
  if (maybe_two_wire && Takes(command, {"addr", "send"})) {
    r.Fail(command + " is HCI only: a 2-wire board has no " +
           (command == "addr" ? "BD_ADDR" : "HCI frames"));
  }
  if (request.protocol == wire::Protocol::kTwoWire && !request.capture_path.empty()) {
    // A btsnoop file holds HCI packets; the report already holds every word with its time.
    r.Fail("--capture writes HCI packets (btsnoop) and a 2-wire board sends none: use --report "
           "run.json (or .html, .csv), whose steps hold every 2-wire word sent and received, "
           "with its time");
  }
  request.arguments.reserve(static_cast<std::size_t>(arguments.size()));
  for (const QString& argument : arguments) request.arguments.push_back(argument.toStdString());
  if (Takes(command, {"tx", "rx", "sweep", "plan"})) request.quiet = parser.isSet("quiet");
  if (Takes(command, {"tx", "rx", "sweep"})) ReadTestSettings(r, command, request);
  if (Takes(command, {"tx", "rx", "sweep", "plan"})) {
    for (const QString& value : parser.values("report")) {
      const std::string path = value.toStdString();
      if (!path.ends_with(".json") && !path.ends_with(".csv") && !path.ends_with(".html")) {
        r.Fail("--report takes a file ending in .json, .csv or .html, not '" + path + "'");
      }
      request.report_paths.push_back(path);
    }
  }
  if (Takes(command, {"tx", "rx", "sweep", "plan"})) {
    request.lab = LabNotes{.dut = parser.value("dut").toStdString(),
                           .operator_name = parser.value("operator").toStdString(),
                           .note = parser.value("note").toStdString()};
  }
  if (Takes(command, {"rx", "sweep", "end"})) {
    if (parser.isSet("expected")) {
      const std::string value = parser.value("expected").toStdString();
      if (value == "auto") {
        if (command == "end") r.Fail("end takes --expected N; auto needs a dwell (use rx)");
        request.plan.expected_auto = true;
      } else if (const auto n = r.Integer("expected", kExpectedRange)) {
        request.plan.expected = static_cast<std::uint64_t>(*n);
      }
    }
    if (const auto v = r.Take<float>("per-limit", ParsePercentLimit)) request.plan.per_limit = *v;
    if (request.plan.per_limit && !request.plan.expected && !request.plan.expected_auto) {
      r.Fail("--per-limit needs --expected");
    }
  }
  if (command == "plan") request.check_only = parser.isSet("check");
  if (Takes(command, {"rx", "sweep", "plan"})) {
    for (const QString& port : parser.values("tx-port")) {
      request.tx_ports.push_back(port.toStdString());
    }
  }
  // A plan pairs its boards once it has read its own (WithBoards).
  if (Takes(command, {"rx", "sweep"})) {
    if (!request.tx_ports.empty() && request.tx_ports.size() != request.ports.size()) {
      r.Fail("give one --tx-port for each --port");
    }
    if (!request.tx_ports.empty() && request.plan.direction != Direction::kReceiver) {
      r.Fail("--tx-port needs the receiver test (--direction rx)");
    }
    if (!request.tx_ports.empty() && r.error().empty()) {
      TestSettings sending = request.plan.settings;
      sending.modulation = Modulation::kStandard;
      if (const auto why = CheckSettings(Direction::kTransmitter, sending)) {
        r.Fail("the transmitting board: " + *why);
      }
    }
  }
  if (command == "sweep") request.plan.stop_on_error = parser.isSet("stop-on-error");
  if (command == "rx" && !request.dwell_given &&
      (request.plan.expected_auto || request.plan.per_limit || !request.tx_ports.empty())) {
    r.Fail("--expected auto, --per-limit and --tx-port need --dwell");
  }
  if (Takes(command, {"tx", "rx", "sweep"})) RefuseIneffective(r, command, request);
  if (maybe_two_wire && Takes(command, {"tx", "rx", "sweep"}) && r.error().empty()) {
    const rf::TwoWireSteps steps = rf::TwoWireStepsFor(
        FrameOf(TestCommand(request.plan.direction, request.plan.settings, 0)));
    if (!steps.problem.empty()) r.Fail("over 2-wire: " + steps.problem);
  }
  if (command == "plan" && request.report_paths.empty()) {
    for (const char* field : {"dut", "operator", "note"}) {
      r.NoEffect(field, "for plan without --report", "it is written into the report only");
    }
  }
  if (command == "send") {
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2) return usage("send takes one frame, e.g. \"01 03 0C 00\"");
    const auto bytes = ParseHexBytes(positional[1].toStdString());
    if (!bytes.value) return usage(bytes.error);
    request.raw = *bytes.value;
  } else if (command == "plan") {
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2) return usage("plan takes one file, e.g. plan rx.json");
    request.plan_path = positional[1].toStdString();
  } else if (parser.positionalArguments().size() != 1) {
    return usage("unexpected argument '" + parser.positionalArguments().value(1).toStdString() +
                 "'");
  }
  if (!r.error().empty()) return usage(r.error());
  // Checked before any port opens: a record that cannot be written is found now, not after
  // the run.
  const auto records = RecordPaths(request.report_paths, request.capture_path, request.ports.size(),
                                   !request.tx_ports.empty());
  if (const auto why = RecordPathsProblem(records)) return usage(*why);
  return {request, kExitPassed, {}, false};
}

}  // namespace sweep
