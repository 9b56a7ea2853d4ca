// The real binary speaking 2-wire on a pty, at the speed it was told to listen at.

#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "raw_port.h"
#include "sim_process.h"

namespace sim::test {
namespace {

using namespace std::chrono_literals;

// Whatever a board answers, it answers within the Core's 50 ms; a loaded machine gets more.
constexpr auto kEventWait = 1000ms;
constexpr auto kSilenceWait = 300ms;

struct SpeedCase {
  const char* name;
  unsigned board_baud;
  unsigned port_code;  // the termios speed the client sets
  bool answers;
};

class BleSimProcessTwoWire : public testing::TestWithParam<SpeedCase> {};

// A receiver test between LE_Test_Setup reset and LE_Test_End: the events carry the counts
// of --packets-per-channel (1500 = 0x05DC on channel 0). At the wrong speed: silence.
TEST_P(BleSimProcessTwoWire, AnswersOnlyAtItsSpeed) {
  const SpeedCase& c = GetParam();
  SimProcess sim({"--protocol", "2wire", "--baud", std::to_string(c.board_baud),
                  "--packets-per-channel", "0:1500", "--lifetime-s", "30"});
  ASSERT_FALSE(sim.PortPath().empty());
  RawPort port(sim.PortPath(), RawPort::Settings::kMakeRaw, c.port_code);
  ASSERT_TRUE(port.IsOpen());
  const std::vector<Bytes> commands{{0x00, 0x00}, {0x40, 0x00}, {0xC0, 0x00}};
  const std::vector<Bytes> events{{0x00, 0x00}, {0x00, 0x00}, {0x85, 0xDC}};
  for (std::size_t i = 0; i < commands.size(); ++i) {
    ASSERT_TRUE(port.Write(commands[i]));
    if (c.answers) {
      EXPECT_EQ(port.Read(2, kEventWait), events[i]) << "command " << i;
    } else {
      EXPECT_TRUE(port.Read(1, kSilenceWait).empty()) << "command " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BleSimProcessSpeeds, BleSimProcessTwoWire,
                         testing::Values(SpeedCase{"at_19200", 19200, B19200, true},
                                         SpeedCase{"at_1000000", 1000000, B1000000, true},
                                         SpeedCase{"wrong_speed", 19200, B9600, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// A tester that stalls between the bytes of a command for longer than the Core allows gets
// no event for it; its next command, sent whole after waiting out the event deadline, is
// answered, and nothing is left shifted by half a word.
TEST(BleSimProcessTwoWireTiming, BrokenCommandIsDroppedAndTheNextIsRead) {
  SimProcess sim({"--protocol", "2wire", "--lifetime-s", "30"});
  ASSERT_FALSE(sim.PortPath().empty());
  RawPort port(sim.PortPath(), RawPort::Settings::kMakeRaw);
  ASSERT_TRUE(port.IsOpen());
  ASSERT_TRUE(port.Write({0x04}));
  std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(port.Write({0x00}));
  EXPECT_TRUE(port.Read(1, 100ms).empty());
  ASSERT_TRUE(port.Write({0xC0, 0x00}));
  EXPECT_EQ(port.Read(2, kEventWait), (Bytes{0x80, 0x00}));
}

}  // namespace
}  // namespace sim::test
