#pragma once
// The JSON report (schema "ble-rf-run/report", version 1; described in the README).

#include <QByteArray>

#include "runner/run_report.h"

namespace runner {

inline constexpr int kReportSchemaVersion = 2;

QByteArray JsonReport(const RunReport& report);

}  // namespace runner
