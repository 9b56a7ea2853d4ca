// The session log against a crash: the real window, its log file chosen in an
// earlier run, a controller that answers late and streams events besides, an
// operator pressing buttons without pause, and the program killed with
// SIGKILL in the middle. Every line the window showed must be in the file.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include "sim_process.h"

namespace {

using app::test::SimProcess;

constexpr int kStartMs = 20000;
constexpr int kShownLinesBeforeKill = 60;

// "2026-12-16 19:30:01.123  Recv:04 0E ..." with any zone mark after the time.
const QRegularExpression kStamped(
    QStringLiteral("^\\d{4}-\\d\\d-\\d\\d[ T]\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\S*  (.*)$"));

struct KillCase {
  const char* name;
  QStringList sim_options;
};

void PrintTo(const KillCase& c, std::ostream* os) {
  *os << c.name;
}

class SessionLogKilled : public ::testing::TestWithParam<KillCase> {};

TEST_P(SessionLogKilled, KeepsEveryLineTheWindowShowed) {
  SimProcess sim(GetParam().sim_options);
  ASSERT_FALSE(sim.Path().isEmpty());
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString log_path = home.filePath(QStringLiteral("logs/bench.log"));
  {
    // As an earlier run left it: the operator chose this file.
    QSettings remembered(home.filePath(QStringLiteral("config/ble-rf-test/ble-rf-test.conf")),
                         QSettings::IniFormat);
    remembered.setValue(QStringLiteral("session_log/path"), log_path);
  }

  QProcess window;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  window.setProcessEnvironment(environment);
  window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  window.start(QStringLiteral(LOGGING_WINDOW_PATH), {sim.Path()});
  ASSERT_TRUE(window.waitForStarted(kStartMs));

  QByteArray shown;
  QElapsedTimer clock;
  clock.start();
  while (shown.count('\n') < kShownLinesBeforeKill && clock.elapsed() < kStartMs) {
    ASSERT_EQ(window.state(), QProcess::Running) << "ended early";
    window.waitForReadyRead(100);
    shown += window.readAllStandardOutput();
  }
  ASSERT_GE(shown.count('\n'), kShownLinesBeforeKill) << "the window showed too few lines";
  window.kill();  // SIGKILL: no handler, no flush, no destructor runs
  ASSERT_TRUE(window.waitForFinished(kStartMs));
  ASSERT_EQ(window.exitStatus(), QProcess::CrashExit);
  shown += window.readAllStandardOutput();

  QStringList shown_lines = QString::fromUtf8(shown).split(QLatin1Char('\n'));
  shown_lines.removeLast();  // after the last line break: a line cut by the kill, if any

  QFile file(log_path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << log_path.toStdString();
  const QByteArray written = file.readAll();
  QStringList file_lines = QString::fromUtf8(written).split(QLatin1Char('\n'));
  file_lines.removeLast();  // a line being written when the kill came may be cut

  ASSERT_GE(file_lines.size(), shown_lines.size()) << "lines shown but lost with the process";
  for (qsizetype i = 0; i < shown_lines.size(); ++i) {
    const auto match = kStamped.match(file_lines[i]);
    ASSERT_TRUE(match.hasMatch()) << "line " << i << ": " << file_lines[i].toStdString();
    ASSERT_EQ(match.captured(1), shown_lines[i]) << "line " << i;
  }
  EXPECT_TRUE(shown_lines.join(QLatin1Char('\n')).contains(QStringLiteral("Recv:")))
      << "premise: replies came back and were logged";
}

INSTANTIATE_TEST_SUITE_P(
    Controllers, SessionLogKilled,
    ::testing::Values(KillCase{"late_replies_and_a_stream",
                               {QStringLiteral("--delay-ms"), QStringLiteral("7"),
                                QStringLiteral("--stream-bps"), QStringLiteral("3000")}},
                      KillCase{"prompt_replies", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
