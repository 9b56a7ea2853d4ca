// The reports from one known run: CSV rows, the HTML page and its chart, the JSON document.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>

#include "runner/json_report.h"
#include "runner/run_report.h"

namespace runner {
namespace {

// Two channels of one board: one within the limit, one past it after two segments.
RunReport KnownRun() {
  RunReport report;
  report.tool_version = "9.9";
  report.command = "sweep";
  report.started = "2026-12-16T07:00:00.000Z";
  report.finished = "2026-12-16T07:00:02.000Z";
  report.plan.channels = {0, 39};
  report.plan.expected = 1600;
  report.plan.per_limit = 30.8F;
  ChannelResult low{.channel = 0,
                    .segments = {{Millis(1000), 1500}},
                    .received = 1500,
                    .expected = 1600,
                    .per = 6.25F,
                    .success = 93.75F,
                    .outcome = ChannelOutcome::kPassed};
  low.steps.push_back(
      StepRecord{.board = "dut",
                 .command = "LE Test End",
                 .opcode = 0x201F,
                 .sent = {0x01, 0x1F, 0x20, 0x00},
                 .received = {{0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0xDC, 0x05}},
                 .status = 0x00,
                 .packets = 1500});
  ChannelResult high{.channel = 39,
                     .segments = {{Millis(500), 300}, {Millis(500), 200}},
                     .received = 500,
                     .expected = 1600,
                     .per = 68.75F,
                     .success = 31.25F,
                     .outcome = ChannelOutcome::kPerFailed,
                     .reason = "PER 68.75% above the limit of 30.80%"};
  report.boards.push_back(
      BoardResult{.port = "/dev/pts/7", .address = "00:1B:DC:47:30:01", .channels = {low, high}});
  report.exit_code = kExitPerFailed;
  return report;
}

TEST(CsvReport, HasOneRowPerChannelWithItsFigures) {
  const std::string csv = CsvReport(KnownRun());
  EXPECT_EQ(csv,
            "port,tx_port,address,direction,phy,channel,mhz,segment_packets,packets_received,"
            "packets_expected,packets_lost,per,success,outcome,reason\r\n"
            "/dev/pts/7,,00:1B:DC:47:30:01,rx,LE 1M,0,2402,1500,1500,1600,100,6.25%,93.75%,"
            "passed,\r\n"
            "/dev/pts/7,,00:1B:DC:47:30:01,rx,LE 1M,39,2480,300+200,500,1600,1100,68.75%,31.25%,"
            "per-failed,PER 68.75% above the limit of 30.80%\r\n");
}

TEST(HtmlReport, IsOnePageWithTheChartTheLimitAndTheFailedChannelMarked) {
  const std::string html = HtmlReport(KnownRun());
  for (const char* part : {"<svg", "ch 0 | 2402", "ch 39 | 2480", "limit 30.80%", "class=\"limit\"",
                           "class=\"bar failed\"", "FAIL", "PER (%)", "channel | MHz",
                           "tr class=\"failed\"", "@media print", "00:1B:DC:47:30:01"}) {
    EXPECT_NE(html.find(part), std::string::npos) << part;
  }
  // Nothing loaded from elsewhere: no links, scripts or images by address.
  for (const char* outside : {"<link", "<script", "src=", "href=", "@import", "url(http"}) {
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  }
}

TEST(HtmlReport, ChartsPacketCountsWhenNoRateIsKnown) {
  RunReport report = KnownRun();
  for (ChannelResult& r : report.boards[0].channels) r.per.reset();
  const std::string svg = ChannelChartSvg(report.boards[0], report.plan);
  EXPECT_NE(svg.find("packets received"), std::string::npos);
  EXPECT_EQ(svg.find("class=\"limit\""), std::string::npos);
}

TEST(HtmlReport, EscapesWhatItQuotes) {
  RunReport report = KnownRun();
  report.boards[0].channels[1].reason = "<b>&";
  const std::string html = HtmlReport(report);
  EXPECT_NE(html.find("&lt;b&gt;&amp;"), std::string::npos);
  EXPECT_EQ(html.find("<b>&"), std::string::npos);
}

TEST(JsonReport, CarriesTheSchemaSettingsStepsAndFigures) {
  const QJsonObject root = QJsonDocument::fromJson(JsonReport(KnownRun())).object();
  EXPECT_EQ(root["schema"].toString(), "ble-rf-run/report");
  EXPECT_EQ(root["schema_version"].toInt(), 2);
  EXPECT_EQ(root["tool"].toObject()["version"].toString(), "9.9");
  EXPECT_EQ(root["exit_code"].toInt(), 1);
  EXPECT_EQ(root["settings"].toObject()["expected"].toInt(), 1600);
  const QJsonObject board = root["boards"].toArray()[0].toObject();
  EXPECT_EQ(board["address"].toString(), "00:1B:DC:47:30:01");
  EXPECT_TRUE(board["tx_port"].isNull());
  const QJsonObject low = board["channels"].toArray()[0].toObject();
  EXPECT_EQ(low["mhz"].toInt(), 2402);
  EXPECT_EQ(low["per_text"].toString(), "6.25%");
  EXPECT_EQ(low["packets_lost"].toInt(), 100);
  const QJsonObject step = low["steps"].toArray()[0].toObject();
  EXPECT_EQ(step["opcode"].toString(), "0x201F");
  EXPECT_EQ(step["sent"].toString(), "01 1F 20 00");
  EXPECT_EQ(step["received"].toArray()[0].toString(), "04 0E 06 01 1F 20 00 DC 05");
  EXPECT_EQ(step["status_text"].toString(), "Success (0x00)");
  EXPECT_EQ(step["packets"].toInt(), 1500);
  const QJsonObject high = board["channels"].toArray()[1].toObject();
  EXPECT_EQ(high["segments"].toArray().size(), 2);
  EXPECT_EQ(high["outcome"].toString(), "per-failed");
}

// A run whose board went away after its first channel: the finished channel, the port's
// error, the channel not run and the reason the run is incomplete, in every format.
TEST(Reports, AnIncompleteRunKeepsWhatWasDoneAndSaysWhy) {
  RunReport report = KnownRun();
  BoardResult& board = report.boards[0];
  board.port_error = "Connection to /dev/pts/7 lost: reading from the device failed.";
  board.channels[1] = ChannelResult{.channel = 39,
                                    .outcome = ChannelOutcome::kNotRun,
                                    .reason = "port lost"};
  report.incomplete = IncompleteReason(report.boards, 0);
  report.exit_code = kExitPort;
  EXPECT_EQ(report.incomplete, "port lost on /dev/pts/7");
  EXPECT_EQ(IncompleteReason(report.boards, SIGTERM), "stopped by SIGTERM");

  const std::string csv = CsvReport(report);
  EXPECT_NE(csv.find("/dev/pts/7,,,,,,,,,,,,,port,Connection to /dev/pts/7 lost"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find(",2402,1500,1500,1600,100,6.25%,93.75%,passed,\r\n"), std::string::npos);
  EXPECT_NE(csv.find(",39,2480,,0,,,,,not-run,port lost\r\n"), std::string::npos) << csv;
  EXPECT_TRUE(csv.ends_with(",,,,,,,,,,,,,incomplete,port lost on /dev/pts/7\r\n")) << csv;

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

  report.incomplete.clear();
  EXPECT_TRUE(QJsonDocument::fromJson(JsonReport(report)).object()["incomplete_reason"].isNull());
}

}  // namespace
}  // namespace runner
