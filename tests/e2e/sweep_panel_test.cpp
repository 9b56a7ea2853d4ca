// The window's channel sweep against the simulated controller, driven as an operator drives
// it: the Sweep button, typed settings, Start and Stop, the plan's file dialog. What the
// board received comes from the simulator's record; what the window shows from its chart,
// its table and its log.
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/log_view.h"
#include "app/sweep_chart.h"
#include "app/sweep_panel.h"
#include "event_loop_wait.h"
#include "operator_fixture.h"
#include "sweep_panel_fixture.h"
#include "sim_process.h"

namespace app::test {
namespace {

constexpr int kPingPeriodMs = 5;
constexpr int kPingLimitMs = 50;
constexpr int kInterval1mUs = 625;
constexpr double kLossPercent = 5;
const QByteArray kTestEnd = QByteArray::fromHex("011F2000");
// A stop costs one LE Test End exchange; waiting out the rest of a 2 s dwell would not fit.
constexpr int kEndingLimitMs = 1000;
constexpr int kH4Command = 0x01;
constexpr int kH4HeaderSize = 4;

// The H4 command frames in what a board received, in order.
std::vector<QByteArray> CommandFrames(const QByteArray& bytes) {
  std::vector<QByteArray> frames;
  qsizetype at = 0;
  while (at + kH4HeaderSize <= bytes.size() && bytes[at] == kH4Command) {
    const int length = static_cast<unsigned char>(bytes[at + kH4HeaderSize - 1]);
    frames.push_back(bytes.mid(at, kH4HeaderSize + length));
    at += kH4HeaderSize + length;
  }
  if (at != bytes.size()) frames.push_back(bytes.mid(at));  // a stray tail shows in the failure
  return frames;
}

// A receiver sweep on low, mid and high: the table's PER is exact against the tester's count,
// the failed channel is marked, and the chart draws the very figures of the table.
struct ExactCase {
  const char* name;
  QStringList device;
  const char* expected;  // as typed
  const char* limit;
  std::array<const char*, 3> per;      // as the table shows it
  std::array<const char*, 3> verdict;  // the table's verdict column
};

class ReceiverSweep : public SweepPanelTest, public ::testing::WithParamInterface<ExactCase> {};

TEST_P(ReceiverSweep, PerIsExactAndTheChartMatchesTheTable) {
  const ExactCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartDevice(c.device));
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  ASSERT_NO_FATAL_FAILURE(OpenPanel());
  TypeInList(Panel().Channels, QStringLiteral("low,mid,high"));
  Type(Panel().Dwell, QStringLiteral("300ms"));
  TypeInList(Panel().Expected, QString::fromUtf8(c.expected));
  Type(Panel().PerLimit, QString::fromUtf8(c.limit));
  const int log_lines = LogLines().size();
  Click(Panel().StartButton);
  ASSERT_TRUE(Panel().Running()) << Panel().Refusal->text().toStdString();
  ASSERT_TRUE(WaitForSweepEnd());
  ASSERT_EQ(Panel().Table->rowCount(), 3);
  const QJsonDocument report = SavedReport();
  const char* channels[] = {"0", "19", "39"};
  const char* mhz[] = {"2402", "2440", "2480"};
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(channels[row]);
    EXPECT_EQ(Cell(row, kChannel), channels[row]);
    EXPECT_EQ(Cell(row, kMhz), mhz[row]);
    if (c.per[row] != nullptr) {
      EXPECT_EQ(Cell(row, kPer), c.per[row]);
    } else {
      // auto: the table's PER is its own received against expected, and the loss is the one
      // the receiver was set to, within one packet and the window's measured uncertainty (a
      // busy host widens it), as the runner's own test allows.
      const double received = Cell(row, kReceived).toDouble();
      const double expected = Cell(row, kExpected).toDouble();
      ASSERT_GT(expected, 0);
      const double per = 100.0 * (expected - received) / expected;
      EXPECT_EQ(Cell(row, kPer), QString::number(per, 'f', 2) + QLatin1Char('%'));
      const QJsonObject channel = report["boards"][0]["channels"][row].toObject();
      EXPECT_EQ(channel["packets_received"].toInt(), static_cast<int>(received));
      EXPECT_EQ(channel["packets_expected"].toInt(), static_cast<int>(expected));
      const QJsonObject segment = channel["segments"][0].toObject();
      const int width = segment["window_max_us"].toInt() - segment["window_min_us"].toInt();
      const int unsure = (width + kInterval1mUs - 1) / kInterval1mUs;
      const int loss = static_cast<int>(std::lround(expected * kLossPercent / 100.0));
      const int lost = static_cast<int>(expected - received);
      EXPECT_LE(std::abs(lost - loss), 1 + unsure) << lost << " of " << expected << " lost";
    }
    EXPECT_EQ(Cell(row, kVerdict), QString::fromUtf8(c.verdict[row]));
  }
  ASSERT_NO_FATAL_FAILURE(ExpectBarsEqualTable());
  // The board got each channel's start (LE 1M, standard modulation), and the last word was
  // LE Test End.
  const QByteArray recorded = Recorded();
  for (const char* ch : {"00", "13", "27"}) {
    EXPECT_TRUE(recorded.contains(QByteArray::fromHex(QByteArray("01332003") + ch + "0100")))
        << Hex(recorded);
  }
  EXPECT_TRUE(recorded.endsWith(kTestEnd)) << Hex(recorded);
  // Every frame the sweep sent is in the window's hex log, as a button's is, and every reply
  // (the window groups what comes within its burst window on one line).
  const QStringList lines = LogLines().mid(log_lines);
  EXPECT_TRUE(lines.contains(QStringLiteral("send LE Receiver Test v2 cmd->01 33 20 03 27 01 00 ")))
      << lines.join('\n').toStdString();
  EXPECT_EQ(lines.filter(QStringLiteral("send LE Test End cmd->01 1F 20 00 ")).size(), 6);
  EXPECT_EQ(lines.join(' ').count(QStringLiteral("04 0E 04 01 33 20 00")), 3)
      << lines.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Window, ReceiverSweep,
    ::testing::Values(
        ExactCase{"fixed_count",
                  {"--packets-per-channel", "0:1500,19:1490,39:1000"},
                  "1500",
                  "30.8",
                  {"0.00%", "0.67%", "33.33%"},
                  {"\u2713 passed", "\u2713 passed", "\u2717 per-failed"}},
        ExactCase{"free_running_tester",
                  {"--rx-interval-us", "625", "--rx-loss", "5"},
                  "auto",
                  "10",
                  {nullptr, nullptr, nullptr},
                  {"\u2713 passed", "\u2713 passed", "\u2713 passed"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A step the board refuses and one it never answers: each channel says why.
struct ReasonCase {
  const char* name;
  QStringList device;
  const char* verdict;
  const char* reason_part;
};

class StepReasons : public SweepPanelTest, public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(StepReasons, EachChannelShowsWhy) {
  const ReasonCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartDevice(c.device));
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  ASSERT_NO_FATAL_FAILURE(OpenPanel());
  TypeInList(Panel().Channels, QStringLiteral("5,30"));
  Type(Panel().Dwell, QStringLiteral("200ms"));
  TypeInList(Panel().Expected, QStringLiteral("100"));
  Click(Panel().StartButton);
  ASSERT_TRUE(WaitForSweepEnd());
  ASSERT_EQ(Panel().Table->rowCount(), 2);
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Cell(row, kVerdict), QString::fromUtf8(c.verdict));
    EXPECT_TRUE(Cell(row, kReason).contains(QString::fromUtf8(c.reason_part)))
        << Cell(row, kReason).toStdString();
    EXPECT_TRUE(Panel().Chart->Bars()[row].failed);
  }
  // The window's own status line may name the refusal; no error box is expected.
  TakeErrors();
}

INSTANTIATE_TEST_SUITE_P(
    Window, StepReasons,
    ::testing::Values(ReasonCase{"rejected", {"--reject", "0x2033:0x0C"}, "\u2717 rejected",
                                 "Command Disallowed"},
                      ReasonCase{"unanswered", {"--mute", "0x2033"}, "\u2717 no-reply",
                                 "no reply"}),
    [](const auto& info) { return std::string(info.param.name); });

// Settings out of range are refused with the range, and nothing reaches the board.
TEST_F(SweepPanelTest, InvalidSettingsAreRefusedBeforeAnythingIsSent) {
  ASSERT_NO_FATAL_FAILURE(StartDevice({}));
  ASSERT_NO_FATAL_FAILURE(LetStartUpProbeTickPass());
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  ASSERT_NO_FATAL_FAILURE(OpenPanel());
  struct Refused {
    std::function<void(SweepPanel&)> set;
    const char* names;
  };
  const Refused cases[] = {
      {[](SweepPanel& p) { TypeInList(p.Channels, QStringLiteral("0,40")); }, "39"},
      {[](SweepPanel& p) { Type(p.Dwell, QStringLiteral("1")); }, "ms"},
      {[](SweepPanel& p) { Type(p.Length, QStringLiteral("300")); }, "255"},
      {[](SweepPanel& p) { Type(p.PerLimit, QStringLiteral("120")); }, "100"},
      {[](SweepPanel& p) { Choose(p.Version, QStringLiteral("4")); }, "3"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.names);
    // Back to settings that run, then the one wrong value.
    TypeInList(Panel().Channels, QStringLiteral("low"));
    Type(Panel().Dwell, QStringLiteral("1s"));
    Type(Panel().Length, QStringLiteral("37"));
    Type(Panel().PerLimit, QStringLiteral("30.8"));
    Choose(Panel().Version, QStringLiteral("2"));
    c.set(Panel());
    Click(Panel().StartButton);
    EXPECT_FALSE(Panel().Running());
    EXPECT_TRUE(Panel().Refusal->isVisible());
    EXPECT_TRUE(Panel().Refusal->text().contains(QString::fromUtf8(c.names)))
        << Panel().Refusal->text().toStdString();
  }
  RunFor(200);
  EXPECT_EQ(Recorded(), QByteArray()) << Hex(Recorded());
}

// Stop in the middle of a channel's dwell: LE Test End goes to the board at once and is the
// last thing it hears; what was measured stays, the rest is not run. Meanwhile the window
// answers within 50 ms through a tester that never pauses.
TEST_F(SweepPanelTest, StopMidSweepEndsTheTestOnTheBoard) {
  ASSERT_NO_FATAL_FAILURE(StartDevice({"--rx-interval-us", "625", "--stream-bps", "2000"}));
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  ASSERT_NO_FATAL_FAILURE(OpenPanel());
  TypeInList(Panel().Channels, QStringLiteral("0-39"));
  Type(Panel().Dwell, QStringLiteral("400ms"));
  Click(Panel().StartButton);
  ASSERT_TRUE(Panel().Running());
  QElapsedTimer ping;
  qint64 worst = 0;
  QTimer pinger;
  pinger.setTimerType(Qt::PreciseTimer);
  QObject::connect(&pinger, &QTimer::timeout, [&] {
    worst = std::max(worst, ping.restart() - kPingPeriodMs);
  });
  ping.start();
  pinger.start(kPingPeriodMs);
  // Two channels done, the third in its dwell.
  ASSERT_TRUE(RunUntil([this] { return Cell(1, kVerdict).contains(QStringLiteral("passed")); },
                       kSweepDoneMs));
  RunFor(200);
  pinger.stop();
  EXPECT_LT(worst, kPingLimitMs);
  QElapsedTimer stopping;
  stopping.start();
  Click(Panel().StopButton);
  ASSERT_TRUE(WaitForSweepEnd());
  EXPECT_LT(stopping.elapsed(), 1000);
  RunFor(300);
  const QByteArray recorded = Recorded();
  EXPECT_TRUE(recorded.endsWith(kTestEnd)) << Hex(recorded.right(24));
  ASSERT_EQ(Panel().Table->rowCount(), 40);
  EXPECT_TRUE(Cell(0, kVerdict).contains(QStringLiteral("passed")));
  EXPECT_TRUE(Cell(1, kVerdict).contains(QStringLiteral("passed")));
  EXPECT_EQ(Cell(39, kVerdict), QStringLiteral("- not-run"));
  EXPECT_TRUE(Panel().Progress->text().contains(QStringLiteral("incomplete")));
  TakeErrors();
}

// The board vanishes in a dwell: what was measured is kept, the rest reads "port lost".
TEST_F(SweepPanelTest, BoardVanishingMidDwellKeepsWhatWasMeasured) {
  // Read BD_ADDR, then per channel: clear, start, end: the second channel's start is the 6th.
  ASSERT_NO_FATAL_FAILURE(StartDevice({"--packets", "50", "--vanish-after-commands", "6"}));
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  ASSERT_NO_FATAL_FAILURE(OpenPanel());
  TypeInList(Panel().Channels, QStringLiteral("low,mid,high"));
  Type(Panel().Dwell, QStringLiteral("500ms"));
  TypeInList(Panel().Expected, QStringLiteral("50"));
  Click(Panel().StartButton);
  ASSERT_TRUE(WaitForSweepEnd());
  EXPECT_EQ(Cell(0, kVerdict), QStringLiteral("\u2713 passed"));
  EXPECT_EQ(Cell(0, kReceived), QStringLiteral("50"));
  for (int row = 1; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(Cell(row, kReason).contains(QStringLiteral("port lost")))
        << Cell(row, kReason).toStdString();
  }
  EXPECT_FALSE(TakeErrors().isEmpty());  // the window says the port went, as it always has
}

// The three ways a sweep is ended from outside its Stop button: the main window's port button,
// closing the main window, closing the sweep's own window. Each ends the test on the board
// before anything else, at once (not after the dwell), keeps what was measured and marks the
// rest as not run with the reason.
struct EndingCase {
  const char* name;
  std::function<void(TForm2&)> end;
  bool port_stays_open;
  QStringList device = {"--packets", "50"};
  int limit_ms = kEndingLimitMs;
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class EndedFromOutside : public SweepPanelTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndedFromOutside, TestEndsOnTheBoardAndMeasuredChannelsStay) {
  const EndingCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartDevice(c.device));
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  ASSERT_NO_FATAL_FAILURE(OpenPanel());
  ASSERT_NO_FATAL_FAILURE(StartUntilThirdDwell(QStringLiteral("2s")));
  QElapsedTimer ending;
  ending.start();
  c.end(*form_);
  const qint64 took = ending.elapsed();
  // The sweep is over by the time the action returns: nothing runs on after the window went.
  EXPECT_FALSE(Panel().Running());
  EXPECT_LT(took, c.limit_ms);
  EXPECT_EQ(form_->VaComm1->Active(), c.port_stays_open);
  RunFor(kIntoDwellMs);
  const QByteArray recorded = Recorded();
  // The third channel's start reached the board, and LE Test End came after it, last.
  EXPECT_TRUE(recorded.contains(QByteArray::fromHex("01332003020100"))) << Hex(recorded);
  EXPECT_TRUE(recorded.endsWith(kTestEnd)) << Hex(recorded.right(24));
  ASSERT_EQ(Panel().Table->rowCount(), 6);
  const auto& bars = Panel().Chart->Bars();
  ASSERT_EQ(bars.size(), 6u);
  for (int row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    if (row < 2) {
      EXPECT_EQ(Cell(row, kVerdict), QStringLiteral("\u2713 passed"));
      EXPECT_EQ(Cell(row, kReceived), QStringLiteral("50"));
      EXPECT_EQ(Cell(row, kPer), QStringLiteral("0.00%"));
      EXPECT_EQ(bars[row].value, 0.0);
      EXPECT_FALSE(bars[row].not_run);
    } else {
      EXPECT_EQ(Cell(row, kVerdict), QStringLiteral("- not-run"));
      // The window's ending is the operator's stop, as the Stop button's is.
      EXPECT_TRUE(Cell(row, kReason).startsWith(QStringLiteral("stopped")))
          << Cell(row, kReason).toStdString();
      EXPECT_TRUE(bars[row].not_run);
    }
  }
  EXPECT_TRUE(Panel().Progress->text().contains(QStringLiteral("incomplete")))
      << Panel().Progress->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Window, EndedFromOutside,
    ::testing::Values(EndingCase{"port_button", [](TForm2& f) { Click(f.Button2); }, false},
                      EndingCase{"main_window", [](TForm2& f) { f.close(); }, true},
                      EndingCase{"sweep_window", [](TForm2& f) { f.SweepWindow->close(); },
                                 true},
                      // The board's reply to the stop's LE Test End (its 10th command) comes
                      // late: the port closes after two reply timeouts and the slack at most.
                      EndingCase{"port_button_reply_late", [](TForm2& f) { Click(f.Button2); },
                                 false, {"--packets", "50", "--late-nth", "10:20000"}, 6000},
                      EndingCase{"main_window_reply_late", [](TForm2& f) { f.close(); }, true,
                                 {"--packets", "50", "--late-nth", "10:20000"}, 6000}),
    [](const auto& info) { return std::string(info.param.name); });

