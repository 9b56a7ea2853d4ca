// The board check of the port dialog, driven as an operator does: the port's path typed into
// the field, the button clicked with the mouse, against the simulated controller or a port
// nobody answers on, with the check's own timing.
#include "app/board_check.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "app/tvaconfigdialog.h"
#include "app/tvaconfigform.h"
#include "dialog_driver.h"
#include "pty_peer.h"
#include "serial/tvacomm.h"
#include "sim_process.h"
#include "sweep/probe.h"

namespace {

constexpr int kTickMs = 20;
// Opening the port at each speed comes on top of the check's own limit; on a loaded machine
// that and the thread's start take a while, but never a second.
constexpr int kOpensMs = 1000;
// The event loop may stall this long while the check runs and still count as responsive.
constexpr int kResponsiveMs = 250;
// A stopped check ends within one wait of the line, not at the end of all nine speeds.
constexpr int kPromptCloseMs = 500;
constexpr int kRescueMs = 15000;
constexpr int kStartBaud = 9600;

// The limit the label states while checking: "(at most 3.2 s)".
std::optional<double> StatedLimitMs(const QString& text) {
  static const QRegularExpression kAtMost(QStringLiteral("at most ([0-9.]+) s"));
  const QRegularExpressionMatch match = kAtMost.match(text);
  if (!match.hasMatch()) return std::nullopt;
  constexpr double kMsPerSecond = 1000.0;
  return match.captured(1).toDouble() * kMsPerSecond;
}

int CheckLimitMs() {
  return static_cast<int>(sweep::ProbeLimit().count()) + kOpensMs;
}

int ExecuteDriven(TVaConfigDialog& dialog, const std::function<void(QDialog&)>& drive) {
  return app::test::ExecuteDriven(dialog, drive, kRescueMs);
}

using app::test::Button;

// Types `path` over whatever the port field holds, then clicks "Check board".
BoardCheck* TypePortAndCheck(QDialog& d, const QString& path) {
  auto* form = d.findChild<TVaConfigForm*>();
  if (form == nullptr) return nullptr;
  QLineEdit* field = form->PortBox()->lineEdit();
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, path);
  QTest::mouseClick(form->BoardChecker()->Button(), Qt::LeftButton);
  return form->BoardChecker();
}

// The longest time the event loop went without turning while it lives.
class StallMeter {
 public:
  StallMeter() {
    clock_.start();
    QObject::connect(&tick_, &QTimer::timeout,
                     [this] { longest_ = std::max(longest_, clock_.restart()); });
    tick_.start(kTickMs);
  }
  qint64 Longest() const { return longest_; }

 private:
  QTimer tick_;
  QElapsedTimer clock_;
  qint64 longest_ = 0;
};

class BoardCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config_.isValid());
    old_config_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    serial::PortSettings settings = comm_.Settings();
    settings.baudrate = kStartBaud;
    comm_.SetSettings(settings);
  }
  void TearDown() override { qputenv("XDG_CONFIG_HOME", old_config_); }

  QTemporaryDir config_;
  QByteArray old_config_;
  TVaComm comm_;
};

struct Seen {
  bool disabled_while_checking = false;
  QString checking_text;
  QString text;
  QString tooltip;
  QString baud_text;
  qint64 took_ms = -1;
  qint64 longest_stall_ms = -1;
};

// Clicks the check, waits for its answer as the operator would, then clicks OK.
Seen CheckThenOk(TVaConfigDialog& dialog, const QString& path, int* result) {
  Seen seen;
  *result = ExecuteDriven(dialog, [&](QDialog& d) {
    QElapsedTimer clock;
    clock.start();
    BoardCheck* check = TypePortAndCheck(d, path);
    ASSERT_NE(check, nullptr);
    seen.disabled_while_checking = !check->Button()->isEnabled();
    seen.checking_text = check->Result()->text();
    {
      StallMeter stalls;
      EXPECT_TRUE(QTest::qWaitFor([check] { return check->Button()->isEnabled(); }, kRescueMs));
      seen.longest_stall_ms = stalls.Longest();
    }
    seen.took_ms = clock.elapsed();
    seen.text = check->Result()->text();
    seen.tooltip = check->Result()->toolTip();
    seen.baud_text = d.findChild<TVaConfigForm*>()->BaudBox()->currentText();
    QTest::mouseClick(Button(d, QDialogButtonBox::Ok), Qt::LeftButton);
  });
  return seen;
}

