// The modal dialog: how each way of closing it ends, and that only OK writes back.
#include "app/tvaconfigdialog.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/tvaconfigform.h"
#include "dialog_driver.h"
#include "dialog_probe.h"
#include "pty_peer.h"
#include "serial/tvacomm.h"

namespace {

// Ends a dialog that a broken test never closed, so that the run cannot hang.
constexpr int kRescueMs = 5000;

struct SeenDialog {
  QString title;
  bool fixed_size = false;
  bool ok_is_default = false;
};

int ExecuteDriven(TVaConfigDialog& dialog, const std::function<void(QDialog&)>& drive) {
  return app::test::ExecuteDriven(dialog, drive, kRescueMs);
}

using app::test::Button;

// Where keys typed by the operator go: the focused field, else the dialog.
QWidget* KeyTarget(QDialog& d) {
  QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && d.isAncestorOf(focus) ? focus : &d;
}

struct CloseCase {
  const char* name;
  std::function<void(QDialog&)> close;
  int result;
};

class DialogClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(DialogClose, ReturnsItsResultAndOnlyOkWritesBack) {
  TVaComm comm;
  serial::PortSettings before;
  before.port_name = QStringLiteral("/dev/pts/ble-rf-typed");
  comm.SetSettings(before);
  TVaConfigDialog dialog(&comm, nullptr);

  SeenDialog seen;
  const int result = ExecuteDriven(dialog, [&](QDialog& d) {
    seen.title = d.windowTitle();
    seen.fixed_size = d.minimumSize() == d.maximumSize();
    seen.ok_is_default = Button(d, QDialogButtonBox::Ok)->isDefault();
    auto* form = d.findChild<TVaConfigForm*>();
    ASSERT_NE(form, nullptr);
    app::test::ClickChoice(form->ParityGroup(), QStringLiteral("Odd"));
    GetParam().close(d);
  });

  EXPECT_EQ(result, GetParam().result);
  EXPECT_EQ(seen.title, QStringLiteral("COM port configuration"));
  EXPECT_TRUE(seen.fixed_size);
  EXPECT_TRUE(seen.ok_is_default);
  serial::PortSettings expected = before;
  if (result == rf::kDialogOk) expected.parity = serial::Parity::kOdd;
  EXPECT_TRUE(comm.Settings() == expected)
      << "parity now " << static_cast<int>(comm.Settings().parity) << ", port '"
      << comm.Settings().port_name.toStdString() << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DialogClose,
    ::testing::Values(
        CloseCase{"ok_button", [](QDialog& d) { Button(d, QDialogButtonBox::Ok)->click(); },
                  rf::kDialogOk},
        CloseCase{"enter_key", [](QDialog& d) { QTest::keyClick(KeyTarget(d), Qt::Key_Return); },
                  rf::kDialogOk},
        CloseCase{"cancel_button", [](QDialog& d) { Button(d, QDialogButtonBox::Cancel)->click(); },
                  rf::kDialogCancel},
        CloseCase{"escape_key", [](QDialog& d) { QTest::keyClick(KeyTarget(d), Qt::Key_Escape); },
                  rf::kDialogCancel},
        CloseCase{"close_box", [](QDialog& d) { d.close(); }, rf::kDialogCancel}),
    [](const auto& info) { return std::string(info.param.name); });

// --- An empty port name --------------------------------------------------------

// The text of the message box that comes up over the dialog, closed with Enter.
struct WarningCatcher {
  WarningCatcher() {
    QObject::connect(&poll, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      texts << box->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    poll.start(app::test::kDialogPollMs);
  }
  QTimer poll;
  QStringList texts;
};

struct EmptyCase {
  const char* name;
  const char* typed;  // what the operator leaves in the field
  std::function<void(QDialog&)> confirm;
};

class EmptyPortName : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(EmptyPortName, SaysSoAndKeepsTheDialogOpenUntilAPortIsGiven) {
  TVaComm comm;
  serial::PortSettings before;
  before.port_name = QStringLiteral("/dev/pts/ble-rf-typed");
  comm.SetSettings(before);
  TVaConfigDialog dialog(&comm, nullptr);
  WarningCatcher warnings;
  bool still_open = false;

  const int result = ExecuteDriven(dialog, [&](QDialog& d) {
    auto* form = d.findChild<TVaConfigForm*>();
    ASSERT_NE(form, nullptr);
    QLineEdit* field = form->PortBox()->lineEdit();
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QString::fromLatin1(GetParam().typed));
    GetParam().confirm(d);  // the warning comes and goes inside this
    still_open = d.isVisible();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("/dev/ttyACM7"));
    GetParam().confirm(d);
  });