// The program's end destroys the main window with the sweep in a dwell: LE Test End still goes
// out, and a board that owes its reply holds the exit no longer than the window allows.
struct ExitCase {
  const char* name;
  QStringList device;
  int limit_ms;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class ProgramExit : public SweepPanelTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ProgramExit, EndsTheTestOnTheBoardWithinItsBound) {
  const ExitCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartDevice(c.device));
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  ASSERT_NO_FATAL_FAILURE(OpenPanel());
  ASSERT_NO_FATAL_FAILURE(StartUntilThirdDwell(QStringLiteral("2s")));
  QElapsedTimer ending;
  ending.start();
  form_.reset();
  const qint64 took = ending.elapsed();
  EXPECT_LT(took, c.limit_ms);
  RunFor(kIntoDwellMs);
  const QByteArray recorded = Recorded();
  EXPECT_TRUE(recorded.contains(QByteArray::fromHex("01332003020100"))) << Hex(recorded);
  EXPECT_TRUE(recorded.endsWith(kTestEnd)) << Hex(recorded.right(24));
}

// Read BD_ADDR is the board's first command, then per channel: clear, start, end; the stop's
// LE Test End on the third channel is the 10th.
INSTANTIATE_TEST_SUITE_P(
    Window, ProgramExit,
    ::testing::Values(ExitCase{"board_answers", {"--packets", "50"}, kEndingLimitMs},
                      // Two reply timeouts and the slack the window gives a stop, and a margin.
                      ExitCase{"stop_reply_late", {"--packets", "50", "--late-nth", "10:20000"},
                               6000}),
    [](const auto& info) { return std::string(info.param.name); });

