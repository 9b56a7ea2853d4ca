/*
 * Turns a run's results into plain text in two forms: padded tables with a tally for stdout, and
 * CSV. Both forms walk the boards in order, then each board's channels, and build their cells from
 * the same small helpers for direction, rates, segments and the basis of the expected count. A
 * missing expected count or rate shows as "-" in the table but as an empty cell in the CSV.
 * Nothing is kept between calls: each function reads its arguments and returns a new string.
 */
#include <algorithm>
#include <cstdio>

#include "link/per_statistics.h"
#include "sweep/option_values.h"
#include "sweep/run_report.h"
#include "sweep/tally.h"

namespace sweep {
namespace {

// CsvReport writes the rate texts without CsvField, so a comma here could split a rate into two
// cells.
constexpr const char* kDecimalPoint = ".";

// One "# key: value" line; a line break in a value (a note) stays inside its line.
std::string CsvComment(const std::string& key, const std::string& value) {
  std::string line = "# " + key + ": ";
  for (char c : value) {
    // A Windows line break leaves one visible \n: the carriage return is dropped and the line feed
    // becomes a backslash and an n.
    if (c == '\n') {
      line += "\\n";
    } else if (c != '\r') {
      line += c;
    }
  }
  return line + "\r\n";
}

// Segments of 300 and 200 packets give "300+200"; a result without segments gives an empty text.
std::string SegmentsText(const ChannelResult& result) {
  std::string text;
  for (const Segment& s : result.segments) {
    if (!text.empty()) text += "+";
    text += std::to_string(s.packets);
  }
  return text;
}

// "101.9" (milliseconds, one decimal).
std::string MillisText(Micros time) {
  // 101900 microseconds come out as "101.9".
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(time.count()) / 1000);
  return text;
}

constexpr const char* kColumnGap = "  ";
constexpr const char* kIndent = "  ";

// Columns padded to their widest cell: numbers to the right, words to the left. The last
// column is left as it is, so a long reason does not widen the others.
std::string AlignedRows(const std::vector<std::vector<std::string>>& rows,
                        const std::vector<bool>& right_aligned) {
  // There is one width per entry of right_aligned, so no row may have more cells than that; a
  // shorter row is fine.
  std::vector<std::size_t> widths(right_aligned.size(), 0);
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  std::string text;
  for (const auto& row : rows) {
    std::string line = kIndent;
    for (std::size_t c = 0; c < row.size(); ++c) {
      // Cannot go below zero, as the first pass made each width at least as large as every cell in
      // its column.
      const std::string pad(widths[c] - row[c].size(), ' ');
      const bool last = c + 1 == row.size();
      if (c > 0) line += kColumnGap;
      line += right_aligned[c] ? pad + row[c] : (last ? row[c] : row[c] + pad);
    }
    text += line + "\n";
  }
  return text;
}

}  // namespace

std::string ExpectedBasisText(const ChannelResult& result, Micros interval) {
  std::string windows;
  for (const Segment& s : result.segments) {
    // One segment without its own expected count empties the whole text, so a basis is never given
    // for only some of the segments.
    if (!s.expected) return "";
    if (!windows.empty()) windows += " + ";
    windows += MillisText(s.window.estimate) + " ms (" + MillisText(s.window.shortest) + " to " +
               MillisText(s.window.longest) + ")";
  }
  if (windows.empty()) return "";
  // The side is named once, from the first segment; the check above has already returned when
  // there are no segments.
  return std::string(WindowSideName(result.segments.front().window.side)) + " window " + windows +
         " at " + std::to_string(interval.count()) + " us";
}

// Text without special characters comes back unchanged. Otherwise it is wrapped in quotes and each
// inner quote is doubled, so 5" rod, long becomes "5"" rod, long".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string BoardTables(const RunReport& report) {
  std::string text;
  for (const BoardResult& board : report.boards) {
    text += "board " + board.port;
    if (!board.tx_port.empty()) text += " (transmitter " + board.tx_port + ")";
    if (!board.address.empty()) text += " BD_ADDR " + board.address;
    text += "\n";
    // A port error does not end the board's entry: the channels it has results for are still
    // listed below it.
    if (!board.port_error.empty())
      text += std::string(kIndent) + "port: " + board.port_error + "\n";
    if (board.channels.empty()) continue;
    // The heading is an ordinary row, so it counts towards the column widths. Its eight cells,
    // those of each channel row and the alignment flags passed to AlignedRows must stay in step.
    std::vector<std::vector<std::string>> rows = {
        {"ch", "MHz", "dir", "received", "expected", "PER", "success", "result"}};
    for (const ChannelResult& r : board.channels) {
      // A split dwell shows its parts: "300+200=500".
      std::string received = std::to_string(r.received);
      // With a single segment the sum would only repeat the received count, so it is left out.
      if (r.segments.size() > 1) received = SegmentsText(r) + "=" + received;
      std::string result(OutcomeName(r.outcome));
      if (!r.reason.empty()) result += ": " + r.reason;
      // Where --expected auto took its count from, after the result so the columns stay narrow.
      if (const std::string basis = ExpectedBasisText(r, report.plan.packet_interval);
          !basis.empty()) {
        result += " (expected from the " + basis + ")";
      }
      rows.push_back({std::to_string(r.channel), std::to_string(ChannelMhz(r.channel)),
                      DirectionName(r.direction), received,
                      r.expected ? std::to_string(*r.expected) : "-", r.per ? PerText(r) : "-",
                      r.success ? SuccessText(r) : "-", result});
    }
    text += AlignedRows(rows, {true, true, false, true, true, true, true, false});
  }
  return text;
}

