/*
 * Builds the plan's JSON document from a PlanReport. Each step's tally is written beside its run
 * and added to the plan's total in the same pass, so the two levels agree.
 */
#include "sweep/plan_report_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "sweep/json_report.h"
#include "sweep/tally.h"

namespace sweep {
namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Used for a step and for the whole plan, so a reader finds the same keys at both levels.
QJsonObject TallyJson(const Tally& t) {
  return {{"passed", t.passed},     {"measured", t.measured}, {"failed", t.failed},
          {"no_reply", t.no_reply}, {"rejected", t.rejected}, {"not_run", t.not_run}};
}

}  // namespace

QByteArray PlanJsonReport(const PlanReport& report) {
  QJsonArray steps;
  Tally total;
  for (const PlanStepReport& step : report.steps) {
    const Tally tally = TallyOf(step.run);
    total += tally;
    // JsonReport returns text, so it is parsed back into an object; inserted as it is, it would
    // become one long string.
    steps.append(QJsonObject{
        {"name", Q(step.name)},
        {"verdict", Q(VerdictText(step.run.exit_code))},
        {"exit_code", step.run.exit_code},
        {"tally", TallyJson(tally)},
        // The sweep report's own document, whole.
        {"report", QJsonDocument::fromJson(JsonReport(step.run)).object()},
    });
  }
  // A plan without a name, or one that was not cut short, gets null in "plan" or
  // "incomplete_reason" instead of an empty string.
  const QJsonObject root{
      {"schema", "ble-rf-plan/report"},
      {"schema_version", kPlanReportSchemaVersion},
      {"tool", QJsonObject{{"name", "ble-rf-run"}, {"version", Q(report.tool_version)}}},
      {"plan", report.name.empty() ? QJsonValue() : QJsonValue(Q(report.name))},
      {"plan_file", Q(report.file)},
      {"started", Q(report.started)},
      {"finished", Q(report.finished)},
      {"exit_code", report.exit_code},
      {"verdict", Q(VerdictText(report.exit_code))},
      {"incomplete", !report.incomplete.empty()},
      {"incomplete_reason",
       report.incomplete.empty() ? QJsonValue() : QJsonValue(Q(report.incomplete))},
      {"tally", TallyJson(total)},
      {"steps", steps},
  };
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}  // namespace sweep