// Two boards: the second port field names a transmitter. On each channel the transmitter gets
// its test and LE Test End (it stops before the receiver's count is read), and the receiver's
// PER is exact against the count typed.
TEST_F(SweepPanelTest, SecondBoardTransmitsOnEachChannel) {
  QTemporaryDir dir;
  const QString tx_record = dir.filePath(QStringLiteral("tx.bin"));
  SimProcess transmitter({"--transmitter", "--record", tx_record});
  ASSERT_FALSE(transmitter.Path().isEmpty());
  ASSERT_NO_FATAL_FAILURE(StartDevice({"--packets-per-channel", "0:1500,19:1490,39:1000"}));
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  ASSERT_NO_FATAL_FAILURE(OpenPanel());
  TypeInList(Panel().Channels, QStringLiteral("low,mid,high"));
  Type(Panel().Dwell, QStringLiteral("300ms"));
  TypeInList(Panel().Expected, QStringLiteral("1500"));
  Type(Panel().TxPort, transmitter.Path());
  Click(Panel().StartButton);
  ASSERT_TRUE(Panel().Running()) << Panel().Refusal->text().toStdString();
  ASSERT_TRUE(WaitForSweepEnd());
  ASSERT_EQ(Panel().Table->rowCount(), 3);
  const char* per[] = {"0.00%", "0.67%", "33.33%"};
  const char* verdict[] = {"\u2713 passed", "\u2713 passed", "\u2717 per-failed"};
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Cell(row, kPer), per[row]);
    EXPECT_EQ(Cell(row, kVerdict), QString::fromUtf8(verdict[row]));
  }
  ASSERT_NO_FATAL_FAILURE(ExpectBarsEqualTable());

  QFile record(tx_record);
  ASSERT_TRUE(record.open(QIODevice::ReadOnly));
  const std::vector<QByteArray> frames = CommandFrames(record.readAll());
  std::string all;
  for (const QByteArray& f : frames) all += Hex(f) + " | ";
  // LE Transmitter Test v2 (0x2034) on each channel in turn, each followed by LE Test End.
  const QByteArray tx_start = QByteArray::fromHex("01342004");
  std::vector<int> started;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (!frames[i].startsWith(tx_start)) continue;
    started.push_back(static_cast<unsigned char>(frames[i][kH4HeaderSize]));
    ASSERT_LT(i + 1, frames.size()) << all;
    EXPECT_EQ(frames[i + 1], kTestEnd) << all;
  }
  EXPECT_EQ(started, (std::vector<int>{0, 19, 39})) << all;
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back(), kTestEnd) << all;
  // The receiving board never got a transmitter test.
  for (const QByteArray& f : CommandFrames(Recorded())) EXPECT_FALSE(f.startsWith(tx_start));
}