  EXPECT_TRUE(still_open);
  ASSERT_EQ(warnings.texts.size(), 1);
  EXPECT_TRUE(warnings.texts[0].contains(QStringLiteral("No port chosen")))
      << warnings.texts[0].toStdString();
  EXPECT_EQ(result, rf::kDialogOk);
  EXPECT_EQ(comm.Settings().port_name, QStringLiteral("/dev/ttyACM7"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EmptyPortName,
    ::testing::Values(EmptyCase{"ok_button", "",
                                [](QDialog& d) {
                                  QTest::mouseClick(Button(d, QDialogButtonBox::Ok),
                                                    Qt::LeftButton);
                                }},
                      EmptyCase{"enter_key_after_blanks", "   ",
                                [](QDialog& d) { QTest::keyClick(KeyTarget(d), Qt::Key_Return); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A lock on the port -----------------------------------------------------------

// Takes a capability out of this thread's effective set while it lives: root
// then meets the sticky lock directory as another user does.
class WithoutCapability {
 public:
  explicit WithoutCapability(int capability) {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    ::syscall(SYS_capget, &header_, saved_);
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[capability / 32].effective &= ~(1U << (capability % 32));
    dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~WithoutCapability() { ::syscall(SYS_capset, &header_, saved_); }
  bool Dropped() const { return dropped_; }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
};

constexpr uid_t kOtherUser = 4242;

// A process id that ran a moment ago and runs no longer.
qint64 GonePid() {
  QProcess gone;
  gone.start(QStringLiteral("true"), {});
  if (!gone.waitForStarted()) return 0;
  const qint64 pid = gone.processId();
  gone.waitForFinished();
  return pid;
}

enum class Owner { kNone, kGone, kGoneOtherUsersLock, kRunning };

struct LockCase {
  const char* name;
  Owner owner;
  bool opens;
  std::vector<const char*> said;  // parts of the error text
};

void PrintTo(const LockCase& c, std::ostream* os) {
  *os << c.name;
}

class PortLockInDialog : public ::testing::TestWithParam<LockCase> {};

TEST_P(PortLockInDialog, OpensOrSaysWhichLockAndWhoseItIs) {
  const LockCase& c = GetParam();
  app::test::PtyPeer device;
  ASSERT_FALSE(device.Path().isEmpty());
  QTemporaryDir locks;
  ASSERT_TRUE(locks.isValid());
  QString device_name = device.Path();
  const QString lock_file = locks.filePath(QStringLiteral("LCK..") +
                                           device_name.replace(QLatin1Char('/'), QLatin1Char('_')));

  QProcess running;
  qint64 owner = 0;
  if (c.owner == Owner::kRunning) {
    running.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(running.waitForStarted());
    owner = running.processId();
  } else if (c.owner != Owner::kNone) {
    owner = GonePid();
    ASSERT_NE(owner, 0);
  }
  if (owner != 0) {
    QFile lock(lock_file);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(owner) + "\nble-rf-test\n" +
               QSysInfo::machineHostName().toUtf8() + "\n");
  }
  if (c.owner == Owner::kGoneOtherUsersLock) {
    // As /var/lock is: sticky, writable by all; the lock and the folder of another user.
    ASSERT_EQ(::chown(lock_file.toLocal8Bit().constData(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(::chmod(locks.path().toLocal8Bit().constData(), 01777), 0);
    ASSERT_EQ(::chown(locks.path().toLocal8Bit().constData(), kOtherUser, kOtherUser), 0);
  }

  TVaComm comm;
  comm.SetLockDirectories({locks.path()});
  TVaConfigDialog dialog(&comm, nullptr);
  const int result = ExecuteDriven(dialog, [&](QDialog& d) {
    QLineEdit* field = d.findChild<TVaConfigForm*>()->PortBox()->lineEdit();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, device.Path());
    QTest::mouseClick(Button(d, QDialogButtonBox::Ok), Qt::LeftButton);
  });
  ASSERT_EQ(result, rf::kDialogOk);

  std::string error;
  {
    WithoutCapability fowner(CAP_FOWNER);
    ASSERT_TRUE(fowner.Dropped());
    try {
      comm.Open();
    } catch (const rf::CommError& e) {
      error = e.what();
    }
  }
  EXPECT_EQ(comm.Active(), c.opens) << error;
  for (const char* part : c.said) {
    const std::string expected = QString::fromUtf8(part)
                                     .replace(QStringLiteral("{lock}"), lock_file)
                                     .replace(QStringLiteral("{pid}"), QString::number(owner))
                                     .toStdString();
    EXPECT_NE(error.find(expected), std::string::npos) << expected << " not in: " << error;
  }
  if (c.owner == Owner::kGone) {
    EXPECT_FALSE(QFile::exists(lock_file)) << "a stale lock stays";
  }
  comm.Close();
  if (running.state() == QProcess::Running) {
    running.kill();
    running.waitForFinished();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Locks, PortLockInDialog,
    ::testing::Values(LockCase{"no_lock", Owner::kNone, true, {}},
                      LockCase{"owner_gone", Owner::kGone, true, {}},
                      LockCase{"owner_gone_lock_of_another_user",
                               Owner::kGoneOtherUsersLock,
                               false,
                               {"{lock}", "process {pid}", "no longer running", "may be removed"}},
                      LockCase{
                          "owner_running", Owner::kRunning, false, {"Device or resource busy"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
