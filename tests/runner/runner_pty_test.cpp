// The real runner against simulated boards on pseudo terminals: what an engineer's script
// sees (exit code, printed lines, reports, captures) and what the boards receive.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "runner_process.h"
#include "sim_process.h"
#include "simulated_boards.h"

namespace runner {
namespace {

using sim::test::SimProcess;
using test::ReadCapture;
using test::ReadText;
using test::RunOutput;
using test::RunRunner;
using Bytes = std::vector<std::uint8_t>;
using Args = std::vector<std::string>;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The summary's line that holds `part` ("19  2440  rx"), or "" if none does.
std::string LineWith(const std::string& text, const std::string& part) {
  const auto at = text.find(part);
  if (at == std::string::npos) return {};
  const auto start = text.rfind('\n', at);
  const auto end = text.find('\n', at);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end == std::string::npos ? std::string::npos : end - start - 1);
}

class RunnerOnPty : public test::SimulatedBoards {};

QJsonArray Channels(const QJsonObject& report, int board = 0) {
  return report["boards"].toArray()[board].toObject()["channels"].toArray();
}

// The counts per channel the board reports give the PER of each channel, and the one past
// the limit gives exit code 1.
TEST_F(RunnerOnPty, LowMidHighReceiverSweepGivesCountsPerAndExitCode) {
  const std::string port = StartBoard({"--packets-per-channel", "0:1500,19:1490,39:0"});
  const std::string report = TempPath("sweep.json");
  const RunOutput run =
      RunRunner({"sweep", "--port", port, "--channels", "low,mid,high", "--dwell", "200ms",
                 "--expected", "1500", "--per-limit", "10", "--report", report});
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  const QJsonArray channels = Channels(ReadJson(report));
  ASSERT_EQ(channels.size(), 3);
  const struct {
    int channel, received;
    const char* per;
    const char* outcome;
  } expected[] = {{0, 1500, "0.00%", "passed"},
                  {19, 1490, "0.67%", "passed"},
                  {39, 0, "100.00%", "per-failed"}};
  for (int i = 0; i < 3; ++i) {
    const QJsonObject c = channels[i].toObject();
    EXPECT_EQ(c["channel"].toInt(), expected[i].channel);
    EXPECT_EQ(c["packets_received"].toInt(), expected[i].received);
    EXPECT_EQ(c["per_text"].toString().toStdString(), expected[i].per);
    EXPECT_EQ(c["outcome"].toString().toStdString(), expected[i].outcome);
  }
  // Aligned columns: channel, MHz, direction, received, expected, PER, success, result.
  EXPECT_EQ(LineWith(run.out, "19  2440"),
            "  19  2440  rx       1490      1500    0.67%   99.33%  passed")
      << run.out;
  EXPECT_TRUE(
      Contains(run.out, "passed 2, failed 1, no reply 0, rejected 0, not run 0\nexit code 1"))
      << run.out;
  EXPECT_TRUE(Contains(run.err, "ch 39 (2480 MHz): receiving, channel 3 of 3, ")) << run.err;
  EXPECT_TRUE(Contains(run.err, "ch 39 (2480 MHz): per-failed: PER 100.00% above the limit"))
      << run.err;
  const QJsonObject address_step =
      ReadJson(report)["boards"].toArray()[0].toObject()["steps"].toArray()[0].toObject();
  EXPECT_EQ(address_step["sent"].toString(), "01 09 10 00");
  EXPECT_EQ(address_step["received"].toArray()[0].toString(),
            "04 0E 0A 01 09 10 00 01 30 47 DC 1B 00");
}

// A rejected start names its status; the other channels still run, unless told to stop.
TEST_F(RunnerOnPty, ARejectedStepNamesItsStatusAndTheRunGoesOnOrStops) {
  const std::string port = StartBoard({"--reject", "0x2033:0x12", "--packets", "5"});
  const RunOutput goes_on =
      RunRunner({"sweep", "--port", port, "--channels", "low,mid,high", "--dwell", "50ms"});
  EXPECT_EQ(goes_on.exit_code, 5);
  EXPECT_TRUE(Contains(goes_on.out,
                       "rejected: LE Receiver Test v2 rejected: 0x12 Invalid HCI "
                       "Command Parameters"))
      << goes_on.out;
  EXPECT_TRUE(Contains(goes_on.out, "39  2480  rx")) << goes_on.out;
  EXPECT_TRUE(Contains(goes_on.out, "rejected 3, not run 0")) << goes_on.out;

  const RunOutput stops = RunRunner({"sweep", "--port", port, "--channels", "low,mid,high",
                                     "--dwell", "50ms", "--stop-on-error"});
  EXPECT_EQ(stops.exit_code, 5);
  EXPECT_TRUE(Contains(stops.out, "0  2402  rx")) << stops.out;
  EXPECT_FALSE(Contains(stops.out, "19  2440  rx")) << stops.out;
  EXPECT_TRUE(Contains(stops.out, "rejected 1, not run 2")) << stops.out;
}

TEST_F(RunnerOnPty, AMutedTestEndTimesOut) {
  const std::string port = StartBoard({"--mute", "0x201F"});
  const RunOutput run =
      RunRunner({"sweep", "--port", port, "--channels", "5", "--dwell", "0", "--timeout", "300ms"});
  EXPECT_EQ(run.exit_code, 4) << run.out << run.err;
  EXPECT_TRUE(Contains(run.out, "no reply to LE Test End within 300 ms")) << run.out;
  const RunOutput end = RunRunner({"end", "--port", port, "--timeout", "300ms"});
  EXPECT_EQ(end.exit_code, 4);
  EXPECT_TRUE(Contains(end.out, "LE Test End: no reply within 300 ms")) << end.out;
}

// At one packet every 10 us, a 1 s dwell is 100,000 packets: two segments, each measured
// on its own, counts and expected counts added.
TEST_F(RunnerOnPty, ADwellPastTheCountLimitIsSplitAndSummed) {
  const std::string port =
      StartBoard({"--rx-interval-us", "10", "--rx-loss", "20", "--record", TempPath("split.bin")});
  const std::string report = TempPath("split.json");
  const RunOutput run =
      RunRunner({"rx", "--port", port, "--channel", "mid", "--dwell", "1s", "--packet-interval-us",
                 "10", "--expected", "auto", "--report", report});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_TRUE(Contains(run.err, "split into 2 segments")) << run.err;
  const QJsonObject channel = Channels(ReadJson(report))[0].toObject();
  const QJsonArray segments = channel["segments"].toArray();
  ASSERT_EQ(segments.size(), 2);
  int received = 0;
  int expected = 0;
  double uncertain_packets = 0;
  for (const QJsonValue& segment : segments) {
    // Half the dwell and the start's round trip: a little over 50,000 intervals.
    EXPECT_GE(segment["window_us"].toInt(), 500'000);
    EXPECT_GE(segment["packets_expected"].toInt(), 50'000);
    received += segment["packets"].toInt();
    expected += segment["packets_expected"].toInt();
    // Where in its bounds the board really counted is unknown to the host: at 10 us a
    // program woken a few ms late on a busy host moves the figure by that many packets.
    uncertain_packets +=
        (segment["window_max_us"].toDouble() - segment["window_min_us"].toDouble()) / 10.0;
  }
  EXPECT_EQ(channel["packets_received"].toInt(), received);
  EXPECT_EQ(channel["packets_expected"].toInt(), expected);
  // A fifth lost, within what the bounds of the two windows leave open.
  const double tolerance = 0.2 + 100.0 * uncertain_packets / expected;
  EXPECT_NEAR(channel["per_percent"].toDouble(), 20.0, tolerance);
  // The board saw: clear, then start and end twice.
  const std::string record = ReadText(paths_[0]);
  const std::string test_end("\x01\x1F\x20\x00", 4);
  std::size_t ends = 0;
  for (auto at = record.find(test_end); at != std::string::npos;
       at = record.find(test_end, at + 1)) {
    ++ends;
  }
  EXPECT_EQ(ends, 3U);
}

// A second board transmits while the first receives; the receiver starts first and the
// transmitter stops first.
TEST_F(RunnerOnPty, TwoBoardPer) {
  const std::string receiver = StartBoard({"--packets-per-channel", "0:1580,39:1200"});
  const std::string sent_path = TempPath("tx-board.bin");
  const std::string transmitter = StartBoard({"--transmitter", "--record", sent_path});
  const std::string report = TempPath("two.json");
  const RunOutput run = RunRunner({"sweep", "--port", receiver, "--tx-port", transmitter,
                                   "--channels", "0,39", "--dwell", "100ms", "--phy", "2m",
                                   "--expected", "1600", "--per-limit", "20", "--report", report});
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  const QJsonObject json = ReadJson(report);
  const QJsonArray channels = Channels(json);
  EXPECT_EQ(channels[0].toObject()["per_text"].toString(), "1.25%");
  EXPECT_EQ(channels[1].toObject()["per_text"].toString(), "25.00%");
  EXPECT_EQ(json["boards"].toArray()[0].toObject()["tx_port"].toString().toStdString(),
            transmitter);
  std::vector<std::string> order;
  for (const QJsonValue& step : channels[0].toObject()["steps"].toArray()) {
    order.push_back(step["board"].toString().toStdString() + " " +
                    step["opcode"].toString().toStdString());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"tx 0x201F", "dut 0x201F", "dut 0x2033", "tx 0x2034",
                                             "tx 0x201F", "dut 0x201F"}));
  // The transmitting board was sent LE Transmitter Test v2 on each channel, 2M PHY.
  const std::string sent = ReadText(sent_path);
  EXPECT_TRUE(Contains(sent, std::string("\x01\x34\x20\x04\x00\x25\x00\x02", 8)));
  EXPECT_TRUE(Contains(sent, std::string("\x01\x34\x20\x04\x27\x25\x00\x02", 8)));
}

TEST_F(RunnerOnPty, ThreeBoardsInParallelInOneReport) {
  const std::vector<std::string> ports = {StartBoard({"--packets", "1000"}),
                                          StartBoard({"--packets", "1100"}),
                                          StartBoard({"--packets", "1200"})};
  const std::string report = TempPath("three.json");
  const std::string html = TempPath("three.html");
  Args args = {"sweep",      "--channels", "low,mid,high", "--dwell", "300ms",
               "--expected", "1200",       "--report",     report};
  for (const std::string& port : ports) args.insert(args.end(), {"--port", port});
  const RunOutput run = RunRunner(args);
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  const QJsonArray boards = ReadJson(report)["boards"].toArray();
  ASSERT_EQ(boards.size(), 3);
  for (int b = 0; b < 3; ++b) {
    EXPECT_EQ(boards[b].toObject()["port"].toString().toStdString(), ports[b]);
    for (const QJsonValue& channel : Channels(ReadJson(report), b)) {
      EXPECT_EQ(channel["packets_received"].toInt(), 1000 + 100 * b);
    }
  }
  // Side by side: every board started its first channel before the first board ended its
  // last one.
  const auto step_time = [&](int board, int channel, int step) {
    const QJsonArray steps =
        Channels(ReadJson(report), board)[channel].toObject()["steps"].toArray();
    return steps[step < 0 ? steps.size() + step : step].toObject()["at_ms"].toInt();
  };
  for (int b = 1; b < 3; ++b) EXPECT_LT(step_time(b, 0, 0), step_time(0, 2, -1));
  args[8] = html;
  EXPECT_EQ(RunRunner(args).exit_code, 0);
  const std::string page = ReadText(html);
  for (const std::string& port : ports) EXPECT_TRUE(Contains(page, "Board on " + port));
}

// A board that fills the line with its own events between replies: the replies are still
// found, and what came besides them is kept in the step's record.
TEST_F(RunnerOnPty, RepliesAreFoundAmongABoardsOwnEvents) {
  const std::string port = StartBoard({"--stream-bps", "11520", "--packets", "1500"});
  const std::string report = TempPath("stream.json");
  const RunOutput run = RunRunner({"sweep", "--port", port, "--channels", "low,mid,high", "--dwell",
                                   "200ms", "--expected", "1500", "--report", report});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  bool saw_event = false;
  for (const QJsonValue& channel : Channels(ReadJson(report))) {
    EXPECT_EQ(channel["packets_received"].toInt(), 1500);
    for (const QJsonValue& step : channel["steps"].toArray()) {
      for (const QJsonValue& bytes : step["received"].toArray()) {
        saw_event = saw_event || bytes.toString().startsWith("04 FF 1E");
      }
    }
  }
  EXPECT_TRUE(saw_event);
}

// --expected auto against a receiver that hears a tester sending without pause: the count
// follows the window the receiver listened, measured on the line, on every PHY. A perfect
// receiver loses nothing; a 5% loss shows as 5%, within one packet.
TEST_F(RunnerOnPty, ExpectedAutoFollowsTheMeasuredWindowOnEveryPhy) {
  const struct {
    const char* phy;
    int interval_us;
  } phys[] = {{"1m", 625}, {"2m", 625}, {"coded-s8", 3750}, {"coded-s2", 1875}};
  for (const auto& phy : phys) {
    for (const int loss_percent : {0, 5}) {
      SCOPED_TRACE(std::string(phy.phy) + ", " + std::to_string(loss_percent) + "% lost");
      const std::string port = StartBoard({"--rx-interval-us", std::to_string(phy.interval_us),
                                           "--rx-loss", std::to_string(loss_percent)});
      const std::string report = TempPath("auto.json");
      const RunOutput run =
          RunRunner({"sweep", "--port", port, "--channels", "0,39", "--dwell", "250ms", "--phy",
                     phy.phy, "--expected", "auto", "--per-limit", "10", "--report", report});
      EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
      EXPECT_TRUE(Contains(run.out, "receiver window")) << run.out;
      const QJsonObject json = ReadJson(report);
      EXPECT_EQ(json["settings"].toObject()["packet_interval_us"].toInt(), phy.interval_us);
      for (const QJsonValue& value : Channels(json)) {
        const QJsonObject channel = value.toObject();
        const QJsonObject segment = channel["segments"].toArray()[0].toObject();
        const int window = segment["window_us"].toInt();
        EXPECT_EQ(segment["window_of"].toString(), "receiver");
        EXPECT_LE(segment["window_min_us"].toInt(), window);
        EXPECT_GE(segment["window_max_us"].toInt(), window);
        // The start's reply and the wake-up of both programs make it a little longer.
        EXPECT_GE(window, 250'000);
        const int expected = channel["packets_expected"].toInt();
        EXPECT_EQ(segment["packets_expected"].toInt(), expected);
        const int received = channel["packets_received"].toInt();
        const int lost = channel["packets_lost"].toInt();
        EXPECT_EQ(expected - received, lost);
        // The host sees the board act within its round trips. Bounds narrower than one
        // packet leave a perfect receiver nothing to lose; any width may move the last whole
        // interval, and a program woken late on a busy machine widens them by that many.
        const int width = segment["window_max_us"].toInt() - segment["window_min_us"].toInt();
        const int unsure = (width + phy.interval_us - 1) / phy.interval_us;
        const int loss = static_cast<int>(std::lround(expected * loss_percent / 100.0));
        if (loss_percent == 0 && width < phy.interval_us) {
          EXPECT_EQ(channel["per_text"].toString(), "0.00%") << received << " of " << expected;
        }
        // The tester's phase may put one more packet into the window than whole intervals.
        EXPECT_LE(std::abs(lost - loss), 1 + unsure)
            << lost << " of " << expected << " lost, window " << window << " us";
      }
    }
  }
}

// A reply after its command's timeout belongs to that command: the LE Test End that ends
// channel 19 is answered late, and channel 39 still gets its own figures or none.
TEST_F(RunnerOnPty, ALateReplyIsKeptWithItsCommandAndNeverCountedForTheNextChannel) {
  const struct {
    const char* name;
    Args late;
    bool reply_kept;
    std::optional<int> received_39;  // none: no reply
  } cases[] = {
      // The fourth command (after Read BD_ADDR, the clearing end and the start) is channel
      // 19's LE Test End.
      {"waited out", {"--late-nth", "4:450"}, true, 3900},
      // Past the wait and Reset's timeout: it comes while channel 39 clears, ahead of the
      // replies held behind it.
      {"while 39 runs", {"--late-nth", "4:1100"}, true, 3900},
      {"every LE Test End late", {"--late", "0x201F:400"}, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Args sim = {"--packets-per-channel", "19:1900,39:3900"};
    sim.insert(sim.end(), c.late.begin(), c.late.end());
    const std::string port = StartBoard(sim);
    const std::string report = TempPath("late.json");
    const RunOutput run =
        RunRunner({"sweep", "--port", port, "--channels", "19,39", "--dwell", "50ms", "--timeout",
                   "300ms", "--expected", "4000", "--report", report});
    EXPECT_EQ(run.exit_code, 4) << run.out << run.err;
    const QJsonArray channels = Channels(ReadJson(report));
    ASSERT_EQ(channels.size(), 2);
    const QJsonObject ch19 = channels[0].toObject();
    EXPECT_EQ(ch19["outcome"].toString(), "no-reply");
    QJsonObject late;
    for (const QJsonValue& step : ch19["steps"].toArray()) {
      if (step["opcode"].toString() == "0x201F" && step["late_reply"].isObject()) {
        late = step["late_reply"].toObject();
      }
    }
    if (c.reply_kept) {
      EXPECT_EQ(late["packets"].toInt(), 1900) << run.out;
      EXPECT_TRUE(Contains(run.out, "too late, and was not counted")) << run.out;
    }
    const QJsonObject ch39 = channels[1].toObject();
    EXPECT_NE(ch39["packets_received"].toInt(), 1900);
    for (const QJsonValue& step : ch39["steps"].toArray()) {
      EXPECT_NE(step["packets"].toInt(), 1900) << step["note"].toString().toStdString();
    }
    if (c.received_39) {
      EXPECT_EQ(ch39["outcome"].toString(), "measured") << ch39["reason"].toString().toStdString();
      EXPECT_EQ(ch39["packets_received"].toInt(), *c.received_39);
    } else {
      EXPECT_EQ(ch39["outcome"].toString(), "no-reply");
    }
  }
}

std::vector<std::string> TsharkFields(const std::string& capture, const std::string& filter,
                                      const std::vector<std::string>& fields) {
  QStringList args = {
      "-r", QString::fromStdString(capture), "-Y", QString::fromStdString(filter), "-T", "fields"};
  for (const std::string& f : fields) args << "-e" << QString::fromStdString(f);
  QProcess tshark;
  tshark.start("tshark", args);
  tshark.waitForFinished(20'000);
  std::vector<std::string> values;
  for (const QByteArray& v : tshark.readAllStandardOutput().trimmed().split('\t')) {
    values.push_back(v.toStdString());
  }
  return values;
}

// Version 3 frames in the runner's capture, as Wireshark's decoder reads them.
TEST_F(RunnerOnPty, Version3FramesDecodeInTsharkToTheGivenFields) {
  QProcess probe;
  probe.start("tshark", {"-v"});
  if (!probe.waitForFinished(20'000) || probe.exitCode() != 0) {
    GTEST_SKIP() << "tshark is not installed";
  }
  const std::string port = StartBoard({});
  const std::string tx = TempPath("v3tx.btsnoop");
  const std::string rx = TempPath("v3rx.btsnoop");
  const std::string coded = TempPath("v3coded.btsnoop");
  ASSERT_EQ(RunRunner({"tx", "--port", port, "--channel", "9", "--hci-version", "3", "--phy",
                       "coded-s8", "--dwell", "0", "--capture", coded})
                .exit_code,
            0);
  EXPECT_EQ(TsharkFields(coded, "bthci_cmd.opcode == 0x2050",
                         {"bthci_cmd.tx_frequency", "bthci_cmd.phy", "bthci_cmd.cte_length"}),
            (std::vector<std::string>{"9", "0x03", "0"}));
  ASSERT_EQ(RunRunner({"tx",    "--port",       port,  "--channel",  "7",        "--hci-version",
                       "3",     "--length",     "200", "--payload",  "10101010", "--phy",
                       "2m",    "--cte-length", "20",  "--cte-type", "aod2",     "--antennas",
                       "0,1,2", "--dwell",      "0",   "--capture",  tx})
                .exit_code,
            0);
  ASSERT_EQ(RunRunner({"rx",  "--port",     port,  "--channel",    "8",      "--hci-version",
                       "3",   "--phy",      "2m",  "--modulation", "stable", "--cte-length",
                       "2",   "--cte-type", "aoa", "--slots",      "2",      "--antennas",
                       "4,5", "--dwell",    "0",   "--capture",    rx})
                .exit_code,
            0);
  EXPECT_EQ(TsharkFields(tx, "bthci_cmd.opcode == 0x2050",
                         {"bthci_cmd.tx_frequency", "bthci_cmd.le_test_data_length",
                          "bthci_cmd.le_test_payload", "bthci_cmd.phy", "bthci_cmd.cte_length",
                          "bthci_cmd.cte_type", "bthci_cmd.antenna_switching_pattern_length",
                          "bthci_cmd.antenna_id"}),
            (std::vector<std::string>{"7", "200", "0x02", "0x02", "20", "0x02", "3", "0,1,2"}));
  EXPECT_EQ(TsharkFields(rx, "bthci_cmd.opcode == 0x204f",
                         {"bthci_cmd.rx_frequency", "bthci_cmd.phy", "bthci_cmd.modulation_index",
                          "bthci_cmd.cte_length", "bthci_cmd.cte_type", "bthci_cmd.slot_durations",
                          "bthci_cmd.antenna_switching_pattern_length", "bthci_cmd.antenna_id"}),
            (std::vector<std::string>{"8", "0x02", "0x01", "2", "0x00", "0x02", "2", "4,5"}));
}

// tshark shows only the name of version 4 and "Unknown" for Coded S=2: the captured frames
// are compared with frames typed byte by byte instead.
TEST_F(RunnerOnPty, Version4AndCodedFramesInTheCaptureAreTheTypedBytes) {
  const std::string port = StartBoard({});
  const struct {
    Args options;
    Bytes frame;
  } cases[] = {
      {{"tx", "--channel", "39", "--hci-version", "4", "--power", "-127", "--phy", "s2"},
       {0x01, 0x7B, 0x20, 0x08, 0x27, 0x25, 0x00, 0x04, 0x00, 0x00, 0x00, 0x81}},
      {{"tx", "--channel", "0", "--hci-version", "4", "--power", "min", "--length", "255"},
       {0x01, 0x7B, 0x20, 0x08, 0x00, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x00, 0x7E}},
      {{"tx", "--channel", "1", "--hci-version", "4", "--power", "max", "--phy", "coded-s8",
        "--payload", "prbs15"},
       {0x01, 0x7B, 0x20, 0x08, 0x01, 0x25, 0x03, 0x03, 0x00, 0x00, 0x00, 0x7F}},
      {{"tx", "--channel", "2", "--phy", "s2", "--payload", "7"},
       {0x01, 0x34, 0x20, 0x04, 0x02, 0x25, 0x07, 0x04}},
      // The receiver's one Coded value, whichever coding the tester uses.
      {{"rx", "--channel", "3", "--phy", "s2"}, {0x01, 0x33, 0x20, 0x03, 0x03, 0x03, 0x00}},
  };
  for (const auto& c : cases) {
    const std::string capture = TempPath("typed.btsnoop");
    Args args = c.options;
    args.insert(args.end(), {"--port", port, "--dwell", "0", "--capture", capture});
    const RunOutput run = RunRunner(args);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    std::vector<Bytes> sent;
    for (const auto& frame : ReadCapture(capture)) {
      if (frame.sent) sent.push_back(frame.bytes);
    }
    // Read BD_ADDR, clearing LE Test End, the test command, LE Test End.
    ASSERT_EQ(sent.size(), 4U) << run.out;
    EXPECT_EQ(sent[2], c.frame) << run.out;
  }
}

// A value out of range is refused before anything goes to the board.
TEST_F(RunnerOnPty, OutOfRangeValuesAreRefusedBeforeAnythingIsSent) {
  const std::string record = TempPath("nothing.bin");
  const std::string port = StartBoard({"--record", record});
  const struct {
    Args args;
    const char* names;
  } cases[] = {
      {{"tx", "--channel", "40"}, "0 to 39"},
      {{"tx", "--channel", "1", "--hci-version", "4", "--power", "21"}, "-127 to 20"},
      {{"rx", "--channel", "1", "--hci-version", "4"}, "1 to 3"},
      {{"tx", "--channel", "1", "--length", "256"}, "0 to 255"},
      {{"tx", "--channel", "1", "--payload", "8"}, "0 to 7"},
      {{"tx", "--channel", "1", "--hci-version", "3", "--cte-length", "21"}, "2 to 20"},
      {{"sweep", "--per-limit", "5"}, "--per-limit needs --expected"},
      {{"frobnicate"}, "unknown command"},
  };
  for (const auto& c : cases) {
    Args args = c.args;
    args.insert(args.end(), {"--port", port});
    const RunOutput run = RunRunner(args);
    EXPECT_EQ(run.exit_code, 2) << c.names;
    EXPECT_TRUE(Contains(run.err, c.names)) << run.err;
  }
  EXPECT_TRUE(ReadText(record).empty());
}

// A certification plan as a lab writes one: two receiver steps and a transmitter step, on two
// boards at once, one answering late and one with junk before its counts.
TEST_F(RunnerOnPty, APlanOfThreeStepsOnTwoBoardsWritesOneReportWithThePlansVerdict) {
  const std::string late =
      StartBoard({"--packets-per-channel", "0:1600,19:1590,39:1200", "--delay-ms", "40"});
  const std::string noisy = StartBoard({"--packets", "1600", "--junk-before", "0x201F:FF0013"});
  const std::string plan = TempPath("plan.json");
  {
    std::ofstream out(plan);
    out << R"({"name": "lab plan", "steps": [
      {"name": "rx low mid", "direction": "rx", "channels": "low,mid", "dwell": "200ms",
       "expected": 1600, "per-limit": 5},
      {"name": "rx high 2M", "direction": "rx", "phy": "2m", "channels": ["high"],
       "dwell": "200ms", "expected": 1600, "per-limit": 5},
      {"name": "tx emissions", "direction": "tx", "hci-version": 4, "power": "max",
       "channels": "0,39", "dwell": "100ms"}]})";
  }
  const std::string report = TempPath("plan-report.json");
  const std::string capture = TempPath("plan.btsnoop");
  const std::string first_capture = TempPath("plan-1.btsnoop");
  TempPath("plan-2.btsnoop");
  const RunOutput run =
      RunRunner({"plan", plan, "--port", late, "--port", noisy, "--report", report, "--capture",
                 capture, "--dut", "DUT-7 <rev B>", "--operator", "K. Lee", "--note", "chamber 2"});
  // Board one's channel 39 lost a quarter of the packets in step 2: the plan fails with it.
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  const QJsonObject json = ReadJson(report);
  EXPECT_EQ(json["schema"].toString(), "ble-rf-plan/report");
  EXPECT_EQ(json["exit_code"].toInt(), 1);
  EXPECT_EQ(json["plan"].toString(), "lab plan");
  const QJsonArray steps = json["steps"].toArray();
  ASSERT_EQ(steps.size(), 3);
  const struct {
    const char* name;
    int exit_code;
    int channels;
  } expected[] = {{"rx low mid", 0, 2}, {"rx high 2M", 1, 1}, {"tx emissions", 0, 2}};
  for (int s = 0; s < 3; ++s) {
    const QJsonObject step = steps[s].toObject();
    EXPECT_EQ(step["name"].toString().toStdString(), expected[s].name);
    EXPECT_EQ(step["exit_code"].toInt(), expected[s].exit_code) << expected[s].name;
    const QJsonObject sweep = step["report"].toObject();
    EXPECT_EQ(sweep["schema"].toString(), "ble-rf-run/report");
    // Every step's record names the device, the operator and the note.
    EXPECT_EQ(sweep["dut"].toString().toStdString(), "DUT-7 <rev B>");
    EXPECT_EQ(sweep["operator"].toString().toStdString(), "K. Lee");
    EXPECT_EQ(sweep["note"].toString().toStdString(), "chamber 2");
    const QJsonArray boards = sweep["boards"].toArray();
    ASSERT_EQ(boards.size(), 2);
    EXPECT_EQ(boards[0].toObject()["port"].toString().toStdString(), late);
    EXPECT_EQ(boards[1].toObject()["port"].toString().toStdString(), noisy);
    for (const QJsonValue& board : boards) {
      EXPECT_EQ(board["channels"].toArray().size(), expected[s].channels) << expected[s].name;
    }
  }
  const QJsonObject failed = Channels(steps[1].toObject()["report"].toObject(), 0)[0].toObject();
  EXPECT_EQ(failed["per_text"].toString(), "25.00%");
  EXPECT_EQ(failed["outcome"].toString(), "per-failed");
  EXPECT_EQ(Channels(steps[0].toObject()["report"].toObject(), 1)[1].toObject()["per_text"],
            "0.00%");
  // The transmitter step sent version 4 with the maximum power to both boards.
  EXPECT_EQ(steps[2].toObject()["report"].toObject()["settings"].toObject()["phy"], "LE 1M");
  EXPECT_EQ(json["tally"].toObject()["passed"].toInt(), 5);
  EXPECT_EQ(json["tally"].toObject()["failed"].toInt(), 1);
  EXPECT_EQ(json["tally"].toObject()["measured"].toInt(), 4);
  EXPECT_TRUE(Contains(run.out, "  step 2 \"rx high 2M\": FAILED (PER above the limit)"))
      << run.out;
  EXPECT_TRUE(Contains(run.out,
                       "passed 5, measured 4, failed 1, no reply 0, rejected 0, "
                       "not run 0\nexit code 1"))
      << run.out;
  EXPECT_TRUE(Contains(run.err, "[" + late + "] step 2 of 3: ch 39 (2480 MHz): per-failed"))
      << run.err;
  // The first board's capture holds all three steps: receiver v2 on three channels, then the
  // transmitter v4 at full power on two.
  std::vector<std::uint16_t> starts;
  for (const auto& frame : ReadCapture(first_capture)) {
    if (!frame.sent || frame.bytes.size() < 3) continue;
    const auto opcode = static_cast<std::uint16_t>(frame.bytes[1] | frame.bytes[2] << 8);
    if (opcode == 0x2033 || opcode == 0x207B) starts.push_back(opcode);
  }
  EXPECT_EQ(starts, (std::vector<std::uint16_t>{0x2033, 0x2033, 0x2033, 0x207B, 0x207B}));

  // The same plan where every step passes passes, and the CSV carries each row's step.
  const std::string csv = TempPath("plan.csv");
  const RunOutput passing = RunRunner({"plan", plan, "--port", noisy, "--report", csv, "--quiet"});
  EXPECT_EQ(passing.exit_code, 0) << passing.out << passing.err;
  const std::string rows = ReadText(csv);
  EXPECT_TRUE(Contains(rows, "step,step_name,port,")) << rows;
  EXPECT_TRUE(Contains(rows, "2,rx high 2M," + noisy + ",,00:1B:DC:47:30:01,rx,LE 2M,39,2480,"))
      << rows;
  EXPECT_TRUE(passing.err.empty()) << passing.err;
}

// A board that is pulled out during the first step: the other board finishes the plan, the
// lost one's later step says why it did not run, and the plan fails on the port.
TEST_F(RunnerOnPty, APlanGoesOnOnTheOtherBoardWhenOneVanishesMidDwell) {
  const std::string staying = StartBoard({"--packets", "1600"});
  const std::string leaving = StartBoard({"--packets", "1600", "--lifetime-s", "1"});
  const std::string plan = TempPath("vanish.json");
  {
    std::ofstream out(plan);
    out << R"({"timeout": "500ms", "steps": [
      {"direction": "rx", "channels": "low,mid,high", "dwell": "500ms", "expected": 1600,
       "per-limit": 5},
      {"direction": "rx", "channels": "low,mid", "dwell": "100ms", "expected": 1600,
       "per-limit": 5}]})";
  }
  const std::string report = TempPath("vanish-report.json");
  const RunOutput run =
      RunRunner({"plan", plan, "--port", staying, "--port", leaving, "--report", report});
  EXPECT_EQ(run.exit_code, 3) << run.out << run.err;
  const QJsonArray steps = ReadJson(report)["steps"].toArray();
  ASSERT_EQ(steps.size(), 2);
  for (const QJsonValue& step : steps) {
    for (const QJsonValue& channel : Channels(step["report"].toObject(), 0)) {
      EXPECT_EQ(channel["outcome"].toString(), "passed");
    }
  }
  const QJsonObject lost =
      steps[1].toObject()["report"].toObject()["boards"].toArray()[1].toObject();
  EXPECT_FALSE(lost["port_error"].toString().isEmpty());
  EXPECT_TRUE(lost["channels"].toArray().isEmpty());
  EXPECT_EQ(steps[1].toObject()["tally"].toObject()["not_run"].toInt(), 2);
}