// Time the window's thread sat runnable without a processor, from the scheduler's record.
double RunQueueMs() {
  std::ifstream stat("/proc/thread-self/schedstat");
  long long on_cpu_ns = 0;
  long long waiting_ns = 0;
  stat >> on_cpu_ns >> waiting_ns;
  return static_cast<double>(waiting_ns) / 1e6;
}

std::string LoadAverage() {
  std::ifstream load("/proc/loadavg");
  std::string one, five, fifteen;
  load >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// Forty channels with a short dwell against a tester that never pauses and a board that chats:
// the event loop answers within 50 ms over the whole sweep. A late answer is split into the
// time the window's thread waited for a processor (the machine) and the rest (the window).
TEST_F(SweepPanelTest, WindowAnswersThroughAFortyChannelSweep) {
  ASSERT_NO_FATAL_FAILURE(StartDevice({"--rx-interval-us", "625", "--stream-bps", "2000"}));
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  ASSERT_NO_FATAL_FAILURE(OpenPanel());
  TypeInList(Panel().Channels, QStringLiteral("0-39"));
  Type(Panel().Dwell, QStringLiteral("50ms"));
  TypeInList(Panel().Expected, QStringLiteral("auto"));
  struct Gap {
    double ms = 0;
    double run_queue_ms = 0;
  };
  Gap worst;
  int pings = 0;
  QElapsedTimer clock;
  double last_ms = 0;
  double last_queue_ms = RunQueueMs();
  QTimer pinger;
  pinger.setTimerType(Qt::PreciseTimer);
  QObject::connect(&pinger, &QTimer::timeout, [&] {
    const double now_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const double queue_ms = RunQueueMs();
    const Gap gap{now_ms - last_ms - kPingPeriodMs, queue_ms - last_queue_ms};
    if (gap.ms > worst.ms) worst = gap;
    last_ms = now_ms;
    last_queue_ms = queue_ms;
    ++pings;
  });
  const std::string load_before = LoadAverage();
  clock.start();
  pinger.start(kPingPeriodMs);
  Click(Panel().StartButton);
  ASSERT_TRUE(Panel().Running()) << Panel().Refusal->text().toStdString();
  ASSERT_TRUE(WaitForSweepEnd());
  pinger.stop();
  const double sweep_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  std::ostringstream figures;
  figures << "40-channel sweep " << sweep_ms << " ms, " << pings << " pings, slowest ping "
          << worst.ms << " ms late (" << worst.run_queue_ms
          << " ms of it waiting for a processor, " << worst.ms - worst.run_queue_ms
          << " ms the window's own), load " << load_before << " before, " << LoadAverage()
          << " after";
  std::cout << figures.str() << std::endl;
  RecordProperty("slowest_ping_ms", std::to_string(worst.ms));
  EXPECT_LT(worst.ms, kPingLimitMs) << figures.str();
  ASSERT_EQ(Panel().Table->rowCount(), 40);
  for (int row = 0; row < 40; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Cell(row, kVerdict), QStringLiteral("\u2713 passed")) << Cell(row, kReason).toStdString();
  }
}

