#pragma once
// The runner's command line: which command, which ports, which test, which reports.

#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "sweep/record_paths.h"
#include "sweep/run_report.h"
#include "sweep/sweep.h"
#include "wire/bytes.h"
#include "wire/protocol.h"

namespace sweep {

inline constexpr int kDefaultBaudrate = 115200;

struct RunRequest {
  std::string command;  // reset, addr, tx, rx, end, sweep, send, plan
  std::vector<std::string> ports;
  std::vector<std::string> tx_ports;  // paired with ports by position
  int baudrate = kDefaultBaudrate;
  wire::Protocol protocol = wire::Protocol::kHci;
  bool protocol_auto = false;
  std::string tester_port;  // bridge: the 2-wire tester's port (the board's is ports[0])
  int tester_baud = 19200;
  std::string word_log_path;  // bridge: the 2-wire side's log  // --protocol auto: the board check decides, at --baud
  SweepPlan plan;
  bool dwell_given = false;  // tx and rx without a dwell start a test and leave it running
  std::vector<std::string> report_paths;  // each in the format its extension names
  std::string capture_path;
  LabNotes lab;
  std::vector<std::string> arguments;  // the command line as given, program name first
  wire::Bytes raw;                     // send
  bool quiet = false;
  std::string plan_path;       // plan
  bool check_only = false;     // plan --check: read and check the file, run nothing
  bool timeout_given = false;  // a plan's own timeout and baud rate give way to the options
  bool baud_given = false;
};

struct CommandLine {
  std::optional<RunRequest> request;  // empty: print `text` and exit with `exit_code`
  int exit_code = 0;
  std::string text;
  bool text_is_error = false;
};

// `arguments` includes the program name first, as QCoreApplication::arguments() gives it.
CommandLine ParseCommandLine(const QStringList& arguments, const std::string& version);

}  // namespace sweep