// Two-board PER in a plan: the transmitting board sends for the receiver steps only and
// rests while the board under test transmits on its own.
TEST_F(RunnerOnPty, APlansTransmittingBoardSendsForReceiverStepsOnly) {
  const std::string receiver = StartBoard({"--packets", "1600", "--transmitter"});
  const std::string sent_path = TempPath("plan-tx-board.bin");
  const std::string transmitter = StartBoard({"--transmitter", "--record", sent_path});
  const std::string plan = TempPath("paired.json");
  {
    std::ofstream out(plan);
    out << R"({"steps": [
      {"direction": "rx", "phy": "2m", "channels": "0,39", "dwell": "100ms", "expected": 1600,
       "per-limit": 1},
      {"direction": "tx", "channels": "19", "dwell": "100ms"}]})";
  }
  const std::string report = TempPath("paired.json.report.json");
  const RunOutput run =
      RunRunner({"plan", plan, "--port", receiver, "--tx-port", transmitter, "--report", report});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  const QJsonArray steps = ReadJson(report)["steps"].toArray();
  ASSERT_EQ(steps.size(), 2);
  const auto board = [&](int step) {
    return steps[step].toObject()["report"].toObject()["boards"].toArray()[0].toObject();
  };
  EXPECT_EQ(board(0)["tx_port"].toString().toStdString(), transmitter);
  EXPECT_TRUE(board(1)["tx_port"].isNull());
  // LE Transmitter Test v2 on channels 0 and 39 with the 2M PHY, and nothing on channel 19.
  const std::string sent = ReadText(sent_path);
  EXPECT_TRUE(Contains(sent, std::string("\x01\x34\x20\x04\x00\x25\x00\x02", 8)));
  EXPECT_TRUE(Contains(sent, std::string("\x01\x34\x20\x04\x27\x25\x00\x02", 8)));
  EXPECT_FALSE(Contains(sent, std::string("\x01\x34\x20\x04\x13", 5)));
}

