// The port dialog starts from the last port and line settings that opened,
// across runs of the window; a failed open and the window's own controls are
// not remembered. Settings live in a temporary location for the test.

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include "app/remembered_port.h"
#include "serial/tvacomm.h"
#include "app/tvaconfigform.h"
#include "operator_fixture.h"

namespace app::test {
namespace {

constexpr int kRememberedBaud = 57600;

class RememberedSettingsTest : public OperatorTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settings_dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_dir_.path());
    QCoreApplication::setOrganizationName(QStringLiteral("ble-rf-test-remembered"));
    QCoreApplication::setApplicationName(QStringLiteral("ble-rf-test-remembered"));
    OperatorTest::SetUp();
  }

  // A new run: a new window that starts from what was stored.
  void Restart(const QString& port_option = {}) {
    form_ = std::make_unique<TForm2>();
    app::RememberPortSettings(*form_, port_option);
    form_->show();
  }

  static QString DialogPortField(const serial::PortSettings& settings) {
    const TVaConfigForm dialog_form(settings, QStringList{QStringLiteral("ttyS0")},
                                    serial::PortNaming::kSystemName);
    return dialog_form.PortBox()->currentText();
  }

  QTemporaryDir settings_dir_;
};

TEST_F(RememberedSettingsTest, TheDialogStartsFromTheLastPortThatOpened) {
  StartDevice({});
  Restart();
  EXPECT_EQ(form_->VaComm1->Settings(), serial::PortSettings{}) << "nothing stored yet";

  serial::PortSettings line = form_->VaComm1->Settings();
  line.baudrate = kRememberedBaud;
  line.stopbits = serial::StopBits::kTwo;
  form_->VaComm1->SetSettings(line);
  OpenDevice();
  ASSERT_TRUE(form_->VaComm1->Active()) << TakeErrors().join(QLatin1Char('|')).toStdString();
  Click(form_->Button2);  // closed again: what opened stays remembered
  ASSERT_FALSE(form_->VaComm1->Active());

  Restart();
  const serial::PortSettings remembered = form_->VaComm1->Settings();
  EXPECT_EQ(remembered.port_name, DevicePath());
  EXPECT_EQ(remembered.baudrate, kRememberedBaud);
  EXPECT_EQ(remembered.stopbits, serial::StopBits::kTwo);
  EXPECT_EQ(DialogPortField(remembered), DevicePath());
  EXPECT_EQ(form_->Button2->text(), QStringLiteral("打开串口")) << "the port is not opened";

  // A port that does not open is not remembered.
  OpenThroughDialog(QStringLiteral("/dev/nonexistent-port"));
  EXPECT_FALSE(form_->VaComm1->Active());
  EXPECT_EQ(TakeErrors().size(), 1);
  Restart();
  EXPECT_EQ(form_->VaComm1->Settings().port_name, DevicePath());

  // The command line's port goes into the field in place of the remembered one.
  Restart(QStringLiteral("/dev/ttyUSB7"));
  EXPECT_EQ(form_->VaComm1->Settings().port_name, QStringLiteral("/dev/ttyUSB7"));
  EXPECT_EQ(form_->VaComm1->Settings().baudrate, kRememberedBaud);
}

TEST(LoadPortSettings, ValuesOutOfRangeFallBackToTheDefaults) {
  QTemporaryDir dir;
  QSettings store(dir.filePath(QStringLiteral("s.conf")), QSettings::IniFormat);
  store.setValue(QStringLiteral("port/baudrate"), QStringLiteral("fast"));
  store.setValue(QStringLiteral("port/databits"), 9);
  store.setValue(QStringLiteral("port/parity"), 7);
  store.setValue(QStringLiteral("port/stopbits"), -1);
  store.setValue(QStringLiteral("port/name"), QStringLiteral("ttyACM0"));
  serial::PortSettings expected;
  expected.port_name = QStringLiteral("ttyACM0");
  EXPECT_EQ(app::LoadPortSettings(store), expected);

  serial::PortSettings saved;
  saved.port_name = QStringLiteral("/dev/serial/by-id/usb-x");
  saved.baudrate = serial::kBaudrateUser;
  saved.user_baudrate = 1000000;
  saved.databits = 7;
  saved.parity = serial::Parity::kSpace;
  saved.stopbits = serial::StopBits::kTwo;
  saved.flow = serial::FlowControl{true, false, true, true};
  app::SavePortSettings(store, saved);
  EXPECT_EQ(app::LoadPortSettings(store), saved);
}

}  // namespace
}  // namespace app::test
