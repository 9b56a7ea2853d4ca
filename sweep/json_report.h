#pragma once
// The JSON report (schema "ble-rf-run/report", version 1; described in the README).

#include <QByteArray>

#include "sweep/run_report.h"

namespace sweep {

inline constexpr int kReportSchemaVersion = 2;

QByteArray JsonReport(const RunReport& report);

}  // namespace sweep
