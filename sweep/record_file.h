#pragma once
// Records written whole: a report or capture is either complete under its final name or
// not there at all, never cut short by a full disk or a folder that went away.

#include <QByteArray>
#include <optional>
#include <string>

#include "sweep/board_run.h"
#include "sweep/cli.h"
#include "sweep/plan_report.h"
#include "sweep/run_report.h"

namespace sweep {

// Writes `bytes` to a temporary file beside `path` and renames it into place once all is
// written. Why it could not, naming the path; none when the file is whole.
std::optional<std::string> WriteRecord(const std::string& path, const QByteArray& bytes);

// The btsnoop capture of `log`, written as WriteRecord does.
std::optional<std::string> WriteCaptureRecord(const std::string& path, const CaptureLog& log);

// The report in the format `path`'s extension names: .json, .csv or .html.
QByteArray ReportFor(const RunReport& report, const std::string& path);
// A plan's one report likewise.
QByteArray PlanReportFor(const PlanReport& report, const std::string& path);

// Every capture of a sweep, then every report (each saying how the captures went in its
// exit code). Each failure is named on stderr; the run's exit code, raised to
// kExitRecordFailed if any record is missing, is returned and kept in `report`.
int WriteRunRecords(const RunRequest& request, RunReport& report,
                    const std::vector<BoardOutput>& outputs);

}  // namespace sweep
