/*
 * Checks how port settings translate into the values a QSerialPort is configured with, or into
 * nullopt when no line can run that way. Each row starts from default settings, changes just the
 * fields it is about and compares the whole result, so a side effect on another field fails the
 * row too.
 */
#include "serial/serial_line.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using serial::PortSettings;
using serial::SerialLine;

// The defaults are part of the expectations: rows that set no rate expect 115200, so changing a
// default in PortSettings breaks rows that never mention it.
PortSettings With(const std::function<void(PortSettings&)>& change) {
  PortSettings s;
  change(s);
  return s;
}

// `lines` fills both last members, so a row built here cannot expect them to differ.
SerialLine Line(qint32 baud, QSerialPort::DataBits data, QSerialPort::Parity parity,
                QSerialPort::StopBits stop, QSerialPort::FlowControl flow, bool lines) {
  return SerialLine{baud, data, parity, stop, flow, lines, lines};
}

struct LineCase {
  const char* name;
  PortSettings settings;
  std::optional<SerialLine> expected;  // nullopt: no serial line can run like this
};

class SerialLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(SerialLineTest, MapsSettingsOrRefusesThem) {
  EXPECT_EQ(serial::ToSerialLine(GetParam().settings), GetParam().expected);
}

using QSP = QSerialPort;

INSTANTIATE_TEST_SUITE_P(
    Cases, SerialLineTest,
    ::testing::Values(
        LineCase{"startup_115200_8N1_lines_inactive", PortSettings{},
                 Line(115200, QSP::Data8, QSP::NoParity, QSP::OneStop, QSP::NoFlowControl, false)},
        LineCase{"user_rate_used", With([](auto& s) {
                   // kBaudrateUser is a marker, not a rate: it makes user_baudrate count, here
                   // 250000. The row user_rate_zero_refused sets the marker alone and must get
                   // nullopt.
                   s.baudrate = serial::kBaudrateUser;
                   s.user_baudrate = 250000;
                 }),
                 Line(250000, QSP::Data8, QSP::NoParity, QSP::OneStop, QSP::NoFlowControl, false)},
        LineCase{"user_rate_ignored_for_listed_rate", With([](auto& s) {
                   // A leftover user rate must not leak into a listed one: 9600 wins over 250000.
                   s.baudrate = 9600;
                   s.user_baudrate = 250000;
                 }),
                 Line(9600, QSP::Data8, QSP::NoParity, QSP::OneStop, QSP::NoFlowControl, false)},
        LineCase{"user_rate_zero_refused", With([](auto& s) { s.baudrate = serial::kBaudrateUser; }),
                 std::nullopt},
        LineCase{"four_data_bits_refused", With([](auto& s) { s.databits = 4; }), std::nullopt},
        LineCase{
            "seven_bits_mark_parity", With([](auto& s) {
              s.databits = 7;
              s.parity = serial::Parity::kMark;
            }),
            Line(115200, QSP::Data7, QSP::MarkParity, QSP::OneStop, QSP::NoFlowControl, false)},
        LineCase{
            "six_bits_space_parity_two_stop", With([](auto& s) {
              s.databits = 6;
              s.parity = serial::Parity::kSpace;
              s.stopbits = serial::StopBits::kTwo;
            }),
            Line(115200, QSP::Data6, QSP::SpaceParity, QSP::TwoStop, QSP::NoFlowControl, false)},
        LineCase{"odd_and_even_parity_kept_apart",
                 With([](auto& s) { s.parity = serial::Parity::kOdd; }),
                 Line(115200, QSP::Data8, QSP::OddParity, QSP::OneStop, QSP::NoFlowControl, false)},
        LineCase{
            "even_parity", With([](auto& s) { s.parity = serial::Parity::kEven; }),
            Line(115200, QSP::Data8, QSP::EvenParity, QSP::OneStop, QSP::NoFlowControl, false)},
        LineCase{"one_and_half_stop_with_five_bits", With([](auto& s) {
                   // UARTs of the 8250 family have one setting for both lengths: it gives one and
                   // a half stop bits with five data bits and two with more. Hence TwoStop is
                   // expected here, while the same request with eight data bits is refused rather
                   // than sent as two.
                   s.databits = 5;
                   s.stopbits = serial::StopBits::kOneAndHalf;
                 }),
                 Line(115200, QSP::Data5, QSP::NoParity, QSP::TwoStop, QSP::NoFlowControl, false)},
        LineCase{"one_and_half_stop_with_eight_bits_refused",
                 With([](auto& s) { s.stopbits = serial::StopBits::kOneAndHalf; }), std::nullopt},
        LineCase{"dtr_rts_held_active_without_handshake", With([](auto& s) {
                   // The first two flags concern DTR and RTS. They set the levels to hold and
                   // leave flow control off, so the expected value differs from the startup row
                   // only in its last two members.
                   s.flow = {true, true, false, false};
                 }),
                 Line(115200, QSP::Data8, QSP::NoParity, QSP::OneStop, QSP::NoFlowControl, true)},
        LineCase{
            "xon_xoff_in_one_direction_switches_it_on", With([](auto& s) {
              // One direction is enough, since QSerialPort::SoftwareControl is a single mode with
              // no choice of direction.
              s.flow = {false, false, false, true};
            }),
            Line(115200, QSP::Data8, QSP::NoParity, QSP::OneStop, QSP::SoftwareControl, false)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
