#include "sweep/json_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>

#include "sweep/option_values.h"
#include "sweep/test_command.h"
#include "wire/status_codes.h"

namespace sweep {
namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QJsonValue OrNull(const std::optional<std::uint64_t>& value) {
  return value ? QJsonValue(static_cast<qint64>(*value)) : QJsonValue();
}

QJsonValue Power(std::optional<std::uint8_t> sent, bool sends_packets) {
  if (!sent || !sends_packets) return {};
  return static_cast<int>(static_cast<std::int8_t>(*sent));
}

QJsonValue TextOrNull(const std::string& text) {
  return text.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(text));
}

QJsonObject Settings(const RunReport& report) {
  const SweepPlan& s = report.plan;
  const TestSettings& t = s.settings;
  QJsonArray channels;
  for (int c : s.channels) channels.append(c);
  const bool sends_packets =
      s.direction == Direction::kTransmitter ||
      std::ranges::any_of(report.boards, [](const BoardResult& b) { return !b.tx_port.empty(); });
  QJsonArray antennas;
  for (std::uint8_t id : t.cte.antenna_ids) antennas.append(id);
  QJsonObject settings{
      {"direction", Q(DirectionName(s.direction))},
      {"hci_version", t.version},
      {"phy", Q(PhyName(t.phy))},
      {"modulation_index", t.modulation == Modulation::kStable ? "stable" : "standard"},
      {"payload", t.payload},
      {"payload_name", Q(PayloadName(t.payload))},
      {"length", t.length},
      {"cte_length", t.cte.length},
      {"cte_type", static_cast<int>(t.cte.type)},
      {"slot_durations", t.cte.slot_durations},
      {"antenna_ids", antennas},
      {"transmit_power_level",
       t.power ? QJsonValue(static_cast<int>(static_cast<std::int8_t>(*t.power))) : QJsonValue()},
      // What the command carried, --power given or not; null where it has no such field.
      {"transmit_power_sent", Power(PowerSent(Direction::kTransmitter, t), sends_packets)},
      {"channels", channels},
      {"dwell_ms", static_cast<qint64>(s.dwell.count())},
      {"packet_interval_us", static_cast<qint64>(s.packet_interval.count())},
      {"expected", s.expected_auto ? QJsonValue("auto") : OrNull(s.expected)},
      {"per_limit_percent", s.per_limit ? QJsonValue(DecimalValue(*s.per_limit)) : QJsonValue()},
      {"reply_timeout_ms", static_cast<qint64>(s.reply_timeout.count())},
      {"stop_on_error", s.stop_on_error},
  };
  return settings;
}

// A reply that came after the step had timed out; never counted.
QJsonObject LateReplyObject(const LateAnswer& late) {
  return {
      {"at_ms", static_cast<qint64>(late.at.count())},
      {"status", late.status ? QJsonValue(*late.status) : QJsonValue()},
      {"status_text", late.status ? Q(wire::StatusText(*late.status)) : QJsonValue()},
      {"packets", late.packets ? QJsonValue(*late.packets) : QJsonValue()},
  };
}

QJsonObject Step(const StepRecord& step) {
  QJsonArray received;
  for (const wire::Bytes& bytes : step.received) received.append(Q(HexText(bytes)));
  return {
      {"board", Q(step.board)},
      {"command", Q(step.command)},
      {"opcode", QString("0x%1").arg(step.opcode, 4, 16, QChar('0')).toUpper().replace("0X", "0x")},
      {"note", Q(step.note)},
      {"sent", Q(HexText(step.sent))},
      {"received", received},
      {"status", step.status ? QJsonValue(*step.status) : QJsonValue()},
      {"status_text", step.status ? Q(wire::StatusText(*step.status)) : QJsonValue("no reply")},
      {"packets", step.packets ? QJsonValue(*step.packets) : QJsonValue()},
      {"at_ms", static_cast<qint64>(step.at.count())},
      {"took_ms", static_cast<qint64>(step.took.count())},
      {"late_reply", step.late_reply ? LateReplyObject(*step.late_reply) : QJsonValue()},
  };
}

QJsonObject Channel(const ChannelResult& r) {
  QJsonArray segments;
  for (const Segment& s : r.segments) {
    segments.append(QJsonObject{
        {"dwell_ms", static_cast<qint64>(s.dwell.count())},
        {"packets", s.packets},
        {"window_us", static_cast<qint64>(s.window.estimate.count())},
        {"window_min_us", static_cast<qint64>(s.window.shortest.count())},
        {"window_max_us", static_cast<qint64>(s.window.longest.count())},
        {"window_of", Q(WindowSideName(s.window.side))},
        {"packets_expected", OrNull(s.expected)},
    });
  }
  QJsonArray steps;
  for (const StepRecord& step : r.steps) steps.append(Step(step));
  const bool lost_known = r.expected && *r.expected >= r.received;
  return {
      {"channel", r.channel},
      {"mhz", ChannelMhz(r.channel)},
      {"direction", Q(DirectionName(r.direction))},
      {"segments", segments},
      {"packets_received", static_cast<qint64>(r.received)},
      {"packets_expected", OrNull(r.expected)},
      {"packets_lost",
       lost_known ? QJsonValue(static_cast<qint64>(*r.expected - r.received)) : QJsonValue()},
      {"per_percent", r.per ? QJsonValue(DecimalValue(*r.per)) : QJsonValue()},
      {"per_text", r.per ? QJsonValue(Q(PerText(r))) : QJsonValue()},
      {"success_text", r.success ? QJsonValue(Q(SuccessText(r))) : QJsonValue()},
      {"outcome", Q(OutcomeName(r.outcome))},
      {"reason", Q(r.reason)},
      {"steps", steps},
  };
}

}  // namespace

QByteArray JsonReport(const RunReport& report) {
  QJsonArray boards;
  for (const BoardResult& b : report.boards) {
    QJsonArray channels;
    for (const ChannelResult& r : b.channels) channels.append(Channel(r));
    QJsonArray steps;
    for (const StepRecord& step : b.steps) steps.append(Step(step));
    boards.append(QJsonObject{
        {"port", Q(b.port)},
        {"tx_port", b.tx_port.empty() ? QJsonValue() : QJsonValue(Q(b.tx_port))},
        {"address", TextOrNull(b.address)},
        {"tx_address", TextOrNull(b.tx_address)},
        {"port_error", b.port_error.empty() ? QJsonValue() : QJsonValue(Q(b.port_error))},
        {"steps", steps},
        {"channels", channels},
    });
  }
  QJsonArray arguments;
  for (const std::string& a : report.arguments) arguments.append(Q(a));
  const QJsonObject root{
      {"schema", "ble-rf-run/report"},
      {"schema_version", kReportSchemaVersion},
      {"tool", QJsonObject{{"name", "ble-rf-run"}, {"version", Q(report.tool_version)}}},
      {"command", Q(report.command)},
      {"command_line", arguments},
      {"command_line_text", Q(CommandLineText(report.arguments))},
      {"host", Q(report.host)},
      {"dut", TextOrNull(report.lab.dut)},
      {"operator", TextOrNull(report.lab.operator_name)},
      {"note", TextOrNull(report.lab.note)},
      {"started", Q(report.started)},
      {"finished", Q(report.finished)},
      {"settings", Settings(report)},
      {"exit_code", report.exit_code},
      {"incomplete", !report.incomplete.empty()},
      {"incomplete_reason",
       report.incomplete.empty() ? QJsonValue() : QJsonValue(Q(report.incomplete))},
      {"boards", boards},
  };
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}  // namespace sweep