std::string SummaryText(const RunReport& report) {
  const std::string incomplete =
      report.incomplete.empty() ? "" : "\nincomplete: " + report.incomplete;
  return BoardTables(report) + TallyText(TallyOf(report)) + incomplete + "\nexit code " +
         std::to_string(report.exit_code) + "\n";
}

std::string DirectionName(Direction direction) {
  return direction == Direction::kReceiver ? "rx" : "tx";
}

std::string PerText(const ChannelResult& result) {
  return result.per ? rf::FormatRate(*result.per, kDecimalPoint) : "";
}

std::string SuccessText(const ChannelResult& result) {
  return result.success ? rf::FormatRate(*result.success, kDecimalPoint) : "";
}

std::string HexText(const wire::Bytes& bytes) {
  std::string text;
  // Room for two hex digits and the terminating zero.
  char digits[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    if (!text.empty()) text += ' ';
    text += digits;
  }
  return text;
}

std::string IncompleteReason(const std::vector<BoardResult>& boards, int stop_signal) {
  // A stop signal outranks anything the boards hold. Without one, the first channel marked
  // kNotRun, in board and then channel order, supplies the reason.
  if (stop_signal != 0) return StoppedReason(stop_signal);
  for (const BoardResult& board : boards) {
    for (const ChannelResult& r : board.channels) {
      if (r.outcome == ChannelOutcome::kNotRun) return r.reason + " on " + board.port;
    }
  }
  return {};
}

std::string CsvReport(const RunReport& report) {
  // How the run was made goes first, as comment lines a reader skips with the "#".
  std::string csv;
  for (const auto& [key, value] : TraceFields(report)) csv += CsvComment(key, value);
  csv +=
      "port,tx_port,address,direction,phy,channel,mhz,segment_packets,packets_received,"
      "packets_expected,packets_lost,per,success,outcome,reason,tx_address,expected_basis\r\n";
  for (const BoardResult& board : report.boards) {
    // A port that failed during the run still has the channels it finished.
    if (!board.port_error.empty()) {
      // The run of commas leaves the columns between tx_port and outcome empty, so "port" lands
      // under outcome and the error under reason. A column added to the heading must also be added
      // here, in the channel row and in the closing incomplete row.
      csv += CsvField(board.port) + "," + CsvField(board.tx_port) + ",,,,,,,,,,,,port," +
             CsvField(board.port_error) + ",,\r\n";
    }
    for (const ChannelResult& r : board.channels) {
      // 1500 expected and 1490 received give 10. With no expected count, or more received than
      // expected, the cell stays empty rather than showing a negative or wrapped number.
      const std::string lost =
          r.expected && *r.expected >= r.received ? std::to_string(*r.expected - r.received) : "";
      // The cells follow the heading's order. Ports, reason and basis pass through CsvField; the
      // other cells are written as they are, so they must not come to contain commas, quotes or
      // line breaks.
      csv += CsvField(board.port) + "," + CsvField(board.tx_port) + "," + board.address + "," +
             DirectionName(r.direction) + "," + std::string(PhyName(report.plan.settings.phy)) +
             "," + std::to_string(r.channel) + "," + std::to_string(ChannelMhz(r.channel)) + "," +
             SegmentsText(r) + "," + std::to_string(r.received) + "," +
             (r.expected ? std::to_string(*r.expected) : "") + "," + lost + "," + PerText(r) + "," +
             SuccessText(r) + "," + std::string(OutcomeName(r.outcome)) + "," + CsvField(r.reason) +
             "," + board.tx_address + "," +
             CsvField(ExpectedBasisText(r, report.plan.packet_interval)) + "\r\n";
    }
  }
  // Last, so that a reader taking the rows as they come knows the whole run first.
  if (!report.incomplete.empty()) {
    csv += ",,,,,,,,,,,,,incomplete," + CsvField(report.incomplete) + ",,\r\n";
  }
  return csv;
}

}  // namespace sweep