// Times, paths and the programs' own words differ between two runs of one plan; every other
// field must be the same.
void CompareJson(const QJsonValue& a, const QJsonValue& b, const QString& where) {
  static const QStringList kIgnored = {
      "started", "finished", "at_ms", "took_ms", "at", "took", "plan_file", "command_line",
      "arguments", "command_line_text", "port", "tool", "tool_version", "host", "window_us", "window_min_us",
      "window_max_us", "expected_basis", "sent_at_us", "answered_at_us", "received"};
  ASSERT_EQ(a.type(), b.type()) << where.toStdString();
  if (a.isObject()) {
    const QJsonObject x = a.toObject();
    const QJsonObject y = b.toObject();
    EXPECT_EQ(x.keys(), y.keys()) << where.toStdString();
    for (const QString& key : x.keys()) {
      if (kIgnored.contains(key)) continue;
      CompareJson(x.value(key), y.value(key), where + '.' + key);
    }
  } else if (a.isArray()) {
    const QJsonArray x = a.toArray();
    const QJsonArray y = b.toArray();
    ASSERT_EQ(x.size(), y.size()) << where.toStdString();
    for (qsizetype i = 0; i < x.size(); ++i) {
      CompareJson(x[i], y[i], where + '[' + QString::number(i) + ']');
    }
  } else {
    EXPECT_EQ(a, b) << where.toStdString();
  }
}

