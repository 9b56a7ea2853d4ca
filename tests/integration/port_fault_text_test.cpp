// The operator's text for each kind of port failure, made from its values alone. The texts
// are the window's error box and the runner's report; they must not change by the way.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "serial/serial_error_text.h"

namespace {

using rf::PortFailure;
using rf::PortFault;
using rf::PortOperation;

struct FaultTextCase {
  const char* name;
  PortFault fault;
  const char* text;
};

class PortFaultTextTest : public ::testing::TestWithParam<FaultTextCase> {};

TEST_P(PortFaultTextTest, IsMadeFromKindOperationAndErrorNumber) {
  const QString text = serial::PortFaultText(GetParam().fault, QStringLiteral("/dev/ttyUSB0"));
  EXPECT_EQ(text.toStdString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PortFaultTextTest,
    ::testing::Values(
        FaultTextCase{"not_found",
                      {PortFailure::kNotFound, PortOperation::kOpen, ENOENT},
                      "Specified device not found (/dev/ttyUSB0)."},
        FaultTextCase{"busy",
                      {PortFailure::kBusy, PortOperation::kOpen, EBUSY},
                      "Can't open specified device /dev/ttyUSB0 (Error 16, Device or resource "
                      "busy)"},
        FaultTextCase{"permission",
                      {PortFailure::kPermission, PortOperation::kOpen, EACCES},
                      "Can't open specified device /dev/ttyUSB0 (Error 13, Permission denied)\n"
                      "/dev/ttyUSB0 belongs to the group \"dialout\": run \"sudo usermod -aG "
                      "dialout $USER\", then log out and log in again"},
        FaultTextCase{"other_open",
                      {PortFailure::kOther, PortOperation::kOpen, EIO},
                      "Can't open specified device /dev/ttyUSB0 (Error 5, Input/output error)"},
        FaultTextCase{"settings",
                      {PortFailure::kOther, PortOperation::kSettings, EINVAL},
                      "Error writing dcb (22), Invalid argument"},
        FaultTextCase{"settings_io",
                      {PortFailure::kOther, PortOperation::kSettings, EIO},
                      "Error writing dcb (5), Input/output error"},
        FaultTextCase{"output_full",
                      {PortFailure::kOther, PortOperation::kWrite, serial::kOutputFullErrorNumber},
                      "Output buffer is full. Please check comm status."},
        FaultTextCase{"write_refused",
                      {PortFailure::kOther, PortOperation::kWrite, EIO},
                      "Error writing to /dev/ttyUSB0: Input/output error"},
        FaultTextCase{"lost_reading",
                      {PortFailure::kLost, PortOperation::kRead, EIO},
                      "Connection to /dev/ttyUSB0 lost: reading from the device failed. The "
                      "port has been closed."},
        FaultTextCase{"lost_writing",
                      {PortFailure::kLost, PortOperation::kWrite, EIO},
                      "Connection to /dev/ttyUSB0 lost: writing to the device failed. The port "
                      "has been closed."},
        FaultTextCase{"lost_removed",
                      {PortFailure::kLost, PortOperation::kUse, ENXIO},
                      "Connection to /dev/ttyUSB0 lost: the device was removed or stopped "
                      "responding. The port has been closed."}),
    [](const auto& info) { return std::string(info.param.name); });

struct LossCase {
  QSerialPort::SerialPortError error;
  PortOperation operation;
};

// QSerialPort's loss errors keep what the port was doing and the number the system gave.
TEST(LossFault, KeepsTheOperationAndTheErrorNumber) {
  const LossCase cases[] = {{QSerialPort::ReadError, PortOperation::kRead},
                            {QSerialPort::WriteError, PortOperation::kWrite},
                            {QSerialPort::ResourceError, PortOperation::kUse}};
  for (const LossCase& c : cases) {
    EXPECT_EQ(serial::LossFault(c.error, EIO), (PortFault{PortFailure::kLost, c.operation, EIO}));
  }
}

}  // namespace