// The shipped example plans check, and a plan with mistakes is refused before any byte goes
// to a board, every mistake named.
TEST_F(RunnerOnPty, PlanCheckPassesTheExamplesAndNamesEveryMistake) {
  for (const char* example : {"rx-low-mid-high.json", "tx-emissions.json"}) {
    const RunOutput check = RunRunner({"plan", "--check", std::string(PLANS_DIR) + example});
    EXPECT_EQ(check.exit_code, 0) << check.err;
    EXPECT_TRUE(Contains(check.out, "is valid: 3 steps, 9 channels")) << check.out;
  }
  const std::string record = TempPath("untouched.bin");
  const std::string port = StartBoard({"--record", record});
  const std::string plan = TempPath("bad.json");
  {
    std::ofstream out(plan);
    out << R"({"steps": [{"direction": "rx", "channels": "0", "length": 300},
                         {"name": "tx", "direction": "tx", "channels": "41"}]})";
  }
  for (const bool check_only : {true, false}) {
    Args args = {"plan", plan, "--port", port};
    if (check_only) args.push_back("--check");
    const RunOutput run = RunRunner(args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(Contains(run.err, "step 1, \"length\": --length takes 0 to 255, not '300'"))
        << run.err;
    EXPECT_TRUE(Contains(run.err,
                         "step 2 (\"tx\"), \"channels\": --channels takes channels 0 to "
                         "39"))
        << run.err;
  }
  EXPECT_TRUE(ReadText(record).empty());
}