TEST_F(SweepPanelTest, PlanFromTheWindowWritesTheRunnersReport) {
  QTemporaryDir dir;
  const QString plan_path = dir.filePath(QStringLiteral("plan.json"));
  QFile plan(plan_path);
  ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
  plan.write(R"({"name": "two steps", "steps": [
    {"name": "rx 1M", "direction": "rx", "phy": "1m", "hci-version": 2, "channels": "low,high",
     "dwell": "200ms", "expected": 1500, "per-limit": 1},
    {"name": "rx 2M", "direction": "rx", "phy": "2m", "hci-version": 3, "channels": [19],
     "dwell": "200ms", "expected": 1500, "per-limit": 30.8}]})");
  plan.close();
  const QStringList device = {"--packets-per-channel", "0:1500,19:1400,39:1480"};

  // The runner, on a board of its own.
  SimProcess runner_board(device);
  ASSERT_FALSE(runner_board.Path().isEmpty());
  const QString runner_json = dir.filePath(QStringLiteral("runner.json"));
  QProcess runner;
  runner.start(QStringLiteral(RUNNER_PATH),
               {"plan", plan_path, "--port", runner_board.Path(), "--report", runner_json, "-q"});
  ASSERT_TRUE(runner.waitForFinished(kSweepDoneMs));

  ASSERT_NO_FATAL_FAILURE(StartDevice(device));
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  ASSERT_NO_FATAL_FAILURE(OpenPanel());
  // The file dialog's own widgets do not take typed paths offscreen; the panel is given the
  // file the dialog would return.
  Panel().RunPlanFile(plan_path);
  ASSERT_TRUE(Panel().Running()) << Panel().Refusal->text().toStdString();
  ASSERT_TRUE(WaitForSweepEnd());
  const QString window_json = dir.filePath(QStringLiteral("window.json"));
  ASSERT_TRUE(Panel().ReportButton->isEnabled());
  ASSERT_EQ(Panel().SaveReportTo(window_json), QString());

  QFile a(runner_json);
  QFile b(window_json);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  const QJsonDocument from_runner = QJsonDocument::fromJson(a.readAll());
  const QJsonDocument from_window = QJsonDocument::fromJson(b.readAll());
  ASSERT_TRUE(from_runner.isObject());
  ASSERT_TRUE(from_window.isObject());
  EXPECT_EQ(from_window["exit_code"].toInt(), 1);  // channel 39 lost 1.33% against 1%
  CompareJson(from_runner.object(), from_window.object(), QStringLiteral("report"));
  TakeErrors();
}

}  // namespace
}  // namespace app::test
