// The port is held by one owner under any of its names; a lock left by a run
// that was killed does not keep the port from the next one; the tool lets go of
// the port when a termination signal ends it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <string>

#include "serial/tvacomm.h"
#include "pty_peer.h"
#include "rx_recorder.h"

namespace {

using app::test::PtyPeer;
using app::test::RxRecorder;

// Starting a Qt program on a busy machine can take seconds.
constexpr int kProcessMs = 20000;
constexpr int kArrivalMs = 2000;

std::string OpenOutcome(TVaComm& comm, const QString& name) {
  serial::PortSettings settings;
  settings.port_name = name;
  comm.SetSettings(settings);
  try {
    comm.Open();
  } catch (const rf::CommError& e) {
    return e.what();
  }
  return "(opened)";
}

std::string BusyText(const QString& name) {
  return "Can't open specified device " + name.toStdString() +
         " (Error 16, Device or resource busy)";
}

// Whether the tty refuses further opens. Root may open it all the same; then the
// flag itself is read.
bool HeldExclusively(const QString& device) {
  const int fd =
      ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == EBUSY;
  int exclusive = 0;
  const bool known = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0;
  ::close(fd);
  return known && exclusive != 0;
}

// The lock files that name `device`, in the directories a serial port's lock
// goes to (the first of them that can be written).
QStringList LockFilesFor(const QString& device) {
  const QString suffix = QLatin1Char('_') + QFileInfo(device).fileName();
  const QStringList directories{QStringLiteral("/var/lock"), QStringLiteral("/etc/locks"),
                                QStringLiteral("/var/spool/locks"),
                                QStringLiteral("/var/spool/uucp"), QDir::tempPath()};
  QStringList files;
  for (const QString& directory : directories) {
    for (const QFileInfo& file :
         QDir(directory).entryInfoList({QStringLiteral("LCK..*")}, QDir::Files)) {
      if (file.fileName().endsWith(suffix)) files << file.absoluteFilePath();
    }
  }
  return files;
}

// --- One owner under any name ------------------------------------------------------

struct NamesCase {
  const char* name;
  bool first_by_link;
};

void PrintTo(const NamesCase& c, std::ostream* os) {
  *os << c.name;
}

class PortUnderTwoNames : public ::testing::TestWithParam<NamesCase> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(peer_.Path().isEmpty());
    ASSERT_TRUE(dir_.isValid());
    // As /dev/serial/by-id/... points to /dev/ttyUSB0.
    link_ = dir_.filePath(QStringLiteral("usb-BLE_RF_Bench-if00"));
    ASSERT_TRUE(QFile::link(peer_.Path(), link_));
  }

  PtyPeer peer_;
  QTemporaryDir dir_;
  QString link_;
};

TEST_P(PortUnderTwoNames, SecondOpenIsBusyAndLeavesTheFirstHoldingThePort) {
  const QString first_name = GetParam().first_by_link ? link_ : peer_.Path();
  const QString second_name = GetParam().first_by_link ? peer_.Path() : link_;
  TVaComm first;
  ASSERT_EQ(OpenOutcome(first, first_name), "(opened)");
  {
    TVaComm second;
    EXPECT_EQ(OpenOutcome(second, second_name), BusyText(second_name));
    EXPECT_FALSE(second.Active());
    second.Close();
  }
  EXPECT_TRUE(HeldExclusively(peer_.Path())) << "the failed open took the first one's hold away";

  RxRecorder rx(first);
  peer_.Write("reply");
  ASSERT_TRUE(QTest::qWaitFor([&] { return rx.bytes.size() >= 5; }, kArrivalMs));
  EXPECT_EQ(rx.bytes, QByteArray("reply")) << "replies go to the holder";

  first.Close();
  EXPECT_FALSE(HeldExclusively(peer_.Path()));
  TVaComm third;
  EXPECT_EQ(OpenOutcome(third, second_name), "(opened)") << "closing must release the device";
}