TEST_F(RunnerOnPty, AMissingPortIsExitCode3) {
  const RunOutput single = RunRunner({"reset", "--port", "/dev/no-such-board"});
  EXPECT_EQ(single.exit_code, 3);
  EXPECT_TRUE(Contains(single.err, "/dev/no-such-board")) << single.err;
  const RunOutput sweep = RunRunner({"sweep", "--port", "/dev/no-such-board", "--dwell", "0"});
  EXPECT_EQ(sweep.exit_code, 3);
}

TEST_F(RunnerOnPty, SingleCommandsPrintTheirReplies) {
  const std::string port = StartBoard({"--bdaddr", "11:22:33:44:55:66", "--packets", "1490"});
  EXPECT_TRUE(Contains(RunRunner({"addr", "--port", port}).out, "BD_ADDR 11:22:33:44:55:66"));
  const RunOutput reset = RunRunner({"reset", "--port", port});
  EXPECT_EQ(reset.exit_code, 0);
  EXPECT_TRUE(Contains(reset.out, "< 04 0E 04 01 03 0C 00")) << reset.out;
  const RunOutput end = RunRunner({"end", "--port", port, "--expected", "1500"});
  EXPECT_TRUE(Contains(end.out, "packets received 1490\npackets lost 10\nPER 0.67%")) << end.out;
  const RunOutput raw = RunRunner({"send", "--port", port, "01 09 10 00"});
  EXPECT_EQ(raw.exit_code, 0);
  EXPECT_TRUE(Contains(raw.out, "< 04 0E 0A 01 09 10 00 66 55 44 33 22 11")) << raw.out;
}

