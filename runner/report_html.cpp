/*
 * Turns a finished RunReport into one HTML string, appended from front to back. HtmlReport writes
 * the head, the verdict and the settings once, then for each board a heading, its port error if
 * there is one, a chart when it has channels, and the result table. Chart and table take their
 * wording from the same helpers, so a channel's PER and outcome read the same in both. The chart
 * carries class names but few colours of its own: the style sheet in HtmlReport supplies the rest,
 * so the two must be changed together.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "link/per_statistics.h"
#include "runner/option_values.h"
#include "runner/run_report.h"

namespace runner {
namespace {

// Chart geometry, in SVG user units (pixels on screen).
constexpr int kChartWidth = 960;
constexpr int kChartHeight = 340;
// The left margin holds the tick labels, which end 6 units before the axis, and the upright axis
// title at x = 16. The margins leave 960 - 70 - 110 = 780 units across and 340 - 30 - 90 = 220
// down for the bars.
constexpr int kLeft = 70;
constexpr int kRight = 110;  // room for the limit's label beside its line
constexpr int kTop = 30;
constexpr int kBottom = 90;
// Counts the intervals, so the grid has one line more than this.
constexpr int kTicks = 5;
constexpr double kBarShare = 0.7;  // of a channel's slot
constexpr double kWidestBar = 60;
constexpr std::size_t kValueLabelsUpTo = 16;  // channels; more would overlap

std::string Escape(const std::string& text) {
  std::string out;
  // A single pass, character by character, so the ampersand of an entity just added is not escaped
  // again. The double quote is covered for use inside attribute values.
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Number(double value, int decimals = 1) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A round top for the axis: 1, 2 or 5 times a power of ten, at least `value`.
double NiceCeiling(double value) {
  // log10 has no finite value for 0, and the chart divides by the result, so a chart that is empty
  // or all zero gets an axis up to 1.
  if (value <= 0) return 1;
  // The power of ten at or below the value. For 38.5 it is 10, and the first step that reaches the
  // value is 5, giving 50. For 0.63 it is 0.1 and the step is 10, giving 1.
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (double step : {1.0, 2.0, 5.0, 10.0}) {
    if (step * power >= value) return step * power;
  }
  return 10 * power;
}

std::string OutcomeText(const ChannelResult& r) {
  // Without a default case, a compiler that checks enum switches can point out an outcome added
  // later.
  switch (r.outcome) {
    case ChannelOutcome::kMeasured:
      return "measured";
    case ChannelOutcome::kPassed:
      return "passed";
    case ChannelOutcome::kPerFailed:
      return "FAILED (PER)";
    case ChannelOutcome::kRejected:
      return "FAILED (rejected)";
    case ChannelOutcome::kNoReply:
      return "FAILED (no reply)";
    case ChannelOutcome::kBadReply:
      return "FAILED (bad reply)";
    case ChannelOutcome::kNotRun:
      return "NOT RUN";
  }
  return "";
}

std::string SettingsTable(const RunReport& report) {
  std::string html = "<table class=\"settings\">\n";
  // The name is a copy, so its underscores can be turned into spaces for display without touching
  // the source.
  for (auto [name, value] : TraceFields(report)) {
    std::ranges::replace(name, '_', ' ');
    html += "<tr><th>" + Escape(name) + "</th><td>" + Escape(value) + "</td></tr>\n";
  }
  return html + "</table>\n";
}

std::string ResultTable(const BoardResult& board, Micros interval) {
  // The ten headings match, in order, the ten cells built for each row. The style sheet counts
  // columns too: it aligns the last two, result and reason, to the left, so a column added at the
  // end would shift that.
  std::string html =
      "<table class=\"results\">\n<thead><tr><th>ch</th><th>MHz</th><th>dir</th>"
      "<th>packets (segments)</th><th>received</th><th>expected</th><th>PER</th>"
      "<th>success</th><th>result</th><th>reason</th></tr></thead>\n<tbody>\n";
  for (const ChannelResult& r : board.channels) {
    std::string segments;
    for (const Segment& s : r.segments) {
      segments += (segments.empty() ? "" : " + ") + std::to_string(s.packets);
    }
    const std::string basis = ExpectedBasisText(r, interval);
    html += std::string("<tr") + (Failed(r.outcome) ? " class=\"failed\"" : "") + "><td>" +
            std::to_string(r.channel) + "</td><td>" + std::to_string(ChannelMhz(r.channel)) +
            "</td><td>" + DirectionName(r.direction) + "</td><td>" + segments + "</td><td>" +
            std::to_string(r.received) + "</td><td>" +
            (r.expected ? std::to_string(*r.expected) : "") +
            (basis.empty() ? "" : "<br><small>" + Escape(basis) + "</small>") + "</td><td>" +
            PerText(r) + "</td><td>" + SuccessText(r) + "</td><td>" + OutcomeText(r) + "</td><td>" +
            Escape(r.reason) + "</td></tr>\n";
  }
  return html + "</tbody>\n</table>\n";
}

}  // namespace

std::string ChannelChartSvg(const BoardResult& board, const SweepPlan& plan) {
  const auto& channels = board.channels;
  // One channel with a PER is enough to switch the whole chart from packet counts to PER; channels
  // without one are then drawn with a value of 0.
  const bool show_per =
      std::ranges::any_of(channels, [](const ChannelResult& r) { return r.per.has_value(); });
  double top = 0;
  for (const ChannelResult& r : channels) {
    top = std::max(
        top, show_per ? static_cast<double>(r.per.value_or(0)) : static_cast<double>(r.received));
  }
  // The extra quarter keeps the limit line below the top edge: a limit of 30.8 asks for 38.5,
  // which is rounded up to 50.
  if (show_per && plan.per_limit) top = std::max(top, static_cast<double>(*plan.per_limit) * 1.25);
  top = NiceCeiling(top);
  const int plot_width = kChartWidth - kLeft - kRight;
  const int plot_height = kChartHeight - kTop - kBottom;
  const double slot = channels.empty()
                          ? plot_width
                          : static_cast<double>(plot_width) / static_cast<double>(channels.size());
  // SVG's y grows downwards, so 0 lands at 250 and top at 30. With top at 50, a value of 30.8
  // lands at 30 + 220 * 0.384 = 114.48.
  const auto y = [&](double value) { return kTop + plot_height * (1 - value / top); };
  const std::string y_title = show_per ? "PER (%)" : "packets received";

  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" viewBox=\"0 0 " +
                    std::to_string(kChartWidth) + " " + std::to_string(kChartHeight) +
                    "\" role=\"img\" aria-label=\"" + y_title + " per channel\">\n";
  // Failed bars are hatched as well as red, so they stand out on a grey printout too.
  svg +=
      "<defs><pattern id=\"hatch\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
      "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" fill=\"#d62728\"/>"
      "<line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" stroke=\"#fff\" stroke-width=\"2\"/>"
      "</pattern></defs>\n";
  for (int i = 0; i <= kTicks; ++i) {
    const double value = top * i / kTicks;
    const std::string yy = Number(y(value));
    // Labels get one decimal only for a PER axis that ends below 10: a top of 2 is marked every
    // 0.4, while a top of 50 is marked every 10 and needs none.
    svg += "<line x1=\"" + std::to_string(kLeft) + "\" x2=\"" +
           std::to_string(kChartWidth - kRight) + "\" y1=\"" + yy + "\" y2=\"" + yy +
           "\" class=\"grid\"/>\n<text x=\"" + std::to_string(kLeft - 6) + "\" y=\"" + yy +
           "\" class=\"tick\" text-anchor=\"end\" dominant-baseline=\"middle\">" +
           Number(value, show_per && top < kTicks * 2 ? 1 : 0) + "</text>\n";
  }
  for (std::size_t i = 0; i < channels.size(); ++i) {
    const ChannelResult& r = channels[i];
    const double value = show_per ? r.per.value_or(0) : static_cast<double>(r.received);
    // With 40 channels a slot is 780 / 40 = 19.5 units and the bar 13.65. A lone channel would get
    // a bar of 546, so the cap holds it at 60, centred in its slot.
    const double bar_width = std::min(slot * kBarShare, kWidestBar);
    const double x = kLeft + slot * static_cast<double>(i) + (slot - bar_width) / 2;
    const double bar_top = y(value);
    const bool failed = Failed(r.outcome);
    svg += "<rect x=\"" + Number(x) + "\" y=\"" + Number(bar_top) + "\" width=\"" +
           Number(bar_width) + "\" height=\"" + Number(kTop + plot_height - bar_top) +
           "\" class=\"" + (failed ? "bar failed" : "bar") + "\"><title>ch " +
           std::to_string(r.channel) + " | " + std::to_string(ChannelMhz(r.channel)) +
           " MHz: " + (show_per ? PerText(r) : std::to_string(r.received) + " packets") + " (" +
           OutcomeText(r) + ")</title></rect>\n";
    const double centre = x + bar_width / 2;
    // A failed channel is marked however many channels there are, and the mark takes the place of
    // its value. The values of other channels are left out above kValueLabelsUpTo.
    if (failed) {
      svg += "<text x=\"" + Number(centre) + "\" y=\"" + Number(bar_top - 6) +
             "\" class=\"mark\" text-anchor=\"middle\">&#x2717; FAIL</text>\n";
    } else if (channels.size() <= kValueLabelsUpTo) {
      svg += "<text x=\"" + Number(centre) + "\" y=\"" + Number(bar_top - 6) +
             "\" class=\"value\" text-anchor=\"middle\">" +
             (show_per ? PerText(r) : std::to_string(r.received)) + "</text>\n";
    }
    const std::string label_y = std::to_string(kTop + plot_height + 12);
    // The text is anchored at its end and turned about that point, so each label rises from the
    // lower left and finishes under the centre of its bar.
    svg += "<text transform=\"translate(" + Number(centre) + "," + label_y +
           ") rotate(-45)\" class=\"label\" text-anchor=\"end\">ch " + std::to_string(r.channel) +
           " | " + std::to_string(ChannelMhz(r.channel)) + "</text>\n";
  }
  // Drawn after the bars because SVG paints in document order: the limit stays visible across a
  // bar that exceeds it. A chart of packet counts gets no line, as the limit is a PER.
  if (show_per && plan.per_limit) {
    const std::string ly = Number(y(*plan.per_limit));
    svg += "<line x1=\"" + std::to_string(kLeft) + "\" x2=\"" +
           std::to_string(kChartWidth - kRight) + "\" y1=\"" + ly + "\" y2=\"" + ly +
           "\" class=\"limit\"/>\n<text x=\"" + std::to_string(kChartWidth - kRight + 6) +
           "\" y=\"" + ly + "\" class=\"limit-label\" dominant-baseline=\"middle\">limit " +
           rf::FormatRate(*plan.per_limit, ".") + "</text>\n";
  }
  svg += "<line x1=\"" + std::to_string(kLeft) + "\" x2=\"" + std::to_string(kLeft) + "\" y1=\"" +
         std::to_string(kTop) + "\" y2=\"" + std::to_string(kTop + plot_height) +
         "\" class=\"axis\"/>\n<line x1=\"" + std::to_string(kLeft) + "\" x2=\"" +
         std::to_string(kChartWidth - kRight) + "\" y1=\"" + std::to_string(kTop + plot_height) +
         "\" y2=\"" + std::to_string(kTop + plot_height) + "\" class=\"axis\"/>\n";
  svg += "<text transform=\"translate(16," + std::to_string(kTop + plot_height / 2) +
         ") rotate(-90)\" class=\"axis-title\" text-anchor=\"middle\">" + y_title + "</text>\n";
  svg += "<text x=\"" + std::to_string(kLeft + plot_width / 2) + "\" y=\"" +
         std::to_string(kChartHeight - 6) +
         "\" class=\"axis-title\" text-anchor=\"middle\">channel | MHz</text>\n";
  return svg + "</svg>\n";
}

std::string HtmlReport(const RunReport& report) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>BLE RF test run " +
      Escape(report.started) +
      "</title>\n<style>\n"
      "body{font-family:sans-serif;margin:24px;color:#111;background:#fff}\n"
      "h1{font-size:22px}h2{font-size:18px;margin-top:28px}\n"
      "table{border-collapse:collapse;margin:8px 0}\n"
      "th,td{border:1px solid #999;padding:3px 8px;text-align:left;font-size:13px}\n"
      "table.results td{text-align:right}table.results td:nth-last-child(-n+2){text-align:left}\n"
      "tr.failed td{background:#fde0e0;font-weight:bold}\n"
      ".verdict{font-size:18px;font-weight:bold}.verdict.bad{color:#b00}.verdict.good{color:#060}\n"
      "svg.chart{width:100%;max-width:960px;height:auto;display:block}\n"
      ".grid{stroke:#ddd;stroke-width:1}.axis{stroke:#000;stroke-width:1.5}\n"
      ".bar{fill:#1f77b4}.bar.failed{fill:url(#hatch);stroke:#8b0000;stroke-width:1.5}\n"
      ".limit{stroke:#d62728;stroke-width:2;stroke-dasharray:8 4}\n"
      ".limit-label{fill:#d62728;font-size:13px;font-weight:bold}\n"
      ".tick,.value{font-size:12px;fill:#222}.label{font-size:12px;fill:#000}\n"
      ".mark{font-size:12px;fill:#b00;font-weight:bold}.axis-title{font-size:14px;fill:#000}\n"
      "@media print{body{margin:0}h2{page-break-after:avoid}svg.chart{page-break-inside:avoid}"
      "tr.failed td{-webkit-print-color-adjust:exact;print-color-adjust:exact}"
      ".bar{-webkit-print-color-adjust:exact;print-color-adjust:exact}}\n"
      "</style>\n</head>\n<body>\n<h1>BLE RF test run</h1>\n";
  // The verdict rests on the exit code alone, so a run in which no channel failed still reads as
  // not passed if it was stopped by a signal.
  const bool passed = report.exit_code == kExitPassed;
  html +=
      std::string("<p class=\"verdict ") + (passed ? "good" : "bad") + "\">" +
      (passed ? "All steps passed" : "Not passed: exit code " + std::to_string(report.exit_code)) +
      "</p>\n";
  if (!report.incomplete.empty()) {
    html += "<p class=\"verdict bad\">Incomplete: " + Escape(report.incomplete) + "</p>\n";
  }
  html += SettingsTable(report);
  for (const BoardResult& board : report.boards) {
    // Put together as plain text and escaped once as a whole below; escaping the parts here as
    // well would show entities on the page.
    std::string title = "Board on " + board.port;
    if (!board.address.empty()) title += " (BD_ADDR " + board.address + ")";
    if (!board.tx_port.empty()) title += ", transmitter on " + board.tx_port;
    if (!board.tx_address.empty()) title += " (BD_ADDR " + board.tx_address + ")";
    html += "<h2>" + Escape(title) + "</h2>\n";
    if (!board.port_error.empty()) {
      html += "<p class=\"verdict bad\">" + Escape(board.port_error) + "</p>\n";
    }
    // A board without channels gets no chart, but its table still appears with the headings alone.
    if (!board.channels.empty()) html += ChannelChartSvg(board, report.plan);
    html += ResultTable(board, report.plan.packet_interval);
  }
  return html + "</body>\n</html>\n";
}

}  // namespace runner