struct FoundCase {
  const char* name;
  QStringList sim_options;
  QStringList words;      // each must be in the summary line
  const char* baud_text;  // what the baud list then shows
  int baudrate;           // and what OK keeps
  int user_baudrate;
  wire::Protocol protocol;  // what the dialog hands on after OK
};

void PrintTo(const FoundCase& c, std::ostream* os) {
  *os << c.name;
}

class BoardFound : public BoardCheckTest, public ::testing::WithParamInterface<FoundCase> {};

TEST_P(BoardFound, NamesTheBoardAndSetsTheDialogToItsSpeed) {
  const FoundCase& c = GetParam();
  app::test::SimProcess sim(c.sim_options);
  ASSERT_FALSE(sim.Path().isEmpty());
  TVaConfigDialog dialog(&comm_, nullptr);
  QSignalSpy handed_on(&dialog, &TVaConfigDialog::BoardFound);
  int result = 0;
  const Seen seen = CheckThenOk(dialog, sim.Path(), &result);

  EXPECT_TRUE(seen.disabled_while_checking);
  const std::optional<double> stated = StatedLimitMs(seen.checking_text);
  ASSERT_TRUE(stated) << seen.checking_text.toStdString();
  EXPECT_GE(*stated, static_cast<double>(sweep::ProbeLimit().count()));
  for (const QString& word : c.words) {
    EXPECT_TRUE(seen.text.contains(word))
        << word.toStdString() << " not in " << seen.text.toStdString();
  }
  EXPECT_TRUE(seen.tooltip.startsWith(sim.Path() + QStringLiteral(": ")))
      << seen.tooltip.toStdString();
  EXPECT_LE(seen.took_ms, CheckLimitMs());
  EXPECT_LE(seen.longest_stall_ms, kResponsiveMs);
  EXPECT_EQ(seen.baud_text.toStdString(), c.baud_text);
  EXPECT_EQ(result, rf::kDialogOk);
  EXPECT_EQ(comm_.Settings().port_name.toStdString(), sim.Path().toStdString());
  EXPECT_EQ(comm_.Settings().baudrate, c.baudrate);
  if (c.baudrate == serial::kBaudrateUser) {
    EXPECT_EQ(comm_.Settings().user_baudrate, c.user_baudrate);
  }
  ASSERT_EQ(handed_on.size(), 1);
  EXPECT_EQ(handed_on[0][0].value<wire::Protocol>(), c.protocol);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, BoardFound,
    ::testing::Values(FoundCase{"two_wire_19200",
                                {"--protocol", "2wire", "--baud", "19200"},
                                {"2-wire", "19200", "supportedMaxTxOctets"},
                                "19200",
                                19200,
                                0,
                                wire::Protocol::kTwoWire},
                      FoundCase{"hci_115200",
                                {"--baud", "115200", "--bdaddr", "12:34:56:AB:CD:EF"},
                                {"HCI", "115200", "12:34:56:AB:CD:EF"},
                                "115200",
                                115200,
                                0,
                                wire::Protocol::kHci},
                      // Not in the list: kept as the typed-in rate.
                      FoundCase{"hci_460800_as_user_rate",
                                {"--baud", "460800", "--bdaddr", "0A:0B:0C:0D:0E:0F"},
                                {"HCI", "460800", "0A:0B:0C:0D:0E:0F"},
                                "user",
                                serial::kBaudrateUser,
                                460800,
                                wire::Protocol::kHci},
                      // A slow board: each reply comes late, yet within the check's wait.
                      FoundCase{
                          "hci_late_replies",
                          {"--baud", "57600", "--delay-ms", "150", "--bdaddr", "11:22:33:44:55:66"},
                          {"HCI", "57600", "11:22:33:44:55:66"},
                          "57600",
                          57600,
                          0,
                          wire::Protocol::kHci},
                      FoundCase{"two_wire_late_replies",
                                {"--protocol", "2wire", "--baud", "38400", "--delay-ms", "60"},
                                {"2-wire", "38400", "supportedMaxRxTime"},
                                "38400",
                                38400,
                                0,
                                wire::Protocol::kTwoWire},
                      // Read BD_ADDR never answered: the board is still named, its address unread.
                      FoundCase{"hci_address_unanswered",
                                {"--baud", "115200", "--mute", "0x1009"},
                                {"HCI", "115200", "BD_ADDR not read"},
                                "115200",
                                115200,
                                0,
                                wire::Protocol::kHci}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardCheckTest, SilentPortSaysNothingAnsweredWithinTheLimitAndKeepsTheSpeed) {
  app::test::PtyPeer silent;
  ASSERT_FALSE(silent.Path().isEmpty());
  TVaConfigDialog dialog(&comm_, nullptr);
  QSignalSpy handed_on(&dialog, &TVaConfigDialog::BoardFound);
  int result = 0;
  const Seen seen = CheckThenOk(dialog, silent.Path(), &result);
  EXPECT_EQ(handed_on.size(), 0);

  EXPECT_TRUE(seen.disabled_while_checking);
  EXPECT_TRUE(seen.text.startsWith(QStringLiteral("Nothing answered"))) << seen.text.toStdString();
  for (const int baud : sweep::kProbeSpeeds) {
    EXPECT_TRUE(seen.text.contains(QString::number(baud))) << baud;
  }
  EXPECT_TRUE(seen.tooltip.startsWith(QStringLiteral("nothing answered on ") + silent.Path()))
      << seen.tooltip.toStdString();
  EXPECT_GE(seen.took_ms, sweep::ProbeLimit().count());
  EXPECT_LE(seen.took_ms, CheckLimitMs());
  EXPECT_LE(seen.longest_stall_ms, kResponsiveMs);
  EXPECT_EQ(seen.baud_text.toStdString(), std::to_string(kStartBaud));
  EXPECT_EQ(result, rf::kDialogOk);
  EXPECT_EQ(comm_.Settings().baudrate, kStartBaud);
}

// What the check found belongs to the port it was found on: typed over with another port
// before OK, nothing is handed on.
TEST_F(BoardCheckTest, APortChangedAfterTheCheckHandsNothingOn) {
  app::test::SimProcess sim({"--protocol", "2wire", "--baud", "1000000"});
  app::test::PtyPeer other;
  ASSERT_FALSE(sim.Path().isEmpty());
  ASSERT_FALSE(other.Path().isEmpty());
  TVaConfigDialog dialog(&comm_, nullptr);
  QSignalSpy handed_on(&dialog, &TVaConfigDialog::BoardFound);
  const int result = ExecuteDriven(dialog, [&](QDialog& d) {
    BoardCheck* check = TypePortAndCheck(d, sim.Path());
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([check] { return check->Button()->isEnabled(); }, kRescueMs));
    EXPECT_TRUE(check->Result()->text().contains(QStringLiteral("2-wire")));
    QLineEdit* field = d.findChild<TVaConfigForm*>()->PortBox()->lineEdit();
    field->selectAll();
    QTest::keyClicks(field, other.Path());
    QTest::mouseClick(Button(d, QDialogButtonBox::Ok), Qt::LeftButton);
  });
  EXPECT_EQ(result, rf::kDialogOk);
  EXPECT_EQ(comm_.Settings().port_name, other.Path());
  EXPECT_EQ(handed_on.size(), 0);
}

