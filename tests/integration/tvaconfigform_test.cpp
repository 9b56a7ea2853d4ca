// The settings form: which choice each setting shows, and what the shown choices
// write back.
#include "app/tvaconfigform.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <functional>
#include <ostream>

#include "dialog_probe.h"

namespace serial {
// Names each field when a comparison of settings fails.
void PrintTo(const PortSettings& s, std::ostream* os) {
  *os << "{port_num " << s.port_num << ", port_name '" << s.port_name.toStdString() << "', baud "
      << s.baudrate << ", user " << s.user_baudrate << ", data " << s.databits << ", parity "
      << static_cast<int>(s.parity) << ", stop " << static_cast<int>(s.stopbits) << ", dtr "
      << s.flow.dtr_enabled << ", rts " << s.flow.rts_enabled << ", xon out " << s.flow.xon_xoff_out
      << ", xon in " << s.flow.xon_xoff_in << "}";
}
}  // namespace serial

namespace {

using serial::PortNaming;
using serial::PortSettings;
using app::test::CheckedText;
using app::test::ClickChoice;

struct Shown {
  QString port, baud;
  bool user_field_shown;
  int user_rate;
  QString parity, stopbits, databits, flow;
};

struct FormCase {
  const char* name;
  PortNaming naming;
  QStringList ports;
  PortSettings in;
  Shown shown;
  PortSettings out;  // what the form writes back when nothing is touched
};

PortSettings With(const std::function<void(PortSettings&)>& change) {
  PortSettings s;
  change(s);
  return s;
}

class FormFill : public ::testing::TestWithParam<FormCase> {};

TEST_P(FormFill, ShowsTheSettingsAndWritesThemBack) {
  const FormCase& c = GetParam();
  TVaConfigForm form(c.in, c.ports, c.naming);
  EXPECT_EQ(form.PortBox()->currentText(), c.shown.port);
  EXPECT_EQ(form.BaudBox()->currentText(), c.shown.baud);
  EXPECT_EQ(!form.UserBaudBox()->isHidden(), c.shown.user_field_shown);
  if (c.shown.user_field_shown) {
    EXPECT_EQ(form.UserBaudBox()->value(), c.shown.user_rate);
  }
  EXPECT_EQ(CheckedText(form.ParityGroup()), c.shown.parity);
  EXPECT_EQ(CheckedText(form.StopBitsGroup()), c.shown.stopbits);
  EXPECT_EQ(CheckedText(form.DataBitsGroup()), c.shown.databits);
  EXPECT_EQ(CheckedText(form.FlowGroup()), c.shown.flow);
  EXPECT_EQ(form.Settings(), c.out);
}

const QStringList kUnixPorts{QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")};
const QStringList kComPorts{QStringLiteral("COM1"), QStringLiteral("COM3"),
                            QStringLiteral("COM12")};

INSTANTIATE_TEST_SUITE_P(
    Cases, FormFill,
    ::testing::Values(
        FormCase{"startup_settings_pick_first_port", PortNaming::kSystemName, kUnixPorts,
                 PortSettings{}, Shown{"ttyS0", "115200", false, 0, "None", "1", "8", "None"},
                 With([](auto& s) { s.port_name = "ttyS0"; })},
        FormCase{"typed_path_user_rate_mark_five_bits", PortNaming::kSystemName, kUnixPorts,
                 With([](auto& s) {
                   s.port_name = "/dev/pts/7";
                   s.baudrate = serial::kBaudrateUser;
                   s.user_baudrate = 250000;
                   s.parity = serial::Parity::kMark;
                   s.stopbits = serial::StopBits::kOneAndHalf;
                   s.databits = 5;
                   s.flow = {true, false, false, false};
                 }),
                 Shown{"/dev/pts/7", "user", true, 250000, "Mark", "1,5", "5", "DTR/RTS"},
                 With([](auto& s) {
                   s.port_name = "/dev/pts/7";
                   s.baudrate = serial::kBaudrateUser;
                   s.user_baudrate = 250000;
                   s.parity = serial::Parity::kMark;
                   s.stopbits = serial::StopBits::kOneAndHalf;
                   s.databits = 5;
                   s.flow = {true, true, false, false};  // DTR/RTS enables both lines
                 })},
        FormCase{"listed_port_odd_two_stop_xon_in", PortNaming::kSystemName, kUnixPorts,
                 With([](auto& s) {
                   s.port_name = "ttyUSB0";
                   s.baudrate = 9600;
                   s.parity = serial::Parity::kOdd;
                   s.stopbits = serial::StopBits::kTwo;
                   s.databits = 7;
                   s.flow = {false, false, false, true};
                 }),
                 Shown{"ttyUSB0", "9600", false, 0, "Odd", "2", "7", "Xon/Xoff"}, With([](auto& s) {
                   s.port_name = "ttyUSB0";
                   s.baudrate = 9600;
                   s.parity = serial::Parity::kOdd;
                   s.stopbits = serial::StopBits::kTwo;
                   s.databits = 7;
                   s.flow = {false, false, true, true};  // Xon/Xoff switches both ways
                 })},
        FormCase{"lowest_rate_even_four_bits", PortNaming::kSystemName, kUnixPorts,
                 With([](auto& s) {
                   s.port_name = "ttyS0";
                   s.baudrate = 110;
                   s.parity = serial::Parity::kEven;
                   s.databits = 4;
                 }),
                 Shown{"ttyS0", "110", false, 0, "Even", "1", "4", "None"}, With([](auto& s) {
                   s.port_name = "ttyS0";
                   s.baudrate = 110;
                   s.parity = serial::Parity::kEven;
                   s.databits = 4;
                 })},
        FormCase{"highest_rate_space_six_bits", PortNaming::kSystemName, kUnixPorts,
                 With([](auto& s) {
                   s.port_name = "ttyS0";
                   s.baudrate = 256000;
                   s.user_baudrate = 31250;
                   s.parity = serial::Parity::kSpace;
                   s.databits = 6;
                 }),
                 Shown{"ttyS0", "256000", false, 0, "Space", "1", "6", "None"}, With([](auto& s) {
                   s.port_name = "ttyS0";
                   s.baudrate = 256000;
                   s.user_baudrate = 31250;
                   s.parity = serial::Parity::kSpace;
                   s.databits = 6;
                 })},
        FormCase{"unlisted_rate_kept_as_user_rate", PortNaming::kSystemName, kUnixPorts,
                 With([](auto& s) {
                   s.port_name = "ttyS0";
                   s.baudrate = 250000;
                 }),
                 Shown{"ttyS0", "user", true, 250000, "None", "1", "8", "None"}, With([](auto& s) {
                   s.port_name = "ttyS0";
                   s.baudrate = serial::kBaudrateUser;
                   s.user_baudrate = 250000;
                 })},
        FormCase{"no_ports_nothing_chosen", PortNaming::kSystemName, QStringList{}, PortSettings{},
                 Shown{"", "115200", false, 0, "None", "1", "8", "None"}, PortSettings{}},
        FormCase{"com_present", PortNaming::kComNumber, kComPorts,
                 With([](auto& s) { s.port_num = 3; }),
                 Shown{"COM3", "115200", false, 0, "None", "1", "8", "None"},
                 With([](auto& s) { s.port_num = 3; })},
        FormCase{"com_two_digits", PortNaming::kComNumber, kComPorts,
                 With([](auto& s) { s.port_num = 12; }),
                 Shown{"COM12", "115200", false, 0, "None", "1", "8", "None"},
                 With([](auto& s) { s.port_num = 12; })},
        FormCase{"com_absent_takes_first_entry", PortNaming::kComNumber, kComPorts,
                 With([](auto& s) { s.port_num = 5; }),
                 Shown{"COM1", "115200", false, 0, "None", "1", "8", "None"},
                 With([](auto& s) { s.port_num = 1; })},
        FormCase{"com_empty_list_chooses_none", PortNaming::kComNumber, QStringList{},
                 With([](auto& s) { s.port_num = 4; }),
                 Shown{"", "115200", false, 0, "None", "1", "8", "None"}, PortSettings{}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormPortField, TakesTypedPathsOnlyWhereThereAreNoComNumbers) {
  EXPECT_TRUE(
      TVaConfigForm(PortSettings{}, kUnixPorts, PortNaming::kSystemName).PortBox()->isEditable());
  EXPECT_FALSE(
      TVaConfigForm(PortSettings{}, kComPorts, PortNaming::kComNumber).PortBox()->isEditable());
}

TEST(FormEditing, OperatorChoicesAreWrittenBack) {
  TVaConfigForm form(PortSettings{}, kUnixPorts, PortNaming::kSystemName);
  form.PortBox()->setEditText(QStringLiteral(" /dev/pts/9 "));
  form.BaudBox()->setCurrentText(QStringLiteral("user"));
  EXPECT_FALSE(form.UserBaudBox()->isHidden());
  form.UserBaudBox()->setValue(31250);
  ASSERT_TRUE(ClickChoice(form.ParityGroup(), QStringLiteral("Space")));
  ASSERT_TRUE(ClickChoice(form.StopBitsGroup(), QStringLiteral("2")));
  ASSERT_TRUE(ClickChoice(form.DataBitsGroup(), QStringLiteral("6")));
  ASSERT_TRUE(ClickChoice(form.FlowGroup(), QStringLiteral("Xon/Xoff")));

  PortSettings expected = With([](auto& s) {
    s.port_name = "/dev/pts/9";
    s.baudrate = serial::kBaudrateUser;
    s.user_baudrate = 31250;
    s.parity = serial::Parity::kSpace;
    s.stopbits = serial::StopBits::kTwo;
    s.databits = 6;
    s.flow = {false, false, true, true};
  });
  EXPECT_EQ(form.Settings(), expected);

  form.BaudBox()->setCurrentText(QStringLiteral("57600"));
  EXPECT_TRUE(form.UserBaudBox()->isHidden());
  ASSERT_TRUE(ClickChoice(form.FlowGroup(), QStringLiteral("None")));
  expected.baudrate = 57600;
  expected.flow = {};
  EXPECT_EQ(form.Settings(), expected);
}

// Xon/Xoff takes the bytes 0x11 and 0x13 of HCI packets as flow control; the
// form says so while it is chosen, in the order an operator clicks.
TEST(FormEditing, WarnsWhileXonXoffIsChosen) {
  const struct {
    const char* click;
    bool warned;
  } clicks[] = {{"Xon/Xoff", true}, {"DTR/RTS", false}, {"Xon/Xoff", true}, {"None", false}};
  TVaConfigForm form(PortSettings{}, kUnixPorts, PortNaming::kSystemName);
  EXPECT_TRUE(form.FlowWarning()->isHidden());
  for (const auto& c : clicks) {
    ASSERT_TRUE(ClickChoice(form.FlowGroup(), QString::fromLatin1(c.click)));
    EXPECT_EQ(!form.FlowWarning()->isHidden(), c.warned) << c.click;
  }
  EXPECT_TRUE(form.FlowWarning()->text().contains(QStringLiteral("RTS/CTS")));

  const TVaConfigForm reopened(With([](auto& s) { s.flow = {false, false, true, true}; }),
                               kUnixPorts, PortNaming::kSystemName);
  EXPECT_FALSE(reopened.FlowWarning()->isHidden()) << "settings that already use Xon/Xoff";
}

TEST(FormChoices, OfferExactlyTheListedRatesAndColumns) {
  TVaConfigForm form(PortSettings{}, kUnixPorts, PortNaming::kSystemName);
  QStringList rates;
  for (int i = 0; i < form.BaudBox()->count(); ++i) rates << form.BaudBox()->itemText(i);
  EXPECT_EQ(rates,
            (QStringList{"user", "110", "300", "600", "1200", "2400", "4800", "9600", "14400",
                         "19200", "38400", "56000", "57600", "115200", "128000", "256000"}));
  EXPECT_FALSE(form.BaudBox()->isEditable());
  const auto texts = [](const QButtonGroup* group) {
    QStringList t;
    for (const QAbstractButton* b : group->buttons()) t << b->text();
    return t;
  };
  const auto columns = [](const QButtonGroup* group) {
    const auto* grid =
        qobject_cast<const QGridLayout*>(group->buttons().first()->parentWidget()->layout());
    return grid != nullptr ? grid->columnCount() : 0;
  };
  EXPECT_EQ(texts(form.ParityGroup()), (QStringList{"None", "Odd", "Even", "Mark", "Space"}));
  EXPECT_EQ(columns(form.ParityGroup()), 2);
  EXPECT_EQ(texts(form.StopBitsGroup()), (QStringList{"1", "1,5", "2"}));
  EXPECT_EQ(columns(form.StopBitsGroup()), 3);
  EXPECT_EQ(texts(form.DataBitsGroup()), (QStringList{"4", "5", "6", "7", "8"}));
  EXPECT_EQ(columns(form.DataBitsGroup()), 5);
  EXPECT_EQ(texts(form.FlowGroup()), (QStringList{"None", "DTR/RTS", "Xon/Xoff"}));
  EXPECT_EQ(columns(form.FlowGroup()), 3);
}

}  // namespace
