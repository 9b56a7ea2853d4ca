#pragma once
// Everything a report holds: how the run was set up, and what each board gave.

#include <string>
#include <utility>
#include <vector>

#include "sweep/stop_request.h"
#include "sweep/sweep.h"
#include "sweep/sweep_result.h"

namespace sweep {

// What the lab writes about a run; the runner only carries it into the report.
struct LabNotes {
  std::string dut;
  std::string operator_name;
  std::string note;
};

struct RunReport {
  std::string tool_version;
  std::string command;                 // "sweep", "rx", ...
  std::vector<std::string> arguments;  // the command line as given, program name first
  std::string host;                    // the machine the run was made on
  std::string started;                 // ISO 8601, UTC
  std::string finished;                // ISO 8601, UTC
  LabNotes lab;
  SweepPlan plan;
  std::vector<BoardResult> boards;
  int exit_code = 0;
  // Why the run ended before its plan was done ("stopped by SIGINT", "port lost on
  // /dev/ttyUSB0"); empty when it ran to its end.
  std::string incomplete;
};

// Why the run did not finish its plan: the stop's signal (0: none), else the first board
// whose channels were not all run. Empty when it did.
std::string IncompleteReason(const std::vector<BoardResult>& boards, int stop_signal);

// The table and chart texts shared by every report format.
std::string DirectionName(Direction direction);        // "rx" or "tx"
std::string PerText(const ChannelResult& result);      // "0.63%", "" when not computed
std::string SuccessText(const ChannelResult& result);  // "99.38%"
std::string HexText(const wire::Bytes& bytes);         // "01 1F 20 00"
// How --expected auto came to its count: "receiver window 101.9 ms (101.8 to 102.1) at
// 625 us", segments joined by " + "; "" when the count was given.
std::string ExpectedBasisText(const ChannelResult& result, Micros interval);

// Quotes a CSV field when it holds a separator, a quote or a line break.
std::string CsvField(const std::string& text);

// Each board's line and its channels in aligned columns, for stdout.
std::string BoardTables(const RunReport& report);
// BoardTables, the tally of outcomes and the exit code.
std::string SummaryText(const RunReport& report);
// The shortest decimal that reads back as `value`: 30.8 for the float nearest 30.8, where a
// plain widening to double would print 30.799999237060547.
std::string DecimalText(float value);
double DecimalValue(float value);  // the double of that text, for JSON

// The command line as a shell would take it back: words with spaces or quotes in single
// quotes.
std::string CommandLineText(const std::vector<std::string>& arguments);

// What makes a run traceable, name and text, in the order the CSV comments and the HTML
// settings table show them: the command line, tool, host, times, the lab's notes and every
// setting as it went on the wire (a field the command does not carry says so).
std::vector<std::pair<std::string, std::string>> TraceFields(const RunReport& report);

// One row per board, direction, PHY and channel.
std::string CsvReport(const RunReport& report);

// A page that needs nothing else: the settings, a per-channel chart (inline SVG) and the
// table; prints on paper as it shows on screen.
std::string HtmlReport(const RunReport& report);

// The per-channel chart alone: PER bars against the limit line when PER is known, else the
// packet counts.
std::string ChannelChartSvg(const BoardResult& board, const SweepPlan& plan);

}  // namespace sweep
