// The reports from one known run: CSV rows, the HTML page and its chart, the JSON document.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <csignal>
#include <functional>
#include <regex>
#include <set>

#include "sweep/json_report.h"
#include "sweep/run_report.h"

namespace sweep {
namespace {

// Two channels of one board: one within the limit, one past it after two segments.
RunReport KnownRun() {
  // The results are written out by hand, and nothing here computes a rate or an outcome. Many
  // tests copy this run and change a part of it, so the figures must stay consistent with each
  // other and with the literal texts expected below.
  RunReport report;
  report.tool_version = "9.9";
  report.command = "sweep";
  report.started = "2026-12-16T07:00:00.000Z";
  report.finished = "2026-12-16T07:00:02.000Z";
  report.plan.channels = {0, 39};
  report.plan.expected = 1600;
  report.plan.per_limit = 30.8F;
  // 1600 - 1500 = 100 packets lost, and 100 / 1600 is the 6.25% given as per. The segment has no
  // listening window, which leaves the expected_basis column of its CSV row empty.
  ChannelResult low{.channel = 0,
                    .segments = {{Millis(1000), 1500}},
                    .received = 1500,
                    .expected = 1600,
                    .per = 6.25F,
                    .success = 93.75F,
                    .outcome = ChannelOutcome::kPassed};
  // The bytes agree with the decoded fields: the opcode 0x201F is sent low byte first as 1F 20,
  // and the reply ends in DC 05, which reads as 0x05DC = 1500 packets.
  low.steps.push_back(
      StepRecord{.board = "dut",
                 .command = "LE Test End",
                 .opcode = 0x201F,
                 .sent = {0x01, 0x1F, 0x20, 0x00},
                 .received = {{0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0xDC, 0x05}},
                 .status = 0x00,
                 .packets = 1500});
  // The segments add up to the totals: 300 + 200 = 500 received and 800 + 800 = 1600 expected. The
  // 1100 lost are 68.75%, past the plan's limit of 30.8%.
  ChannelResult high{
      .channel = 39,
      // Counted against the windows measured on the line (--expected auto).
      .segments = {{Millis(500), 300,
                    ListeningWindow{Micros(500'250), Micros(500'020), Micros(500'940)}, 800},
                   {Millis(500), 200,
                    ListeningWindow{Micros(499'960), Micros(499'800), Micros(500'100)}, 800}},
      .received = 500,
      .expected = 1600,
      .per = 68.75F,
      .success = 31.25F,
      .outcome = ChannelOutcome::kPerFailed,
      .reason = "PER 68.75% above the limit of 30.80%"};
  // A step that timed out and was answered afterwards.
  high.steps.push_back(StepRecord{.board = "dut",
                                  .command = "LE Test End",
                                  .opcode = 0x201F,
                                  .sent = {0x01, 0x1F, 0x20, 0x00},
                                  .late_reply = LateAnswer{Millis(2300), 0x00, 1490}});
  // The braces copy low and high, so their steps have to be added before this point.
  report.boards.push_back(
      BoardResult{.port = "/dev/pts/7", .address = "00:1B:DC:47:30:01", .channels = {low, high}});
  report.exit_code = kExitPerFailed;
  return report;
}

// The table after the "# key: value" lines that say how the run was made.
std::string CsvTable(const std::string& csv) {
  // Moves from the start of one comment line to the next and stops at the first line without "# ".
  // This relies on each comment line ending in CR LF. If nothing follows the comments, the result
  // is an empty string.
  std::size_t at = 0;
  while (csv.compare(at, 2, "# ") == 0) at = csv.find("\r\n", at) + 2;
  return csv.substr(at);
}

TEST(CsvReport, HasOneRowPerChannelWithItsFigures) {
  // Compares the whole table, so a change in column order, rounding or line ends shows up here.
  // The windows are printed in milliseconds with one decimal: 499'960 us becomes 500.0 and 500'940
  // us becomes 500.9. At 625 us per packet, 500'250 us holds 800.4 packets, in line with the 800
  // expected for that segment.
  EXPECT_EQ(CsvTable(CsvReport(KnownRun())),
            "port,tx_port,address,direction,phy,channel,mhz,segment_packets,packets_received,"
            "packets_expected,packets_lost,per,success,outcome,reason,tx_address,expected_basis\r\n"
            "/dev/pts/7,,00:1B:DC:47:30:01,rx,LE 1M,0,2402,1500,1500,1600,100,6.25%,93.75%,"
            "passed,,,\r\n"
            "/dev/pts/7,,00:1B:DC:47:30:01,rx,LE 1M,39,2480,300+200,500,1600,1100,68.75%,31.25%,"
            "per-failed,PER 68.75% above the limit of 30.80%,,"
            "receiver window 500.2 ms (500.0 to 500.9) + 500.0 ms (499.8 to 500.1) at 625 us\r\n");
}

TEST(HtmlReport, IsOnePageWithTheChartTheLimitAndTheFailedChannelMarked) {
  const std::string html = HtmlReport(KnownRun());
  for (const char* part : {"<svg", "ch 0 | 2402", "ch 39 | 2480", "limit 30.80%", "class=\"limit\"",
                           "class=\"bar failed\"", "FAIL", "PER (%)", "channel | MHz",
                           "tr class=\"failed\"", "@media print", "00:1B:DC:47:30:01"}) {
    // Streaming the part names the missing piece without printing the whole page.
    EXPECT_NE(html.find(part), std::string::npos) << part;
  }
  // Nothing loaded from elsewhere: no links, scripts or images by address.
  for (const char* outside : {"<link", "<script", "src=", "href=", "@import", "url(http"}) {
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  }
}

TEST(HtmlReport, ChartsPacketCountsWhenNoRateIsKnown) {
  RunReport report = KnownRun();
  // The plan keeps its PER limit, but a percentage has no place on an axis of packet counts, so
  // the limit line must go when the chart changes over.
  for (ChannelResult& r : report.boards[0].channels) r.per.reset();
  const std::string svg = ChannelChartSvg(report.boards[0], report.plan);
  EXPECT_NE(svg.find("packets received"), std::string::npos);
  EXPECT_EQ(svg.find("class=\"limit\""), std::string::npos);
}

TEST(HtmlReport, EscapesWhatItQuotes) {
  RunReport report = KnownRun();
  // The reason is free text that ends up in the page, so it stands for quoted text in general. The
  // second check makes sure that the raw form does not also appear somewhere else.
  report.boards[0].channels[1].reason = "<b>&";
  const std::string html = HtmlReport(report);
  EXPECT_NE(html.find("&lt;b&gt;&amp;"), std::string::npos);
  EXPECT_EQ(html.find("<b>&"), std::string::npos);
}

TEST(JsonReport, CarriesTheSchemaSettingsStepsAndFigures) {
  // If the report is not valid JSON, Qt gives an empty object here, and the checks below fail on
  // missing values rather than on a parse error.
  const QJsonObject root = QJsonDocument::fromJson(JsonReport(KnownRun())).object();
  EXPECT_EQ(root["schema"].toString(), "ble-rf-run/report");
  EXPECT_EQ(root["schema_version"].toInt(), 2);
  EXPECT_EQ(root["tool"].toObject()["version"].toString(), "9.9");
  EXPECT_EQ(root["exit_code"].toInt(), 1);
  EXPECT_EQ(root["settings"].toObject()["expected"].toInt(), 1600);
  const QJsonObject board = root["boards"].toArray()[0].toObject();
  EXPECT_EQ(board["address"].toString(), "00:1B:DC:47:30:01");
  // A key that is missing would be undefined, not null, so this also checks that the report writes
  // the key when there is no transmitter board.
  EXPECT_TRUE(board["tx_port"].isNull());
  const QJsonObject low = board["channels"].toArray()[0].toObject();
  EXPECT_EQ(low["mhz"].toInt(), 2402);
  EXPECT_EQ(low["per_text"].toString(), "6.25%");
  // Not stored in the run: it follows from 1600 expected less 1500 received.
  EXPECT_EQ(low["packets_lost"].toInt(), 100);
  const QJsonObject step = low["steps"].toArray()[0].toObject();
  EXPECT_EQ(step["opcode"].toString(), "0x201F");
  EXPECT_EQ(step["sent"].toString(), "01 1F 20 00");
  EXPECT_EQ(step["received"].toArray()[0].toString(), "04 0E 06 01 1F 20 00 DC 05");
  EXPECT_EQ(step["status_text"].toString(), "0x00 Success");
  EXPECT_EQ(step["packets"].toInt(), 1500);
  const QJsonObject high = board["channels"].toArray()[1].toObject();
  const QJsonArray segments = high["segments"].toArray();
  // Stops the test here if the count is wrong, before the segments are read by index.
  ASSERT_EQ(segments.size(), 2);
  const QJsonObject first = segments[0].toObject();
  EXPECT_EQ(first["window_us"].toInt(), 500'250);
  EXPECT_EQ(first["window_min_us"].toInt(), 500'020);
  EXPECT_EQ(first["window_max_us"].toInt(), 500'940);
  EXPECT_EQ(first["window_of"].toString(), "receiver");
  EXPECT_EQ(first["packets_expected"].toInt(), 800);
  EXPECT_EQ(high["outcome"].toString(), "per-failed");
  EXPECT_TRUE(step["late_reply"].isNull());
  const QJsonObject timed_out = high["steps"].toArray()[0].toObject();
  // This step has no status of its own, and the answer that came at 2300 ms does not change that.
  // Its 1490 packets appear only under late_reply, while the step's own packets stay null.
  EXPECT_EQ(timed_out["status_text"].toString(), "no reply");
  EXPECT_TRUE(timed_out["packets"].isNull());
  const QJsonObject late = timed_out["late_reply"].toObject();
  EXPECT_EQ(late["at_ms"].toInt(), 2300);
  EXPECT_EQ(late["packets"].toInt(), 1490);
  EXPECT_EQ(late["status_text"].toString(), "0x00 Success");
}

// A run whose board went away after its first channel: the finished channel, the port's
// error, the channel not run and the reason the run is incomplete, in every format.
TEST(Reports, AnIncompleteRunKeepsWhatWasDoneAndSaysWhy) {
  RunReport report = KnownRun();
  BoardResult& board = report.boards[0];
  board.port_error = "Connection to /dev/pts/7 lost: reading from the device failed.";
  // Replaces the whole result, so the segments, figures and steps of the failed channel are gone
  // and only the outcome and its reason remain.
  board.channels[1] =
      ChannelResult{.channel = 39, .outcome = ChannelOutcome::kNotRun, .reason = "port lost"};
  // The second argument is the signal that ended the run, and 0 means none, so the reason comes
  // from the board's port error.
  report.incomplete = IncompleteReason(report.boards, 0);
  report.exit_code = kExitPort;
  EXPECT_EQ(report.incomplete, "port lost on /dev/pts/7");
  // The board still has its port error here, so a signal takes precedence over a lost port.
  EXPECT_EQ(IncompleteReason(report.boards, SIGTERM), "stopped by SIGTERM");

  const std::string csv = CsvReport(report);
  // The port's error gets a row of its own. It has 13 commas between port, the first column, and
  // outcome, the fourteenth, so the text lands under the same headings as a channel's outcome and
  // reason.
  EXPECT_NE(csv.find("/dev/pts/7,,,,,,,,,,,,,port,Connection to /dev/pts/7 lost"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find(",2402,1500,1500,1600,100,6.25%,93.75%,passed,"), std::string::npos);
  // A channel that never ran shows 0 received but leaves expected, lost and both rates blank. It
  // does not take over the 1600 from the plan, which would read as a full loss.
  EXPECT_NE(csv.find(",39,2480,,0,,,,,not-run,port lost,"), std::string::npos) << csv;
  // The reason for the whole run is the last row. Its port column is empty too, because the row
  // belongs to no single board.
  EXPECT_TRUE(csv.ends_with(",,,,,,,,,,,,,incomplete,port lost on /dev/pts/7,,\r\n")) << csv;

  const std::string html = HtmlReport(report);
  EXPECT_NE(html.find("Incomplete: port lost on /dev/pts/7"), std::string::npos);
  EXPECT_NE(html.find("Connection to /dev/pts/7 lost"), std::string::npos);
  EXPECT_NE(html.find("NOT RUN"), std::string::npos);

  const QJsonObject root = QJsonDocument::fromJson(JsonReport(report)).object();
  EXPECT_TRUE(root["incomplete"].toBool());
  EXPECT_EQ(root["incomplete_reason"].toString(), "port lost on /dev/pts/7");
  const QJsonArray channels = root["boards"].toArray()[0].toObject()["channels"].toArray();
  EXPECT_EQ(channels[0].toObject()["outcome"].toString(), "passed");
  EXPECT_EQ(channels[1].toObject()["outcome"].toString(), "not-run");

  // Only the text is cleared and the port error stays. The JSON must then give null, not an empty
  // string.
  report.incomplete.clear();
  EXPECT_TRUE(QJsonDocument::fromJson(JsonReport(report)).object()["incomplete_reason"].isNull());
}

// A run a lab would file: its command line, machine, people and notes, and a second board.
RunReport FiledRun() {
  // The same awkward note goes into both the arguments and the lab notes. Its apostrophe tests the
  // shell quoting, its angle brackets, ampersand and double quotes the HTML escaping, and its line
  // break the one-line CSV comments.
  RunReport report = KnownRun();
  report.arguments = {"ble-rf-run",  "sweep", "--port", "/dev/pts/7",
                      "--per-limit", "30.8",  "--note", "it's <hot> & \"dry\"\nsecond line"};
  report.host = "lab-pc-3";
  report.lab = LabNotes{
      .dut = "DUT <7> & co", .operator_name = "Ann", .note = "it's <hot> & \"dry\"\nsecond line"};
  report.plan.reply_timeout = Millis(300);
  report.boards[0].tx_port = "/dev/pts/8";
  report.boards[0].tx_address = "11:22:33:44:55:66";
  return report;
}

// A version 4 transmitter sweep with a constant tone extension and no --power.
RunReport TransmitterRun(std::optional<std::uint8_t> power) {
  // Only the plan is turned into a transmitter's. The boards still hold the receiver results of
  // KnownRun, so this run is fit for checking settings but not channel figures.
  RunReport report = KnownRun();
  report.plan.direction = Direction::kTransmitter;
  report.plan.expected.reset();
  // KnownRun sets both an expected count and a limit. Left in place, they would appear as settings
  // of a transmitter run, and the check that expected is null would fail.
  report.plan.per_limit.reset();
  TestSettings& t = report.plan.settings;
  t.version = 4;
  t.phy = Phy::k2M;
  t.payload = 2;
  t.length = 200;
  // The length counts units of 8 us, so 20 is reported as 160 us.
  t.cte = CteSettings{.length = 20, .type = CteType::kAod2us, .antenna_ids = {0, 1, 2}};
  t.power = power;
  return report;
}

// One fact and how each format shows it. A single key serves two formats: the CSV uses it as it
// stands and the HTML with spaces for underscores. The JSON check is a function because its type
// and place differ from fact to fact.
struct TraceCase {
  const char* name;
  std::function<RunReport()> run;
  std::string key;    // CSV "# key: value" line and HTML row
  std::string value;  // as the CSV says it; the HTML row shows it escaped
  std::function<void(const QJsonObject&)> json;
};

// Each fact that makes a run traceable, in all three formats.
TEST(Reports, CarryEveryTraceableFactInEachFormat) {
  // Most of the cases that use this capture it by reference. They are called in the loop below,
  // while it is still alive.
  const auto settings = [](const QJsonObject& root) { return root["settings"].toObject(); };
  const TraceCase cases[] = {
      {"command line", FiledRun, "command_line",
       "ble-rf-run sweep --port /dev/pts/7 --per-limit 30.8 --note 'it'\\''s <hot> & "
       "\"dry\"\\nsecond "
       "line'",
       [](const QJsonObject& root) {
         // The JSON keeps the arguments apart, so no quoting is needed to read them back. The CSV
         // joins them into one shell line, where the apostrophe in the note has to close the
         // quotes, be escaped and open them again.
         EXPECT_EQ(root["command_line"].toArray().size(), 8);
         EXPECT_EQ(root["command_line"].toArray()[5].toString(), "30.8");
       }},
      {"host", FiledRun, "host", "lab-pc-3",
       [](const QJsonObject& root) { EXPECT_EQ(root["host"].toString(), "lab-pc-3"); }},
      {"start", FiledRun, "started", "2026-12-16T07:00:00.000Z",
       [](const QJsonObject& root) {
         EXPECT_EQ(root["started"].toString(), "2026-12-16T07:00:00.000Z");
       }},
      {"end", FiledRun, "finished", "2026-12-16T07:00:02.000Z",
       [](const QJsonObject& root) {
         EXPECT_EQ(root["finished"].toString(), "2026-12-16T07:00:02.000Z");
       }},
      {"tool", FiledRun, "tool", "ble-rf-run 9.9",
       [](const QJsonObject& root) { EXPECT_EQ(root["tool"].toObject()["version"], "9.9"); }},
      {"dut", FiledRun, "dut", "DUT <7> & co",
       [](const QJsonObject& root) { EXPECT_EQ(root["dut"].toString(), "DUT <7> & co"); }},
      {"operator", FiledRun, "operator", "Ann",
       [](const QJsonObject& root) { EXPECT_EQ(root["operator"].toString(), "Ann"); }},
      // A line break in a note stays inside the one comment line.
      {"note", FiledRun, "note", "it's <hot> & \"dry\"\\nsecond line",
       [](const QJsonObject& root) {
         EXPECT_EQ(root["note"].toString(), "it's <hot> & \"dry\"\nsecond line");
       }},
      // As typed, not the float's 30.799999237060547.
      {"limit", FiledRun, "per_limit", "30.8%",
       [&](const QJsonObject& root) {
         // An exact comparison on purpose: 30.8F widened to double is a different number from
         // 30.8, so this passes only if the report writes the short decimal.
         EXPECT_EQ(settings(root)["per_limit_percent"].toDouble(), 30.8);
       }},
      {"timeout", FiledRun, "reply_timeout", "300 ms",
       [&](const QJsonObject& root) { EXPECT_EQ(settings(root)["reply_timeout_ms"], 300); }},
      {"both addresses", FiledRun, "board_1_tx", "/dev/pts/8 BD_ADDR 11:22:33:44:55:66",
       [](const QJsonObject& root) {
         const QJsonObject board = root["boards"].toArray()[0].toObject();
         EXPECT_EQ(board["address"].toString(), "00:1B:DC:47:30:01");
         EXPECT_EQ(board["tx_address"].toString(), "11:22:33:44:55:66");
       }},
      {"receiver's modulation", FiledRun, "modulation_index", "standard",
       [&](const QJsonObject& root) {
         EXPECT_EQ(settings(root)["modulation_index"].toString(), "standard");
       }},
      {"power not given", [] { return TransmitterRun(std::nullopt); }, "transmit_power",
       "max (0x7F, --power not given)",
       [&](const QJsonObject& root) {
         // The value sent and the level asked for are separate facts: 0x7F = 127 goes out although
         // no level was given, so the level itself is null.
         EXPECT_EQ(settings(root)["transmit_power_sent"], 127);
         EXPECT_TRUE(settings(root)["transmit_power_level"].isNull());
       }},
      {"power given", [] { return TransmitterRun(0xEC); }, "transmit_power", "-20 dBm (0xEC)",
       [&](const QJsonObject& root) {
         // The byte is a signed level in dBm: 0xEC is 236, and 236 - 256 = -20.
         EXPECT_EQ(settings(root)["transmit_power_sent"], -20);
         EXPECT_EQ(settings(root)["transmit_power_level"], -20);
       }},
      {"command", [] { return TransmitterRun(std::nullopt); }, "test_command",
       "LE Transmitter Test v4 (0x207B)",
       [&](const QJsonObject& root) { EXPECT_EQ(settings(root)["hci_version"], 4); }},
      {"phy", [] { return TransmitterRun(std::nullopt); }, "phy", "LE 2M (0x02)",
       [&](const QJsonObject& root) { EXPECT_EQ(settings(root)["phy"], "LE 2M"); }},
      {"payload", [] { return TransmitterRun(std::nullopt); }, "payload", "2 (10101010)",
       [&](const QJsonObject& root) { EXPECT_EQ(settings(root)["payload"], 2); }},
      {"length", [] { return TransmitterRun(std::nullopt); }, "length", "200 bytes",
       [&](const QJsonObject& root) { EXPECT_EQ(settings(root)["length"], 200); }},
      {"cte length", [] { return TransmitterRun(std::nullopt); }, "cte_length", "20 (160 us)",
       [&](const QJsonObject& root) { EXPECT_EQ(settings(root)["cte_length"], 20); }},
      {"cte type", [] { return TransmitterRun(std::nullopt); }, "cte_type", "aod2",
       [&](const QJsonObject& root) { EXPECT_EQ(settings(root)["cte_type"], 2); }},
      {"cte pattern", [] { return TransmitterRun(std::nullopt); }, "antenna_ids", "0,1,2",
       [&](const QJsonObject& root) {
         EXPECT_EQ(settings(root)["antenna_ids"].toArray().size(), 3);
       }},
      // The transmitter's command has no modulation index: the report must not pretend.
      {"transmitter's modulation", [] { return TransmitterRun(std::nullopt); }, "modulation_index",
       "not sent (transmitter test version 4)",
       [&](const QJsonObject& root) { EXPECT_TRUE(settings(root)["expected"].isNull()); }},
  };
  for (const TraceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Built once for each case, so the three formats are checked against the same run.
    const RunReport run = c.run();
    const std::string csv = "\r\n" + CsvReport(run);  // every line, the first too, after a break
    // The line breaks on both sides make this match a complete line. A value with something added
    // at its end, or one that runs on into a second line, does not pass.
    EXPECT_NE(csv.find("\r\n# " + c.key + ": " + c.value + "\r\n"), std::string::npos) << csv;
    std::string html_key = c.key;
    // All underscores are replaced, so board_1_tx is looked up as "board 1 tx".
    std::ranges::replace(html_key, '_', ' ');
    std::string html_value;
    // Goes through the value once, character by character, so the ampersand of an entity just
    // added is not escaped a second time.
    for (char ch : c.value) {
      html_value += ch == '<'   ? "&lt;"
                    : ch == '>' ? "&gt;"
                    : ch == '&' ? "&amp;"
                    : ch == '"' ? "&quot;"
                                : std::string(1, ch);
    }
    // The HTML keeps a note's line break as it is.
    std::string::size_type at;
    while ((at = html_value.find("\\n")) != std::string::npos) html_value.replace(at, 2, "\n");
    const std::string html = HtmlReport(run);
    // Matching the row from tag to tag ties the value to its key. The value alone could also occur
    // elsewhere in the page.
    EXPECT_NE(html.find("<tr><th>" + html_key + "</th><td>" + html_value + "</td></tr>"),
              std::string::npos)
        << html_value;
    const QByteArray json = JsonReport(run);
    // The expectations inside the function report under the case's name through the SCOPED_TRACE
    // above.
    c.json(QJsonDocument::fromJson(json).object());
  }
}

// Widening a float prints its binary error; every JSON number is the shortest that reads back.
TEST(JsonReport, WritesPercentagesAsTheirShortestDecimal) {
  RunReport report = KnownRun();
  // Like 30.8, 0.67 has no exact float. Widened to double it would print as 0.670000 followed by
  // more digits.
  report.boards[0].channels[0].per = 0.67F;
  const std::string json = JsonReport(report).toStdString();
  // The comma after the number is part of the check, as without it a longer number starting with
  // 30.8 would match too.
  EXPECT_NE(json.find("\"per_limit_percent\": 30.8,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"per_percent\": 0.67,"), std::string::npos) << json;
  EXPECT_EQ(json.find("30.799"), std::string::npos);
  EXPECT_EQ(json.find("0.670000"), std::string::npos);
}

// The chart as a browser lays it out, read back from the SVG: where each text sits and how
// much room it takes in the chart's 12 px sans-serif (DejaVu Sans: digits 0.64 em wide, a
// line from ascender to descender 1.164 em high).
constexpr double kFont = 12;
// 1.164 * 12 = 13.968 px, the least distance at which two lines of text stay clear of each other.
constexpr double kTextHeight = 1.164 * kFont;
// Slightly wider than a digit's 0.64 em, so the width of a number is overestimated rather than
// underestimated. One glyph is 7.8 px.
constexpr double kGlyph = 0.65 * kFont;
constexpr double kPi = 3.14159265358979;

// A text at the point where the SVG anchors it. As in SVG, y grows downwards, but the angle has
// the opposite sign to the one in the rotate attribute.
struct ChartText {
  double x = 0;
  double y = 0;
  int angle = 0;  // degrees, counter-clockwise
  std::string text;
  // Counts bytes, which is why entities are reduced to one character first. For example, "2480" is
  // 4 * 7.8 = 31.2 px wide.
  double Width() const { return static_cast<double>(text.size()) * kGlyph; }
};

std::string Unescaped(std::string text) {
  // A glyph written as an entity is one glyph wide.
  return std::regex_replace(text, std::regex("&#x[0-9A-Fa-f]+;"), "X");
}

// Reads the two forms a text can take, turned by a transform or placed by x and y. The turned ones
// come first in the result, so document order holds only within one form. The class must be the
// attribute's whole value, and it goes into the pattern unescaped, so it has to be a plain word.
std::vector<ChartText> TextsOfClass(const std::string& svg, const std::string& cls) {
  std::vector<ChartText> texts;
  const std::regex turned(
      "<text transform=\"translate\\(([-0-9.]+),([-0-9.]+)\\) rotate\\((-?[0-9]+)"
      "\\)\" class=\"" +
      cls + "\"[^>]*>([^<]*)</text>");
  const std::regex placed("<text x=\"([-0-9.]+)\" y=\"([-0-9.]+)\" class=\"" + cls +
                          "\"[^>]*>([^<]*)</text>");
  for (std::sregex_iterator it(svg.begin(), svg.end(), turned), end; it != end; ++it) {
    // SVG turns clockwise for positive angles, so rotate(-60) is stored as 60.
    texts.push_back(
        {std::stod((*it)[1]), std::stod((*it)[2]), -std::stoi((*it)[3]), Unescaped((*it)[4])});
  }
  for (std::sregex_iterator it(svg.begin(), svg.end(), placed), end; it != end; ++it) {
    texts.push_back({std::stod((*it)[1]), std::stod((*it)[2]), 0, Unescaped((*it)[3])});
  }
  return texts;
}

// Gives 0 when there is no viewBox of this form. A title at a positive y then counts as outside
// the picture, and the test fails instead of passing unnoticed.
double ViewBoxHeight(const std::string& svg) {
  std::smatch m;
  std::regex_search(svg, m, std::regex("viewBox=\"0 0 [0-9]+ ([0-9]+)\""));
  return m.empty() ? 0 : std::stod(m[1]);
}

// Each channel starts as measured, with its number set, before fill sees it. A case therefore
// writes only what it needs and can still replace the outcome.
BoardResult Channels(int count, const std::function<void(ChannelResult&, int)>& fill) {
  BoardResult board{.port = "/dev/pts/7"};
  for (int c = 0; c < count; ++c) {
    ChannelResult r{.channel = c, .outcome = ChannelOutcome::kMeasured};
    fill(r, c);
    board.channels.push_back(r);
  }
  return board;
}

// The limit is kept beside the board because the chart takes it from the plan. PrintTo makes a
// failing test show the case's name instead of the raw bytes of the structure.
struct ChartCase {
  std::string name;
  BoardResult board;
  std::optional<float> per_limit;
  friend void PrintTo(const ChartCase& c, std::ostream* os) { *os << c.name; }
};

class ChartLayout : public testing::TestWithParam<ChartCase> {
 protected:
  // All of the plan except the limit stays at its defaults, so the cases differ only in their
  // board and limit.
  std::string Svg() {
    SweepPlan plan;
    plan.per_limit = GetParam().per_limit;
    return ChannelChartSvg(GetParam().board, plan);
  }
};

// Neighbouring channel labels keep a line's height between them across their slant, and the
// last of them ends above the axis title and inside the picture.
TEST_P(ChartLayout, ChannelLabelsDoNotOverlapEachOtherOrTheAxisTitle) {
  const std::string svg = Svg();
  const std::vector<ChartText> labels = TextsOfClass(svg, "label");
  ASSERT_GE(labels.size(), 2U);
  for (std::size_t i = 1; i < labels.size(); ++i) {
    // Takes the labels as running from left to right. The equal angles required next mean that
    // they were all read in one form, so they are still in the order in which the SVG lists them.
    const double apart = labels[i].x - labels[i - 1].x;
    ASSERT_EQ(labels[i].angle, labels[0].angle);
    if (labels[i].angle == 0) {
      // Level labels are centred on their x, so two neighbours need half of each width between
      // their centres.
      EXPECT_GE(apart, (labels[i].Width() + labels[i - 1].Width()) / 2) << labels[i].text;
    } else {
      // Parallel slanted lines are closer to each other than their anchors are: the gap across the
      // slant is apart * sin(angle). At 60 degrees, 16.2 px apart leaves 14.03 px, which is
      // enough, while 16 px leaves 13.86 px, which is not.
      EXPECT_GE(apart * std::sin(labels[i].angle * kPi / 180), kTextHeight) << labels[i].text;
    }
  }
  const std::vector<ChartText> titles = TextsOfClass(svg, "axis-title");
  const auto x_title =
      std::ranges::find_if(titles, [](const ChartText& t) { return t.text == "channel | MHz"; });
  ASSERT_NE(x_title, titles.end());
  for (const ChartText& label : labels) {
    // A slanted label ends at its anchor and hangs down to the left, so its first character is the
    // lowest, by its width times the sine. For a level label the sine is 0 and this is just its y.
    const double lowest = label.y + label.Width() * std::sin(label.angle * kPi / 180);
    // The title's y is its baseline, so the room for its own line is taken off first.
    EXPECT_LT(lowest, x_title->y - kTextHeight) << label.text;
  }
  EXPECT_LE(x_title->y, ViewBoxHeight(svg));
}

// Values and failure marks above neighbouring bars stay apart.
TEST_P(ChartLayout, TextsAboveTheBarsDoNotOverlap) {
  const std::string svg = Svg();
  std::vector<ChartText> above = TextsOfClass(svg, "value");
  const std::vector<ChartText> marks = TextsOfClass(svg, "mark");
  // Values and marks share the space above the bars, so they are checked as one row of texts.
  above.insert(above.end(), marks.begin(), marks.end());
  // The loop compares only adjacent entries, and the marks were appended after all the values, so
  // without sorting by x it would miss a mark beside a value.
  std::ranges::sort(above, {}, &ChartText::x);
  for (std::size_t i = 1; i < above.size(); ++i) {
    if (std::abs(above[i].y - above[i - 1].y) >= kTextHeight) continue;  // different heights
    EXPECT_GE(above[i].x - above[i - 1].x, (above[i].Width() + above[i - 1].Width()) / 2)
        << above[i - 1].text << " | " << above[i].text;
  }
}

// The value axis has a top above 0 and ticks that read as different numbers.
TEST_P(ChartLayout, TheAxisHasATopAboveZeroAndDistinctTicks) {
  const std::vector<ChartText> ticks = TextsOfClass(Svg(), "tick");
  ASSERT_GE(ticks.size(), 2U);
  std::set<std::string> distinct;
  double top = 0;
  for (const ChartText& t : ticks) {
    distinct.insert(t.text);
    // Reads the number at the start of the tick's text. A tick that does not begin with a number
    // would make stod throw and fail the test.
    top = std::max(top, std::stod(t.text));
  }
  // The set drops repeated texts, so the sizes differ as soon as two ticks are rounded to the same
  // number.
  EXPECT_EQ(distinct.size(), ticks.size());
  EXPECT_GT(top, 0);
}

// Each case goes through all three layout tests. Together they cover many and few bars, with a
// limit and without, and axes of rates and of counts. The case without any packets has neither
// rates nor counts to scale the axis by, and the last has only 1 and 2 packets, where fractional
// ticks could easily read the same.
INSTANTIATE_TEST_SUITE_P(
    Chart, ChartLayout,
    testing::Values(ChartCase{"FortyChannelsOfPer",
                              Channels(40,
                                       [](ChannelResult& r, int c) {
                                         r.expected = 1600;
                                         // Runs from 0 to 6 * 3.21 = 19.26, so neighbouring values
                                         // differ in height and width but all stay under the limit
                                         // of 30.8.
                                         r.per = static_cast<float>(c % 7) * 3.21F;
                                         r.outcome = ChannelOutcome::kPassed;
                                       }),
                              30.8F},
                    ChartCase{"FortyChannelsEveryOtherFailed",
                              Channels(40,
                                       [](ChannelResult& r, int c) {
                                         r.expected = 1600;
                                         // Even channels stay at 0 and odd ones reach 100, which
                                         // puts a failed bar next to a passed one all along the
                                         // chart.
                                         r.per = c % 2 ? 100.0F : 0.0F;
                                         r.outcome = c % 2 ? ChannelOutcome::kPerFailed
                                                           : ChannelOutcome::kPassed;
                                       }),
                              30.8F},
                    ChartCase{"FortyChannelsNoPacketsAtAll",
                              Channels(40, [](ChannelResult&, int) {}), std::nullopt},
                    ChartCase{"ThreeChannelsAllPerZero",
                              Channels(3,
                                       [](ChannelResult& r, int) {
                                         r.expected = 1600;
                                         r.received = 1600;
                                         // All bars have no height although rates are known, so an
                                         // axis scaled to the largest value would have its top at
                                         // 0.
                                         r.per = 0.0F;
                                       }),
                              std::nullopt},
                    ChartCase{"SixteenChannelsOfFullLoss",
                              Channels(16,
                                       [](ChannelResult& r, int) {
                                         r.expected = 1600;
                                         r.per = 100.0F;
                                       }),
                              std::nullopt},
                    ChartCase{"TwoChannelsFewPackets",
                              Channels(2, [](ChannelResult& r, int c) { r.received = c + 1; }),
                              std::nullopt}));

TEST(Summary, AlignsTheColumnsAndTalliesEveryOutcome) {
  RunReport report = KnownRun();
  report.plan.channels = {0, 19, 39, 5};  // the fourth never ran
  // Goes between channels 0 and 39 to keep the order of the plan. Channel 5 gets no result at all,
  // and the summary has to count it as not run from the plan alone.
  report.boards[0].channels.insert(report.boards[0].channels.begin() + 1,
                                   ChannelResult{.channel = 19,
                                                 .received = 0,
                                                 .outcome = ChannelOutcome::kNoReply,
                                                 .reason = "no reply to LE Test End within 2 s"});
  // The tally covers the four planned channels, one each for passed, failed, no reply and not run.
  // Channel 19 has no expected count, so its expected, PER and success columns show a dash, while
  // its 0 received is still printed. The exit code is the one KnownRun stored.
  EXPECT_EQ(SummaryText(report),
            "board /dev/pts/7 BD_ADDR 00:1B:DC:47:30:01\n"
            "  ch   MHz  dir     received  expected     PER  success  result\n"
            "   0  2402  rx          1500      1600   6.25%   93.75%  passed\n"
            "  19  2440  rx             0         -       -        -  no-reply: no reply to LE "
            "Test End within 2 s\n"
            "  39  2480  rx   300+200=500      1600  68.75%   31.25%  per-failed: PER 68.75% above "
            "the limit of 30.80% (expected from the receiver window 500.2 ms (500.0 to 500.9) + "
            "500.0 ms (499.8 to 500.1) at 625 us)\n"
            "passed 1, failed 1, no reply 1, rejected 0, not run 1\n"
            "exit code 1\n");
}

}  // namespace
}  // namespace sweep
