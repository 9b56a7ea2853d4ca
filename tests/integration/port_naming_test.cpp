/*
 * Checks the way from stored settings to an openable device: the settings give the shown name, and
 * that name alone, with the naming scheme, gives the system location. A second test reads a COM
 * number back out of a name.
 */
#include <gtest/gtest.h>

#include "serial/port_settings.h"
#include "serial/serial_error_text.h"

namespace {

using serial::PortNaming;

struct NamingCase {
  const char* name;
  PortNaming naming;
  int port_num;
  const char* port_name;
  const char* shown;     // on the open/close button
  const char* location;  // in error messages and for opening
};

class PortNamingTest : public ::testing::TestWithParam<NamingCase> {};

TEST_P(PortNamingTest, ShownNameAndSystemLocation) {
  const NamingCase& c = GetParam();
  serial::PortSettings s;
  s.port_num = c.port_num;
  s.port_name = QString::fromUtf8(c.port_name);
  const QString shown = serial::ChosenPortName(s, c.naming);
  EXPECT_EQ(shown, QString::fromUtf8(c.shown));
  EXPECT_EQ(serial::SystemLocation(shown, c.naming), QString::fromUtf8(c.location));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PortNamingTest,
    ::testing::Values(
        NamingCase{"com_none_chosen", PortNaming::kComNumber, 0, "", "", ""},
        NamingCase{"com3", PortNaming::kComNumber, 3, "ttyS0", "COM3", "\\\\.\\COM3"},
        NamingCase{"com12", PortNaming::kComNumber, 12, "", "COM12", "\\\\.\\COM12"},
        NamingCase{"system_none_chosen", PortNaming::kSystemName, 3, "", "", ""},
        NamingCase{"system_name", PortNaming::kSystemName, 0, "ttyUSB0", "ttyUSB0", "/dev/ttyUSB0"},
        NamingCase{"typed_pty_path", PortNaming::kSystemName, 0, "/dev/pts/5", "/dev/pts/5",
                   "/dev/pts/5"},
        NamingCase{"by_id_link", PortNaming::kSystemName, 0, "/dev/serial/by-id/usb-x",
                   "/dev/serial/by-id/usb-x", "/dev/serial/by-id/usb-x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComNumberFromName, TakesTheNumberAfterTheFirstThreeCharacters) {
  EXPECT_EQ(serial::ComNumberFromName(QStringLiteral("COM1")), 1);
  EXPECT_EQ(serial::ComNumberFromName(QStringLiteral("COM12")), 12);
  // Without digits after the prefix the result is 0, the number com_none_chosen uses for no port.
  EXPECT_EQ(serial::ComNumberFromName(QStringLiteral("COM")), 0);
  EXPECT_EQ(serial::ComNumberFromName(QStringLiteral("COMX")), 0);
}

}  // namespace