TEST_F(RunnerOnPty, HelpShowsEachCommandsOptionsAnExampleAndTheExitCodes) {
  for (const char* command : {"reset", "addr", "tx", "rx", "end", "sweep", "send", "plan"}) {
    const RunOutput help = RunRunner({command, "--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(Contains(help.out, std::string("Example:\n  ble-rf-run ") + command)) << help.out;
    EXPECT_TRUE(Contains(help.out, "5  a command was rejected")) << help.out;
  }
  EXPECT_TRUE(Contains(RunRunner({"sweep", "--help"}).out, "--per-limit"));
  EXPECT_EQ(RunRunner({"--version"}).out, std::string("ble-rf-run ") + RUNNER_VERSION + "\n");
}

// Five packets a busy board may send before its Reset reply, typed from the Core: returned
// credits (Number Of Completed Packets), a buffer overflow, ACL data (handle 0x001, PB 10b)
// holding an L2CAP frame of 2 bytes on channel 0x0040, ISO data (handle 0x001, PB 10b)
// holding sequence number 1 and an SDU of 2 bytes, and a Connectionless IQ Report without
// samples (Packet_Status 0xFF).
constexpr const char* kBeforeResetReply =
    "0413050101000100"
    "041A0101"
    "0201200600"
    "02004000AABB"
    "0501200600"
    "01000200CCDD"
    "043E0D15FF0F133AFE000001FF000000";

std::vector<std::string> TsharkLines(const std::vector<std::string>& args) {
  QStringList list;
  for (const std::string& a : args) list << QString::fromStdString(a);
  QProcess tshark;
  tshark.start("tshark", list);
  EXPECT_TRUE(tshark.waitForFinished(30'000));
  EXPECT_EQ(tshark.exitCode(), 0) << tshark.readAllStandardError().toStdString();
  std::vector<std::string> lines;
  for (const QByteArray& line : tshark.readAllStandardOutput().split('\n')) {
    if (!line.trimmed().isEmpty()) lines.push_back(line.trimmed().toStdString());
  }
  return lines;
}

TEST_F(RunnerOnPty, EveryPacketBeforeTheReplyIsCapturedAndTsharkReadsEachWhole) {
  const std::string port =
      StartBoard({"--junk-before", std::string("0x0C03:") + kBeforeResetReply});
  const std::string capture = TempPath("busy.btsnoop");
  const RunOutput run = RunRunner({"reset", "--port", port, "--capture", capture});
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  const std::vector<test::CapturedFrame> frames = ReadCapture(capture);
  ASSERT_EQ(frames.size(), 7U) << run.out;
  EXPECT_EQ(frames.front(), (test::CapturedFrame{true, {0x01, 0x03, 0x0C, 0x00}}));
  EXPECT_EQ(frames.back(),
            (test::CapturedFrame{false, {0x04, 0x0E, 0x04, 0x01, 0x03, 0x0C, 0x00}}));

  // Direction and packet type as Wireshark reads them: 0x01 command, 0x02 ACL, 0x04 event,
  // 0x05 ISO; and an event's code.
  EXPECT_EQ(TsharkLines({"-r", capture, "-T", "fields", "-E", "separator=,", "-e", "frame.p2p_dir",
                         "-e", "hci_h4.type", "-e", "bthci_evt.code"}),
            (std::vector<std::string>{"0,0x01,", "1,0x04,0x13", "1,0x04,0x1a", "1,0x02,", "1,0x05,",
                                      "1,0x04,0x3e", "1,0x04,0x0e"}));
  EXPECT_TRUE(TsharkLines({"-r", capture, "-Y", "_ws.malformed"}).empty())
      << "a packet Wireshark reads as malformed";
}

// A stray 05 in front of the reply reads as the start of an ISO packet 0x0E04 bytes long and
// holds the reply; the end of the wait ends the burst and gives it back.
TEST_F(RunnerOnPty, AReplyHeldByAFalsePacketStartStillCountsWhenTheWaitEnds) {
  const std::string port = StartBoard({"--junk-before", "0x0C03:05"});
  const std::string capture = TempPath("held.btsnoop");
  const RunOutput run =
      RunRunner({"reset", "--port", port, "--timeout", "300ms", "--capture", capture});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_TRUE(Contains(run.out, "< 05\n< 04 0E 04 01 03 0C 00\nReset: 0x00 Success")) << run.out;
  EXPECT_EQ(ReadCapture(capture).size(), 2U);
}

}  // namespace
}  // namespace runner
