#pragma once
// Everything a report holds: how the run was set up, and what each board gave.

#include <string>
#include <vector>

#include "runner/stop_request.h"
#include "runner/sweep.h"
#include "runner/sweep_result.h"

namespace runner {

struct RunReport {
  std::string tool_version;
  std::string command;   // "sweep", "rx", ...
  std::string started;   // ISO 8601, UTC
  std::string finished;  // ISO 8601, UTC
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

// One row per board, direction, PHY and channel.
std::string CsvReport(const RunReport& report);

// A page that needs nothing else: the settings, a per-channel chart (inline SVG) and the
// table; prints on paper as it shows on screen.
std::string HtmlReport(const RunReport& report);

// The per-channel chart alone: PER bars against the limit line when PER is known, else the
// packet counts.
std::string ChannelChartSvg(const BoardResult& board, const SweepPlan& plan);

}  // namespace runner
