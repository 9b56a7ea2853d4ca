// The port list names the hardware: what the system knows of each adapter and
// its stable by-id link, read through a seam instead of real adapters.

#include "serial/port_list.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "serial/serial_error_text.h"
#include "app/tvaconfigform.h"
#include "pty_peer.h"

namespace {

using serial::PortDetails;

const PortDetails kAdapter{"ttyUSB0", "CP2102 USB to UART Bridge Controller", "Silicon Labs",
                           "0001", "/dev/serial/by-id/usb-Silicon_Labs_CP2102_0001-if00-port0"};
const PortDetails kPlain{"ttyS0", {}, {}, {}, {}};

TEST(PortListText, ShowsWhatTheSystemKnowsOfTheAdapter) {
  EXPECT_EQ(serial::PortListText(kAdapter),
            QStringLiteral("ttyUSB0 — CP2102 USB to UART Bridge Controller — Silicon Labs — "
                           "S/N 0001 — /dev/serial/by-id/usb-Silicon_Labs_CP2102_0001-if00-port0"));
  EXPECT_EQ(serial::PortListText(kPlain), QStringLiteral("ttyS0"));
  // An FTDI cable reports its maker as its description; it is said once.
  EXPECT_EQ(serial::PortListText({"ttyUSB1", "FTDI", "FTDI", {}, {}}),
            QStringLiteral("ttyUSB1 — FTDI"));
}

TEST(StableLink, FindsTheLinkThatPointsAtThePort) {
  app::test::PtyPeer device;
  app::test::PtyPeer other;
  QTemporaryDir by_id;
  ASSERT_TRUE(by_id.isValid());
  const QString link = by_id.filePath(QStringLiteral("usb-Vendor_Board_42-if00-port0"));
  ASSERT_TRUE(QFile::link(device.Path(), link));
  ASSERT_TRUE(
      QFile::link(QStringLiteral("/dev/nonexistent"), by_id.filePath(QStringLiteral("stale"))));
  EXPECT_EQ(serial::StableLink(by_id.path(), device.Path()), link);
  EXPECT_EQ(serial::StableLink(by_id.path(), other.Path()), QString());
  EXPECT_EQ(serial::StableLink(by_id.filePath(QStringLiteral("missing")), device.Path()), QString());
}

TEST(PortListForm, APickedAdapterChoosesItsStableLinkAPlainPortItsNameAndATypedPathStillWorks) {
  TVaConfigForm form(serial::PortSettings{}, QList<PortDetails>{kPlain, kAdapter},
                     serial::PortNaming::kSystemName);
  QComboBox* box = form.PortBox();
  ASSERT_EQ(box->count(), 2);
  EXPECT_EQ(box->itemText(1), serial::PortListText(kAdapter));
  box->setCurrentIndex(1);
  EXPECT_EQ(form.Settings().port_name, kAdapter.by_id) << "after a replug ttyUSB0 may be another board";
  box->setCurrentIndex(0);
  EXPECT_EQ(form.Settings().port_name, QStringLiteral("ttyS0"));

  box->lineEdit()->selectAll();
  box->lineEdit()->insert(QStringLiteral("/dev/pts/4"));
  EXPECT_EQ(form.Settings().port_name, QStringLiteral("/dev/pts/4"));

  // Remembered by its link, or by its system name as earlier versions kept it.
  for (const QString& remembered_name : {kAdapter.by_id, QStringLiteral("ttyUSB0")}) {
    serial::PortSettings remembered;
    remembered.port_name = remembered_name;
    TVaConfigForm again(remembered, QList<PortDetails>{kPlain, kAdapter},
                        serial::PortNaming::kSystemName);
    EXPECT_EQ(again.PortBox()->currentIndex(), 1) << remembered_name.toStdString();
    EXPECT_EQ(again.Settings().port_name, kAdapter.by_id) << remembered_name.toStdString();
  }
}

// A pty given to each of these groups, as udev gives a device its group.
TEST(CannotOpenText, APermissionErrorNamesTheDevicesOwnGroupAndHowToJoinIt) {
  for (const char* name : {"dialout", "uucp", "plugdev", "tty", "users"}) {
    const group* entry = ::getgrnam(name);
    if (entry == nullptr) continue;  // not every system has every group
    app::test::PtyPeer device;
    ASSERT_EQ(::chown(device.Path().toLocal8Bit().constData(), -1, entry->gr_gid), 0);
    const QString denied = serial::CannotOpenText(device.Path(), EACCES);
    const QStringList lines = denied.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << denied.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Can't open specified device ") + device.Path()));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("sudo usermod -aG %1 $USER").arg(name)))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("log in again"))) << lines[1].toStdString();
  }
  // A device that is gone by the time the text is made: the usual group.
  EXPECT_TRUE(serial::CannotOpenText(QStringLiteral("/dev/ttyGONE9"), EACCES)
                  .contains(QStringLiteral("usermod -aG dialout")));
  EXPECT_FALSE(
      serial::CannotOpenText(QStringLiteral("/dev/ttyUSB0"), EBUSY).contains(QLatin1Char('\n')));
}

}  // namespace