struct CloseCase {
  const char* name;
  std::function<void(QDialog&)> close;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
  *os << c.name;
}

class CloseMidCheck : public BoardCheckTest, public ::testing::WithParamInterface<CloseCase> {};

// A silent port keeps the check busy for its whole limit; closing must not wait for that.
TEST_P(CloseMidCheck, StopsTheCheckAndReturnsPromptly) {
  app::test::PtyPeer silent;
  ASSERT_FALSE(silent.Path().isEmpty());
  TVaConfigDialog dialog(&comm_, nullptr);
  QElapsedTimer since_close;
  bool checking = false;
  const int result = ExecuteDriven(dialog, [&](QDialog& d) {
    BoardCheck* check = TypePortAndCheck(d, silent.Path());
    ASSERT_NE(check, nullptr);
    QTest::qWait(static_cast<int>(sweep::kProbeHciWait.count()) * 2);
    checking = !check->Button()->isEnabled();
    since_close.start();
    GetParam().close(d);
  });
  const qint64 close_ms = since_close.elapsed();

  EXPECT_TRUE(checking);
  EXPECT_EQ(result, rf::kDialogCancel);
  EXPECT_LE(close_ms, kPromptCloseMs);
  EXPECT_EQ(comm_.Settings().baudrate, kStartBaud);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CloseMidCheck,
    ::testing::Values(CloseCase{"cancel_button",
                                [](QDialog& d) {
                                  QTest::mouseClick(Button(d, QDialogButtonBox::Cancel),
                                                    Qt::LeftButton);
                                }},
                      CloseCase{"escape_key",
                                [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
                      CloseCase{"close_box", [](QDialog& d) { d.close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
