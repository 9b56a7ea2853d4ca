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

#include "app/log_view.h"
#include "app/sweep_chart.h"
#include "app/sweep_panel.h"
#include "event_loop_wait.h"
#include "operator_fixture.h"
#include "sim_process.h"

namespace app::test {
namespace {

constexpr int kSweepDoneMs = 30000;
constexpr int kPingPeriodMs = 5;
constexpr int kPingLimitMs = 50;
constexpr int kInterval1mUs = 625;
constexpr double kLossPercent = 5;
const QByteArray kTestEnd = QByteArray::fromHex("011F2000");

enum Column { kChannel, kMhz, kReceived, kExpected, kPer, kVerdict, kReason };

class SweepPanelTest : public OperatorTest {
 protected:
  SweepPanel& Panel() { return *form_->SweepWindow; }

  void OpenPanel() {
    Click(form_->SweepButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Panel()));
  }

  static void Type(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
  }
  static void TypeInList(QComboBox* box, const QString& text) {
    Type(box->lineEdit(), text);
  }

  bool WaitForSweepEnd() {
    return RunUntil([this] { return !Panel().Running(); }, kSweepDoneMs);
  }

  QString Cell(int row, int column) const {
    const QTableWidgetItem* item = form_->SweepWindow->Table->item(row, column);
    return item ? item->text() : QString();
  }

  // The chart's bar of each row equals the table's PER (both from the same result).
  void ExpectBarsEqualTable() {
    const auto& bars = Panel().Chart->Bars();
    ASSERT_EQ(static_cast<int>(bars.size()), Panel().Table->rowCount());
    for (int row = 0; row < Panel().Table->rowCount(); ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(QString::number(bars[row].channel), Cell(row, kChannel));
      ASSERT_TRUE(bars[row].value.has_value());
      const QString per = Cell(row, kPer);
      if (per == QLatin1String("-")) {
        EXPECT_EQ(*bars[row].value, 0.0);
      } else {
        EXPECT_EQ(QString::number(*bars[row].value, 'f', 2) + QLatin1Char('%'), per);
      }
      EXPECT_EQ(bars[row].failed, Cell(row, kVerdict).startsWith(QStringLiteral("\u2717")));
    }
  }
};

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
  QTemporaryDir dir;
  const QString json_path = dir.filePath(QStringLiteral("sweep.json"));
  ASSERT_EQ(Panel().SaveReportTo(json_path), QString());
  QFile json_file(json_path);
  ASSERT_TRUE(json_file.open(QIODevice::ReadOnly));
  const QJsonDocument report = QJsonDocument::fromJson(json_file.readAll());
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
