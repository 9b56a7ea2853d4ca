#pragma once
// The JSON report of a certification plan (schema "ble-rf-plan/report", version 1; described in
// the README): the plan's verdict, and each step's run as a whole sweep report
// ("ble-rf-run/report"), so a reader of sweep reports reads the steps unchanged.

#include <QByteArray>

#include "sweep/plan_report.h"

namespace sweep {

inline constexpr int kPlanReportSchemaVersion = 1;

QByteArray PlanJsonReport(const PlanReport& report);

}  // namespace sweep
