#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "link/per_statistics.h"
#include "sweep/chart_layout.h"
#include "sweep/option_values.h"
#include "sweep/plan_report.h"
#include "sweep/run_report.h"
#include "sweep/tally.h"

namespace sweep {
namespace {

// Chart geometry, in SVG user units (pixels on screen).
constexpr int kChartWidth = 960;
constexpr int kPlotHeight = 220;
constexpr int kLeft = 70;
constexpr int kRight = 110;  // room for the limit's label beside its line
constexpr int kTop = 30;
constexpr int kLabelGap = 12;   // between the axis and the channel labels
constexpr int kTitleBand = 30;  // below the labels, for the axis title
constexpr int kTicks = 5;
constexpr double kBarShare = 0.7;  // of a channel's slot
constexpr double kWidestBar = 60;
constexpr double kHighestPer = 100;
constexpr double kLimitHeadroom = 1.25;  // the limit line sits below the top
// Text metrics for laying labels out: the chart's font is 12 px, and a sans-serif glyph is at
// most about 0.65 em wide (DejaVu Sans digits are 0.64); a line needs 1.2 em.
constexpr double kFontSize = 12;
constexpr double kGlyphWidth = 0.65 * kFontSize;
constexpr double kLineHeight = 1.2 * kFontSize;
constexpr double kTextGap = 4;  // between neighbouring texts

double TextWidth(const std::string& text) {
  return static_cast<double>(text.size()) * kGlyphWidth;
}

std::string Escape(const std::string& text) {
  std::string out;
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

std::string OutcomeText(const ChannelResult& r) {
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

// The trace fields that are the same in every step of a plan; its page shows them once.
constexpr std::array<std::string_view, 6> kRunWideFields = {"command_line", "tool",     "host",
                                                            "dut",          "operator", "note"};

std::string SettingsTable(const RunReport& report, bool run_wide_fields = true) {
  std::string html = "<table class=\"settings\">\n";
  for (auto [name, value] : TraceFields(report)) {
    if (!run_wide_fields && std::ranges::find(kRunWideFields, name) != kRunWideFields.end()) {
      continue;
    }
    std::ranges::replace(name, '_', ' ');
    html += "<tr><th>" + Escape(name) + "</th><td>" + Escape(value) + "</td></tr>\n";
  }
  return html + "</table>\n";
}

std::string ResultTable(const BoardResult& board, Micros interval) {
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
  const bool show_per =
      std::ranges::any_of(channels, [](const ChannelResult& r) { return r.per.has_value(); });
  const auto value_of = [&](const ChannelResult& r) {
    return show_per ? static_cast<double>(r.per.value_or(0)) : static_cast<double>(r.received);
  };
  const auto value_text = [&](const ChannelResult& r) {
    return show_per ? PerText(r) : std::to_string(r.received);
  };
  double top = 0;
  for (const ChannelResult& r : channels) top = std::max(top, value_of(r));
  if (show_per && plan.per_limit) {
    top = std::max(top, static_cast<double>(*plan.per_limit) * kLimitHeadroom);
  }
  top = NiceCeiling(top);
  // Packet counts are whole: at least one packet per tick, so no two ticks read the same.
  if (!show_per) top = std::max(top, static_cast<double>(kTicks));
  if (show_per) top = std::min(top, kHighestPer);
  const double tick_step = top / kTicks;

  const int plot_width = kChartWidth - kLeft - kRight;
  const double slot = channels.empty()
                          ? plot_width
                          : static_cast<double>(plot_width) / static_cast<double>(channels.size());
  const auto label_of = [](const ChannelResult& r) {
    return "ch " + std::to_string(r.channel) + " | " + std::to_string(ChannelMhz(r.channel));
  };
  double widest_label = 0;
  double widest_value = 0;
  for (const ChannelResult& r : channels) {
    widest_label = std::max(widest_label, TextWidth(label_of(r)));
    widest_value = std::max(widest_value, TextWidth(value_text(r)));
  }
  const LabelLayout labels = LayOutLabels(slot, widest_label, kLineHeight, kTextGap);
  const bool values_fit = slot >= widest_value + kTextGap;
  const std::string fail_mark = "&#x2717; FAIL";
  const bool fail_word_fits = slot >= TextWidth("x FAIL") + kTextGap;
  const int axis_y = kTop + kPlotHeight;
  const int chart_height =
      axis_y + kLabelGap + static_cast<int>(std::ceil(labels.depth)) + kTitleBand;
  const auto y = [&](double value) { return kTop + kPlotHeight * (1 - value / top); };
  const std::string y_title = show_per ? "PER (%)" : "packets received";

  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" viewBox=\"0 0 " +
                    std::to_string(kChartWidth) + " " + std::to_string(chart_height) +
                    "\" role=\"img\" aria-label=\"" + y_title + " per channel\">\n";
  // Failed bars are hatched as well as red, so they stand out on a grey printout too.
  svg +=
      "<defs><pattern id=\"hatch\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
      "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" fill=\"#d62728\"/>"
      "<line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" stroke=\"#fff\" stroke-width=\"2\"/>"
      "</pattern></defs>\n";
  for (int i = 0; i <= kTicks; ++i) {
    const double value = tick_step * i;
    const std::string yy = Number(y(value));
    svg += "<line x1=\"" + std::to_string(kLeft) + "\" x2=\"" +
           std::to_string(kChartWidth - kRight) + "\" y1=\"" + yy + "\" y2=\"" + yy +
           "\" class=\"grid\"/>\n<text x=\"" + std::to_string(kLeft - 6) + "\" y=\"" + yy +
           "\" class=\"tick\" text-anchor=\"end\" dominant-baseline=\"middle\">" +
           Number(value, TickDecimals(tick_step)) + "</text>\n";
  }
  for (std::size_t i = 0; i < channels.size(); ++i) {
    const ChannelResult& r = channels[i];
    const double bar_width = std::min(slot * kBarShare, kWidestBar);
    const double x = kLeft + slot * static_cast<double>(i) + (slot - bar_width) / 2;
    const double bar_top = y(value_of(r));
    const bool failed = Failed(r.outcome);
    svg += "<rect x=\"" + Number(x) + "\" y=\"" + Number(bar_top) + "\" width=\"" +
           Number(bar_width) + "\" height=\"" + Number(axis_y - bar_top) + "\" class=\"" +
           (failed ? "bar failed" : "bar") + "\"><title>ch " + std::to_string(r.channel) + " | " +
           std::to_string(ChannelMhz(r.channel)) +
           " MHz: " + (show_per ? PerText(r) : std::to_string(r.received) + " packets") + " (" +
           OutcomeText(r) + ")</title></rect>\n";
    const double centre = x + bar_width / 2;
    if (failed) {
      svg += "<text x=\"" + Number(centre) + "\" y=\"" + Number(bar_top - 6) +
             "\" class=\"mark\" text-anchor=\"middle\">" +
             (fail_word_fits ? fail_mark : std::string("&#x2717;")) + "</text>\n";
    } else if (values_fit) {
      svg += "<text x=\"" + Number(centre) + "\" y=\"" + Number(bar_top - 6) +
             "\" class=\"value\" text-anchor=\"middle\">" + value_text(r) + "</text>\n";
    }
    if (i % labels.every != 0) continue;
    // Level labels hang below the axis centred; turned ones end at their channel.
    const double label_y = axis_y + kLabelGap + (labels.angle == 0 ? kFontSize * 0.8 : 0);
    svg += "<text transform=\"translate(" + Number(centre) + "," + Number(label_y) + ") rotate(" +
           std::to_string(-labels.angle) + ")\" class=\"label\" text-anchor=\"" +
           (labels.angle == 0 ? "middle" : "end") +
           (labels.angle == 90 ? "\" dominant-baseline=\"middle" : "") + "\">" + label_of(r) +
           "</text>\n";
  }
  if (show_per && plan.per_limit) {
    const std::string ly = Number(y(*plan.per_limit));
    svg += "<line x1=\"" + std::to_string(kLeft) + "\" x2=\"" +
           std::to_string(kChartWidth - kRight) + "\" y1=\"" + ly + "\" y2=\"" + ly +
           "\" class=\"limit\"/>\n<text x=\"" + std::to_string(kChartWidth - kRight + 6) +
           "\" y=\"" + ly + "\" class=\"limit-label\" dominant-baseline=\"middle\">limit " +
           rf::FormatRate(*plan.per_limit, ".") + "</text>\n";
  }
  svg += "<line x1=\"" + std::to_string(kLeft) + "\" x2=\"" + std::to_string(kLeft) + "\" y1=\"" +
         std::to_string(kTop) + "\" y2=\"" + std::to_string(axis_y) +
         "\" class=\"axis\"/>\n<line x1=\"" + std::to_string(kLeft) + "\" x2=\"" +
         std::to_string(kChartWidth - kRight) + "\" y1=\"" + std::to_string(axis_y) + "\" y2=\"" +
         std::to_string(axis_y) + "\" class=\"axis\"/>\n";
  svg += "<text transform=\"translate(16," + std::to_string(kTop + kPlotHeight / 2) +
         ") rotate(-90)\" class=\"axis-title\" text-anchor=\"middle\">" + y_title + "</text>\n";
  svg += "<text x=\"" + std::to_string(kLeft + plot_width / 2) + "\" y=\"" +
         std::to_string(chart_height - 8) +
         "\" class=\"axis-title\" text-anchor=\"middle\">channel | MHz</text>\n";
  return svg + "</svg>\n";
}

namespace {

std::string PageHead(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
         Escape(title) +
         "</title>\n<style>\n"
         "body{font-family:sans-serif;margin:24px;color:#111;background:#fff}\n"
         "h1{font-size:22px}h2{font-size:18px;margin-top:28px}h3{font-size:15px;margin-top:18px}\n"
         "table{border-collapse:collapse;margin:8px 0}\n"
         "th,td{border:1px solid #999;padding:3px 8px;text-align:left;font-size:13px}\n"
         "table.results td{text-align:right}table.results "
         "td:nth-last-child(-n+2){text-align:left}\n"
         "table.steps td{text-align:right}table.steps td:nth-child(2),table.steps td:nth-child(3),"
         "table.steps td:last-child{text-align:left}table.steps th{white-space:nowrap}\n"
         "tr.failed td{background:#fde0e0;font-weight:bold}\n"
         ".verdict{font-size:18px;font-weight:bold}.verdict.bad{color:#b00}"
         ".verdict.good{color:#060}\n"
         "svg.chart{width:100%;max-width:960px;height:auto;display:block}\n"
         ".grid{stroke:#ddd;stroke-width:1}.axis{stroke:#000;stroke-width:1.5}\n"
         ".bar{fill:#1f77b4}.bar.failed{fill:url(#hatch);stroke:#8b0000;stroke-width:1.5}\n"
         ".limit{stroke:#d62728;stroke-width:2;stroke-dasharray:8 4}\n"
         ".limit-label{fill:#d62728;font-size:13px;font-weight:bold}\n"
         ".tick,.value{font-size:12px;fill:#222}.label{font-size:12px;fill:#000}\n"
         ".mark{font-size:12px;fill:#b00;font-weight:bold}.axis-title{font-size:14px;fill:#000}\n"
         "@media print{body{margin:0}h2,h3{page-break-after:avoid}"
         "svg.chart{page-break-inside:avoid}"
         "tr.failed td{-webkit-print-color-adjust:exact;print-color-adjust:exact}"
         ".bar{-webkit-print-color-adjust:exact;print-color-adjust:exact}}\n"
         "</style>\n</head>\n<body>\n";
}

std::string VerdictParagraph(int exit_code, const std::string& passed_text) {
  const bool passed = exit_code == kExitPassed;
  return std::string("<p class=\"verdict ") + (passed ? "good" : "bad") + "\">" +
         (passed ? passed_text
                 : "Not passed: " + Escape(VerdictText(exit_code)) + ", exit code " +
                       std::to_string(exit_code)) +
         "</p>\n";
}

// A run cut short says so at the top, beside its verdict.
std::string IncompleteParagraph(const std::string& incomplete) {
  if (incomplete.empty()) return {};
  return "<p class=\"verdict bad\">Incomplete: " + Escape(incomplete) + "</p>\n";
}

// Each board's heading, chart and channel table; `heading` is h2 for a sweep, h3 in a plan.
std::string BoardSections(const RunReport& report, const std::string& heading) {
  std::string html;
  for (const BoardResult& board : report.boards) {
    std::string title = "Board on " + board.port;
    if (!board.address.empty()) title += " (BD_ADDR " + board.address + ")";
    if (!board.tx_port.empty()) title += ", transmitter on " + board.tx_port;
    if (!board.tx_address.empty()) title += " (BD_ADDR " + board.tx_address + ")";
    html += "<" + heading + ">" + Escape(title) + "</" + heading + ">\n";
    if (!board.port_error.empty()) {
      html += "<p class=\"verdict bad\">" + Escape(board.port_error) + "</p>\n";
    }
    if (!board.channels.empty()) html += ChannelChartSvg(board, report.plan);
    html += ResultTable(board, report.plan.packet_interval);
  }
  return html;
}

std::string StepTable(const PlanReport& report) {
  std::string html =
      "<table class=\"steps\">\n<thead><tr><th>step</th><th>name</th><th>test</th>"
      "<th>passed</th><th>measured</th><th>failed</th><th>no reply</th><th>rejected</th>"
      "<th>not run</th><th>verdict</th></tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < report.steps.size(); ++i) {
    const PlanStepReport& step = report.steps[i];
    const Tally t = TallyOf(step.run);
    html += std::string("<tr") + (step.run.exit_code != kExitPassed ? " class=\"failed\"" : "") +
            "><td>" + std::to_string(i + 1) + "</td><td>" + Escape(step.name) + "</td><td>" +
            Escape(StepOutline(step.run.plan)) + "</td><td>" + std::to_string(t.passed) +
            "</td><td>" + std::to_string(t.measured) + "</td><td>" + std::to_string(t.failed) +
            "</td><td>" + std::to_string(t.no_reply) + "</td><td>" + std::to_string(t.rejected) +
            "</td><td>" + std::to_string(t.not_run) + "</td><td>" +
            Escape(VerdictText(step.run.exit_code)) + "</td></tr>\n";
  }
  return html + "</tbody>\n</table>\n";
}

}  // namespace

std::string HtmlReport(const RunReport& report) {
  std::string html = PageHead("BLE RF test run " + report.started) + "<h1>BLE RF test run</h1>\n";
  html += VerdictParagraph(report.exit_code, "All steps passed");
  html += IncompleteParagraph(report.incomplete);
  html += SettingsTable(report);
  html += BoardSections(report, "h2");
  return html + "</body>\n</html>\n";
}

std::string PlanHtmlReport(const PlanReport& report) {
  const std::string name = report.name.empty() ? report.file : report.name;
  std::string html = PageHead("Certification plan " + name + " " + report.started) +
                     "<h1>Certification plan: " + Escape(name) + "</h1>\n";
  html += VerdictParagraph(report.exit_code, "Every step passed");
  html += IncompleteParagraph(report.incomplete);
  // Every step carries the same command line and host.
  const RunReport first = report.steps.empty() ? RunReport{} : report.steps.front().run;
  const std::pair<std::string, std::string> rows[] = {
      {"Plan file", report.file},
      {"Command line", CommandLineText(first.arguments)},
      {"Tool", "ble-rf-run " + report.tool_version},
      {"Host", first.host},
      {"Device under test", first.lab.dut},
      {"Operator", first.lab.operator_name},
      {"Note", first.lab.note},
      {"Started", report.started},
      {"Finished", report.finished},
      {"Exit code", std::to_string(report.exit_code)},
  };
  html += "<table class=\"settings\">\n";
  for (const auto& [key, value] : rows) {
    html += "<tr><th>" + Escape(key) + "</th><td>" + Escape(value) + "</td></tr>\n";
  }
  html += "</table>\n" + StepTable(report);
  for (std::size_t i = 0; i < report.steps.size(); ++i) {
    const PlanStepReport& step = report.steps[i];
    html += "<h2>Step " + std::to_string(i + 1) + ": " + Escape(step.name) + " &#x2014; " +
            Escape(VerdictText(step.run.exit_code)) + "</h2>\n";
    html += SettingsTable(step.run, false);
    html += BoardSections(step.run, "h3");
  }
  return html + "</body>\n</html>\n";
}

}  // namespace sweep