INSTANTIATE_TEST_SUITE_P(Names, PortUnderTwoNames,
                         ::testing::Values(NamesCase{"link_first", true},
                                           NamesCase{"device_first", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A holder in a process of its own ----------------------------------------------

// Starts `program` and waits until it has printed `ready` (empty: until it runs).
void Start(QProcess& process, const QString& program, const QStringList& arguments,
           const QByteArray& ready) {
  process.start(program, arguments);
  ASSERT_TRUE(process.waitForStarted(kProcessMs)) << program.toStdString();
  QByteArray out;
  QElapsedTimer clock;
  clock.start();
  while (!ready.isEmpty() && !out.contains(ready) && clock.elapsed() < kProcessMs) {
    process.waitForReadyRead(100);
    out += process.readAllStandardOutput();
    ASSERT_EQ(process.state(), QProcess::Running)
        << "ended early: " << process.readAllStandardError().toStdString();
  }
  ASSERT_TRUE(ready.isEmpty() || out.contains(ready)) << "never printed " << ready.toStdString();
}

TEST(PortLock, LockOfAKilledRunDoesNotBlockTheNextOpen) {
  PtyPeer peer;
  ASSERT_FALSE(peer.Path().isEmpty());
  ASSERT_TRUE(LockFilesFor(peer.Path()).isEmpty());
  QProcess holder;
  ASSERT_NO_FATAL_FAILURE(Start(holder, QStringLiteral(PORT_HOLDER_PATH), {peer.Path()}, "open"));
  const QStringList locks = LockFilesFor(peer.Path());
  holder.kill();
  ASSERT_TRUE(holder.waitForFinished(kProcessMs));
  if (locks.isEmpty()) GTEST_SKIP() << "no lock directory can be written: no lock to go stale";
  ASSERT_TRUE(QFile::exists(locks.first())) << "premise: a killed run leaves its lock behind";

  TVaComm next;
  EXPECT_EQ(OpenOutcome(next, peer.Path()), "(opened)");
}

class TerminationSignal : public ::testing::TestWithParam<int> {};

TEST_P(TerminationSignal, EndsTheHolderWhichClosesThePortAndRemovesItsLock) {
  PtyPeer peer;
  ASSERT_FALSE(peer.Path().isEmpty());
  QProcess holder;
  ASSERT_NO_FATAL_FAILURE(Start(holder, QStringLiteral(PORT_HOLDER_PATH), {peer.Path()}, "open"));
  const QStringList locks = LockFilesFor(peer.Path());
  EXPECT_TRUE(HeldExclusively(peer.Path()));

  ASSERT_EQ(::kill(static_cast<pid_t>(holder.processId()), GetParam()), 0);
  ASSERT_TRUE(holder.waitForFinished(kProcessMs));
  EXPECT_EQ(holder.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(holder.exitCode(), 0);
  EXPECT_TRUE(holder.readAllStandardOutput().contains("closed"));
  for (const QString& lock : locks) EXPECT_FALSE(QFile::exists(lock)) << lock.toStdString();
  EXPECT_FALSE(HeldExclusively(peer.Path()));
}

// Whether the process has a handler for `signal_number` (its SigCgt mask in /proc).
bool Catches(qint64 pid, int signal_number) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("SigCgt:")) continue;
    bool ok = false;
    const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
    return ok && (mask >> (signal_number - 1) & 1U) != 0;
  }
  return false;
}

TEST_P(TerminationSignal, EndsTheToolAsClosingItsWindowDoes) {
  QProcess tool;
  ASSERT_NO_FATAL_FAILURE(Start(tool, QStringLiteral(TOOL_PATH), {}, {}));
  const qint64 pid = tool.processId();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Catches(pid, GetParam()); }, kProcessMs))
      << "the tool never handled the signal";
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), GetParam()), 0);
  ASSERT_TRUE(tool.waitForFinished(kProcessMs));
  EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(tool.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) {
                           return info.param == SIGTERM ? "sigterm" : "sigint";
                         });

}  // namespace
