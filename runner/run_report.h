#pragma once
// Everything a report holds: how the run was set up, and what each board gave.

#include <string>
#include <vector>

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
};

// The table and chart texts shared by every report format.
std::string DirectionName(Direction direction);        // "rx" or "tx"
std::string PerText(const ChannelResult& result);      // "0.63%", "" when not computed
std::string SuccessText(const ChannelResult& result);  // "99.38%"
std::string HexText(const wire::Bytes& bytes);         // "01 1F 20 00"
// How --expected auto came to its count: "receiver window 101.9 ms (101.8 to 102.1) at
// 625 us", segments joined by " + "; "" when the count was given.
std::string ExpectedBasisText(const ChannelResult& result, Micros interval);

// One row per board, direction, PHY and channel.
std::string CsvReport(const RunReport& report);

// A page that needs nothing else: the settings, a per-channel chart (inline SVG) and the
// table; prints on paper as it shows on screen.
std::string HtmlReport(const RunReport& report);

// The per-channel chart alone: PER bars against the limit line when PER is known, else the
// packet counts.
std::string ChannelChartSvg(const BoardResult& board, const SweepPlan& plan);

}  // namespace runner
