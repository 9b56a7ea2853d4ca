// ble-rf-run: scripted BLE RF test runs without a window. See `ble-rf-run --help`.

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>

#include "link/per_statistics.h"
#include "runner/bridge_run.h"
#include "sweep/board_link.h"
#include "sweep/board_run.h"
#include "sweep/cli.h"
#include "sweep/packet_figures.h"
#include "sweep/plan_file.h"
#include "sweep/plan_run.h"
#include "sweep/probe.h"
#include "sweep/record_file.h"
#include "sweep/run_report.h"
#include "sweep/serial_link.h"
#include "sweep/stop_request.h"
#include "sweep/stop_signals.h"
#include "sweep/test_command.h"
#include "wire/command_table.h"
#include "wire/status_codes.h"
#include "wire/value_text.h"

namespace runner {
// The program is the sweep engine's command line: its types read here without a prefix.
using namespace sweep;

namespace {

// Byte positions in an H4 command packet: the indicator comes first, then the opcode, low byte
// first. In 01 1F 20 00 the bytes 1F 20 at positions 1 and 2 give opcode 0x201F.
constexpr std::size_t kOpcodeLowAt = 1;
constexpr std::size_t kOpcodeHighAt = 2;
constexpr std::uint8_t kCommandIndicator = 0x01;

std::string Now() {
  return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}

// One exchange of the single-board commands, printed; returns its exit code.
int Report(const Exchange& exchange, std::uint16_t opcode, std::string_view what, Millis timeout) {
  // Printed before the outcome is looked at, so what came in ahead of the reply, or instead of it,
  // shows even when the exchange failed.
  for (const wire::Bytes& bytes : exchange.received) std::cout << "< " << HexText(bytes) << '\n';
  // Prints nothing about the fault here: RunSingle prints the link's failure text once the command
  // is over.
  if (exchange.fault == LinkFault::kPortFailed) return kExitPort;
  if (exchange.fault == LinkFault::kStopped) {
    std::cout << what << ": stopped before the reply\n";
    return kExitNoReply;  // replaced by the signal's code
  }
  if (!exchange.reply) {
    std::cout << what << ": no reply within " << timeout.count() << " ms\n";
    return kExitNoReply;
  }
  const std::uint8_t status = exchange.reply->status.value_or(0);
  std::cout << what << ": " << wire::StatusText(status) << '\n';
  (void)opcode;
  return status == wire::kStatusSuccess ? kExitPassed : kExitRejected;
}

// Opens the one port, makes the link and branches on the command; the last branch takes whatever
// is not reset, addr, end or send. The steps after the branches may replace the code: first a
// stop, then a port fault if there was no stop, then a record that could not be written.
int RunSingle(const RunRequest& request, StopRequest& stop) {
  const auto run_start = std::chrono::steady_clock::now();
  auto comm = std::make_unique<TVaComm>();
  serial::PortSettings settings = comm->Settings();
  settings.port_name = QString::fromStdString(request.ports.front());
  settings.baudrate = request.baudrate;
  comm->SetSettings(settings);
  try {
    comm->Open();
  } catch (const rf::CommError& error) {
    std::cerr << "ble-rf-run: " << error.what() << '\n';
    return kExitPort;
  }
  // Declared ahead of the link, which is given their addresses: locals are destroyed in reverse
  // order, so the port object and both logs outlast it.
  CaptureLog capture;
  std::vector<TwoWireLogLine> words;
  const std::unique_ptr<HciLink> board_link = MakeBoardLink(
      request.protocol, *comm, run_start, request.plan.reply_timeout, {&capture, &words}, &stop);
  HciLink& link = *board_link;
  const Millis timeout = request.plan.reply_timeout;
  int code = kExitPassed;
  bool test_started = false;
  // Echoes the frame only if it was written, since an exchange refused for a stop or a dead port
  // sent nothing. The echo comes after the exchange, yet still ahead of the received lines, which
  // Report prints later.
  const auto exchange = [&](const Command& command) {
    const wire::Bytes frame = FrameOf(command);
    // Nothing new is begun once a stop is asked for; LE Test End is what it leaves behind.
    const OnStop on_stop =
        command.opcode == TestEndCommand().opcode ? OnStop::kWaitForReply : OnStop::kAbandon;
    const Exchange e = link.Transact(frame, command.opcode, on_stop);
    if (e.written) std::cout << "> " << HexText(frame) << '\n';
    return e;
  };
  {
    if (request.command == "reset") {
      const Command c = ResetCommand();
      code = Report(exchange(c), c.opcode, "Reset", timeout);
    } else if (request.command == "addr") {
      const Command c = ReadBdAddrCommand();
      const Exchange e = exchange(c);
      code = Report(e, c.opcode, "Read BD_ADDR", timeout);
      const wire::Bytes& p = e.reply ? e.reply->return_parameters : wire::Bytes{};
      if (code == kExitPassed && p.size() >= wire::fields::kBdAddr.width) {
        std::cout << "BD_ADDR "
                  << wire::BdAddrText(wire::ByteView(p).first(wire::fields::kBdAddr.width)) << '\n';
      }
    } else if (request.command == "end") {
      const Command c = TestEndCommand();
      const Exchange e = exchange(c);
      code = Report(e, c.opcode, "LE Test End", timeout);
      const wire::Bytes& p = e.reply ? e.reply->return_parameters : wire::Bytes{};
      // The count takes two bytes, low byte first: DC 05 is 0x05DC, or 1500. A shorter reply
      // prints no figures and leaves the code as it is.
      if (code == kExitPassed && p.size() >= 2) {
        // A 2-wire count has 15 bits: one dwell past 32767 packets has wrapped.
        const std::uint16_t count = wire::ReadLe16(p, 0);
        std::cout << "packets received " << count << '\n';
        const auto expected = request.plan.expected;
        const auto figures = expected ? FiguresFor(count, *expected) : std::nullopt;
        // A count above the expected one gives no loss or PER figures, and it fails the command
        // even when no limit was set.
        if (figures && figures->more_than_expected) {
          std::cout << "more packets than expected (" << *expected << ")\n";
          code = kExitPerFailed;
        } else if (figures) {
          std::cout << "packets lost " << figures->lost << "\nPER "
                    << rf::FormatRate(figures->per, ".") << "\nsuccess "
                    << rf::FormatRate(figures->success, ".") << '\n';
          // Strictly above: a PER equal to the limit passes, and without a limit the PER is only
          // shown.
          if (request.plan.per_limit && figures->per > *request.plan.per_limit) {
            code = kExitPerFailed;
          }
        }
      }
    } else if (request.command == "send") {
      const wire::Bytes& frame = request.raw;
      std::cout << "> " << HexText(frame) << '\n';
      // Three bytes are needed before both opcode bytes can be read. 01 03 0C 00 gives 0x0C03; a
      // shorter frame, or one with another first byte, goes out with opcode 0.
      const bool isCommand = frame.size() > kOpcodeHighAt && frame[0] == kCommandIndicator;
      const std::uint16_t opcode =
          isCommand ? wire::ReadLe16(frame, kOpcodeLowAt) : std::uint16_t{0};
      const Exchange e = link.Transact(frame, opcode, OnStop::kAbandon);
      code = Report(e, opcode, wire::CommandShortName(opcode), timeout);
    } else {  // tx or rx without a dwell: start and leave running
      const Command end = TestEndCommand();
      // Ends a test that an earlier call may have left running. Only the presence of a reply
      // matters: a board that rejects the command still counts as ready. Without a reply, Report
      // turns the fault into a code that keeps the start below from being sent.
      const Exchange cleared = exchange(end);
      if (!cleared.reply) code = Report(cleared, end.opcode, "LE Test End", timeout);
      if (code == kExitPassed) {
        const int channel = request.plan.channels.front();
        const Command start = TestCommand(request.plan.direction, request.plan.settings, channel);
        const Exchange started = exchange(start);
        // Taken from the write, not the reply: a start whose answer was lost may still have put
        // the board on air, and the stop handling below has to know.
        test_started = started.written;
        code = Report(started, start.opcode, wire::CommandShortName(start.opcode), timeout);
        if (code == kExitPassed) {
          std::cout << "running on channel " << channel << " (" << ChannelMhz(channel)
                    << " MHz) until 'ble-rf-run end'\n";
        }
      }
    }
  }
  // The signal's code replaces the command's, even a pass. The LE Test End sent here still goes
  // out although a stop is pending, because the exchange helper gives that opcode kWaitForReply.
  if (stop.Requested()) {
    // The test left running is meant to run until 'ble-rf-run end', unless the run that
    // starts it is stopped before it has finished.
    if (test_started && code != kExitPassed) exchange(TestEndCommand());
    code = ExitCodeForSignal(stop.SignalNumber());
    std::cerr << "ble-rf-run: " << StoppedReason(stop.SignalNumber()) << '\n';
  }
  // The fault is described in either case, but a signal's exit code takes precedence over the
  // port's.
  if (link.PortFault()) {
    std::cerr << "ble-rf-run: " << LinkFailureText(link) << '\n';
    if (!stop.Requested()) code = kExitPort;
  }
  if (!request.capture_path.empty()) {
    if (const auto why = WriteCaptureRecord(request.capture_path, capture)) {
      std::cerr << "ble-rf-run: " << *why << '\n';
      code = MoreSerious(code, kExitRecordFailed);
    }
  }
  return code;
}

// Each board's thread fills its own slot in outputs, and the slots are read only after
// RunBoardThreads returns, so they have no lock. The progress output is shared, and progress_lock
// keeps its lines whole.
int RunSweep(const RunRequest& request, const std::string& version, StopRequest& stop) {
  RunReport report;
  report.tool_version = version;
  report.command = request.command;
  report.arguments = request.arguments;
  report.host = QSysInfo::machineHostName().toStdString();
  report.lab = request.lab;
  report.started = Now();
  report.plan = request.plan;
  const auto run_start = std::chrono::steady_clock::now();
  std::mutex progress_lock;
  const bool several = request.ports.size() > 1;
  // Sized once, before a thread exists: each thread keeps a reference to its element, which a
  // later resize could leave dangling.
  std::vector<BoardOutput> outputs(request.ports.size());
  std::vector<std::unique_ptr<QThread>> threads;
  for (std::size_t i = 0; i < request.ports.size(); ++i) {
    // tx_ports must be empty or hold a transmitter for each port at the same index. The job is
    // copied into the thread's function because this local ends with each turn of the loop.
    BoardJob job{.port = request.ports[i],
                 .tx_port = request.tx_ports.empty() ? std::string() : request.tx_ports[i],
                 .baudrate = request.baudrate,
                 .protocol = request.protocol,
                 .plan = request.plan,
                 .run_start = run_start,
                 .progress = nullptr,
                 .stop = &stop};
    if (!request.quiet) {
      job.progress = [&progress_lock, several, port = job.port](const std::string& line) {
        const std::lock_guard lock(progress_lock);
        std::cerr << (several ? "[" + port + "] " : std::string()) << line << std::endl;
      };
    }
    // Each board's port lives and waits on its own thread, with its own event loop.
    threads.emplace_back(QThread::create([job, &out = outputs[i]] { out = RunBoard(job); }));
  }
  RunBoardThreads(threads, &stop);
  for (BoardOutput& out : outputs) report.boards.push_back(out.result);
  report.finished = Now();
  // A signal's code takes the place of the boards' own verdict.
  report.exit_code =
      stop.Requested() ? ExitCodeForSignal(stop.SignalNumber()) : ExitCodeFor(report.boards);
  report.incomplete = IncompleteReason(report.boards, stop.SignalNumber());
  WriteRunRecords(request, report, outputs);
  std::cout << SummaryText(report);
  return report.exit_code;
}

// plan FILE: check the file (and the boards), then run it and write its one report.
int RunPlanFile(const RunRequest& request, const std::string& version, StopRequest& stop) {
  const std::string& path = request.plan_path;
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    std::cerr << "ble-rf-run: cannot read " << path << ": " << file.errorString().toStdString()
              << '\n';
    return kExitUsage;
  }
  // The result holds either a plan or the problems that prevented one. The board checks that
  // follow may still take the plan away, so the single error path below prints the problems of
  // whichever stage failed.
  PlanCheck check = ParsePlan(file.readAll());
  // --check alone needs no board; with --port it checks the pairing as a run would.
  if (check.plan && (!request.check_only || !request.ports.empty())) {
    check = WithBoards(*check.plan, request.ports, request.tx_ports);
  } else if (check.plan) {
    // With the file's own boards: what a key changes may depend on them.
    check.problems = IneffectiveKeys(*check.plan);
    if (!check.problems.empty()) check.plan.reset();
  }
  if (!check.plan) {
    for (const std::string& problem : check.problems) {
      std::cerr << "ble-rf-run: " << path << ": " << problem << '\n';
    }
    return kExitUsage;
  }
  CertificationPlan plan = *check.plan;
  if (request.check_only) {
    // A channel counts once for each step it appears in: steps of 3 and 40 channels make 43. The
    // dwell is cut to whole seconds, so 90.9 s reads 90 s.
    std::size_t channels = 0;
    for (const PlanStep& step : plan.steps) channels += step.sweep.channels.size();
    std::cout << path << ": the plan" << (plan.name.empty() ? "" : " \"" + plan.name + "\"")
              << " is valid: " << plan.steps.size() << " steps, " << channels << " channels, "
              << std::chrono::duration_cast<std::chrono::seconds>(DwellFrom(plan, 0)).count()
              << " s of dwell per board\n";
    return kExitPassed;
  }
  // The boards may come from the file, so the records are checked once they are known.
  const bool two_board = !plan.tx_ports.empty();
  if (const auto why = RecordPathsProblem(
          RecordPaths(request.report_paths, request.capture_path, plan.ports.size(), two_board))) {
    std::cerr << "ble-rf-run: " << *why << '\n';
    return kExitUsage;
  }
  // The file's speed and reply timeouts hold unless the command line gave its own; a given timeout
  // goes into every step.
  if (request.baud_given) plan.baudrate = request.baudrate;
  if (request.timeout_given) {
    for (PlanStep& step : plan.steps) step.sweep.reply_timeout = request.plan.reply_timeout;
  }
  // Handed to RunPlan only when there is a capture path; otherwise it gets a null pointer and the
  // loop over the boards below has nothing to write.
  PlanCaptures captures;
  PlanReport report = RunPlan(plan,
                              PlanRunOptions{.file = path,
                                             .tool_version = version,
                                             .arguments = request.arguments,
                                             .host = QSysInfo::machineHostName().toStdString(),
                                             .lab = request.lab,
                                             .quiet = request.quiet,
                                             .protocol = request.protocol,
                                             .stop = &stop},
                              request.capture_path.empty() ? nullptr : &captures);
  // A record that cannot be written is reported and weighed into the exit code, and the next ones
  // are still tried. Captures go first, so the reports after them are made from a PlanReport whose
  // exit code already takes a capture failure into account.
  const auto note = [&report](const std::optional<std::string>& why) {
    if (why) {
      std::cerr << "ble-rf-run: " << *why << '\n';
      report.exit_code = MoreSerious(report.exit_code, kExitRecordFailed);
    }
  };
  for (std::size_t i = 0; i < captures.boards.size(); ++i) {
    const std::size_t boards = captures.boards.size();
    note(WriteCaptureRecord(CapturePathFor(request.capture_path, i, boards, false),
                            captures.boards[i]));
    if (two_board) {
      note(WriteCaptureRecord(CapturePathFor(request.capture_path, i, boards, true),
                              captures.transmitters[i]));
    }
  }
  for (const std::string& out : request.report_paths) {
    note(WriteRecord(out, PlanReportFor(report, out)));
  }
  std::cout << PlanSummaryText(report);
  return report.exit_code;
}

// The board check: which protocol and speed; the port is left at that speed.
int RunProbe(const RunRequest& request, StopRequest& stop) {
  const std::string& port = request.ports.front();
  const ProbeResult result = ProbeBoard(port, kProbeSpeeds, &stop);
  std::cout << ProbeText(port, result);
  // The order decides which code wins: a stop, then a port error, then whether a board was found.
  if (stop.Requested()) return ExitCodeForSignal(stop.SignalNumber());
  if (!result.port_error.empty()) return kExitPort;
  return result.found ? kExitPassed : kExitNoReply;
}

// --protocol auto: each board's protocol, found at --baud before the run. Empty when one
// could not be found (said on stderr).
std::optional<RunRequest> ResolveProtocol(RunRequest request, StopRequest& stop) {
  if (!request.protocol_auto) return request;
  std::optional<wire::Protocol> agreed;
  // Receivers and transmitters are probed as one list, since the request holds a single protocol
  // for them all.
  std::vector<std::string> all = request.ports;
  all.insert(all.end(), request.tx_ports.begin(), request.tx_ports.end());
  if (all.empty()) {
    std::cerr << "ble-rf-run: --protocol auto needs the boards' ports given with --port\n";
    return std::nullopt;
  }
  for (const std::string& port : all) {
    // Tries one speed only, the one the request carries; RunProbe by contrast goes through
    // kProbeSpeeds.
    const std::array<int, 1> speed{request.baudrate};
    const ProbeResult result = ProbeBoard(port, speed, &stop);
    // A stop during the probe can end here too; main then asks the stop request and returns the
    // signal's code instead of kExitNoReply.
    if (!result.found) {
      std::cerr << "ble-rf-run: --protocol auto: " << ProbeText(port, result);
      return std::nullopt;
    }
    if (agreed && *agreed != result.found->protocol) {
      std::cerr << "ble-rf-run: --protocol auto: the boards speak different protocols; name "
                   "one with --protocol\n";
      return std::nullopt;
    }
    agreed = result.found->protocol;
    std::cerr << "ble-rf-run: " << port << " speaks "
              << (*agreed == wire::Protocol::kHci ? "HCI" : "2-wire") << '\n';
  }
  // agreed is set by now: the list was not empty, and each turn of the loop either set it or
  // returned.
  request.protocol = *agreed;
  request.protocol_auto = false;
  return request;
}

}  // namespace
}  // namespace runner

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string version = RUNNER_VERSION;
  const sweep::CommandLine line = sweep::ParseCommandLine(app.arguments(), version);
  if (!line.request) {
    (line.text_is_error ? std::cerr : std::cout) << line.text;
    return line.exit_code;
  }
  // Declared before the signal object that is built on it, so it is destroyed after that object.
  sweep::StopRequest stop;
  const sweep::StopSignals stop_signals(stop);
  // Probe and bridge leave before ResolveProtocol, so --protocol auto does not probe the boards
  // ahead of them.
  if (line.request->command == "probe") return runner::RunProbe(*line.request, stop);
  if (line.request->command == "bridge") {
    const sweep::RunRequest& r = *line.request;
    return runner::RunBridge({.tester_port = r.tester_port,
                              .tester_baud = r.tester_baud,
                              .dut_port = r.ports.front(),
                              .dut_baud = r.baudrate,
                              .reply_timeout = r.plan.reply_timeout,
                              .capture_path = r.capture_path,
                              .log_path = r.word_log_path},
                             stop);
  }
  const std::optional<sweep::RunRequest> resolved = runner::ResolveProtocol(*line.request, stop);
  if (!resolved) {
    return stop.Requested() ? sweep::ExitCodeForSignal(stop.SignalNumber()) : sweep::kExitNoReply;
  }
  const sweep::RunRequest& request = *resolved;
  // A dwell turns tx and rx into a timed sweep; without one RunSingle starts the test and leaves
  // it running.
  const bool is_sweep =
      request.command == "sweep" ||
      ((request.command == "tx" || request.command == "rx") && request.dwell_given);
  if (request.command == "plan") return runner::RunPlanFile(request, version, stop);
  return is_sweep ? runner::RunSweep(request, version, stop) : runner::RunSingle(request, stop);
}
