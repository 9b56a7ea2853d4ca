// What a report says about how a run was made, shared by the CSV and HTML reports.

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "sweep/option_values.h"
#include "sweep/run_report.h"
#include "sweep/test_command.h"
#include "wire/command_table.h"

namespace sweep {
namespace {

constexpr std::size_t kNumberText = 32;
constexpr int kFirstCteVersion = 3;
constexpr int kFirstPhyVersion = 2;
constexpr int kCteUnitUs = 8;

std::string Hex(std::uint16_t value, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
  return text;
}

std::string CommandText(std::uint16_t opcode) {
  const auto info = wire::FindCommand(opcode);
  return (info ? std::string(info->short_name) + " " : std::string()) + "(" + Hex(opcode, 4) + ")";
}

std::string NotSent(int version, Direction direction) {
  return std::string("not sent (") +
         (direction == Direction::kReceiver ? "receiver" : "transmitter") + " test version " +
         std::to_string(version) + ")";
}

std::string PowerText(std::optional<std::uint8_t> given, std::uint8_t sent) {
  std::string text;
  if (sent == kPowerMaximum) {
    text = "max";
  } else if (sent == kPowerMinimum) {
    text = "min";
  } else {
    text = std::to_string(static_cast<std::int8_t>(sent)) + " dBm";
  }
  text += " (" + Hex(sent, 2) + (given ? ")" : ", --power not given)");
  return text;
}

std::string MillisText(Millis time) {
  return std::to_string(time.count()) + " ms";
}

}  // namespace

std::string DecimalText(float value) {
  char text[kNumberText];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string();
}

double DecimalValue(float value) {
  const std::string text = DecimalText(value);
  double result = value;
  std::from_chars(text.data(), text.data() + text.size(), result);
  return result;
}

std::string CommandLineText(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& word : arguments) {
    if (!line.empty()) line += ' ';
    const bool plain = !word.empty() && word.find_first_not_of(
                                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789-_./:,=+@%") == std::string::npos;
    if (plain) {
      line += word;
      continue;
    }
    line += '\'';
    for (char c : word) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

std::vector<std::pair<std::string, std::string>> TraceFields(const RunReport& report) {
  const SweepPlan& plan = report.plan;
  const TestSettings& t = plan.settings;
  const Direction direction = plan.direction;
  const bool receiver = direction == Direction::kReceiver;
  // A two-board run sends the transmitter's fields to the second board.
  const bool two_board =
      std::ranges::any_of(report.boards, [](const BoardResult& b) { return !b.tx_port.empty(); });
  const bool sends_packets = !receiver || two_board;
  const int first_channel = plan.channels.empty() ? 0 : plan.channels.front();

  std::vector<std::pair<std::string, std::string>> fields = {
      {"command_line", CommandLineText(report.arguments)},
      {"tool", "ble-rf-run " + report.tool_version},
      {"host", report.host},
      {"started", report.started},
      {"finished", report.finished},
      {"exit_code", std::to_string(report.exit_code)},
      {"dut", report.lab.dut},
      {"operator", report.lab.operator_name},
      {"note", report.lab.note},
      {"direction", DirectionName(direction)},
      {"test_command", CommandText(TestCommand(direction, t, first_channel).opcode)},
  };
  if (two_board) {
    fields.emplace_back("tx_board_command",
                        CommandText(TestCommand(Direction::kTransmitter, t, first_channel).opcode));
  }
  fields.emplace_back("hci_version", std::to_string(t.version));
  fields.emplace_back(
      "phy", t.version >= kFirstPhyVersion
                 ? std::string(PhyName(t.phy)) + " (" + Hex(PhyByte(direction, t.phy), 2) + ")"
                 : std::string(PhyName(t.phy)) + " (version 1 carries no PHY)");
  fields.emplace_back("modulation_index",
                      receiver && t.version >= kFirstPhyVersion
                          ? std::string(t.modulation == Modulation::kStable ? "stable" : "standard")
                          : NotSent(t.version, direction));
  const std::string payload =
      std::to_string(t.payload) + " (" + std::string(PayloadName(t.payload)) + ")";
  fields.emplace_back("payload", sends_packets ? payload : payload + ", not sent (receiver test)");
  const std::string length = std::to_string(t.length) + " bytes";
  fields.emplace_back(
      "length", sends_packets ? length : length + ", not sent (receiver test; sets the interval)");
  if (t.version >= kFirstCteVersion) {
    std::string antennas;
    for (std::uint8_t id : t.cte.antenna_ids) {
      antennas += (antennas.empty() ? "" : ",") + std::to_string(id);
    }
    fields.emplace_back("cte_length", t.cte.length == 0
                                          ? std::string("0 (none)")
                                          : std::to_string(t.cte.length) + " (" +
                                                std::to_string(t.cte.length * kCteUnitUs) + " us)");
    fields.emplace_back("cte_type", CteTypeName(t.cte.type));
    fields.emplace_back("slot_durations", receiver ? std::to_string(t.cte.slot_durations) + " us"
                                                   : NotSent(t.version, direction));
    fields.emplace_back("antenna_ids", antennas.empty() ? "none" : antennas);
  } else {
    for (const char* name : {"cte_length", "cte_type", "slot_durations", "antenna_ids"}) {
      fields.emplace_back(name, NotSent(t.version, direction));
    }
  }
  const auto power = PowerSent(Direction::kTransmitter, t);
  fields.emplace_back(
      "transmit_power",
      sends_packets && power
          ? PowerText(t.power, *power)
          : NotSent(t.version, sends_packets ? Direction::kTransmitter : direction));
  std::string channels;
  for (int c : plan.channels) channels += (channels.empty() ? "" : ",") + std::to_string(c);
  fields.emplace_back("channels", channels);
  fields.emplace_back("dwell", MillisText(plan.dwell));
  fields.emplace_back("packet_interval", std::to_string(plan.packet_interval.count()) + " us");
  // Each channel's own basis (window, interval, count) stands beside its result.
  fields.emplace_back("expected", plan.expected_auto
                                      ? "auto: whole packet intervals in each measured window"
                                  : plan.expected ? std::to_string(*plan.expected)
                                                  : "not given");
  fields.emplace_back("per_limit",
                      plan.per_limit ? DecimalText(*plan.per_limit) + "%" : "not given");
  fields.emplace_back("reply_timeout", MillisText(plan.reply_timeout));
  fields.emplace_back("stop_on_error", plan.stop_on_error ? "yes" : "no");
  for (std::size_t i = 0; i < report.boards.size(); ++i) {
    const BoardResult& b = report.boards[i];
    const std::string prefix = "board_" + std::to_string(i + 1);
    fields.emplace_back(prefix, b.port + " BD_ADDR " + (b.address.empty() ? "unread" : b.address));
    if (!b.tx_port.empty()) {
      fields.emplace_back(prefix + "_tx", b.tx_port + " BD_ADDR " +
                                              (b.tx_address.empty() ? "unread" : b.tx_address));
    }
  }
  return fields;
}

}  // namespace sweep
