#include "ble_sim/two_wire_board.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

struct Arrival {
  microseconds at;
  std::vector<std::uint8_t> bytes;
};

struct BoardCase {
  std::string name;
  ControllerConfig config;
  std::vector<Arrival> arrivals;
  std::vector<std::uint16_t> events;
  std::uint64_t broken = 0;
  friend void PrintTo(const BoardCase& c, std::ostream* os) { *os << c.name; }
};

class TwoWireBoardAnswers : public testing::TestWithParam<BoardCase> {};

TEST_P(TwoWireBoardAnswers, WithTheEventsTheCoreGives) {
  const BoardCase& c = GetParam();
  TwoWireBoard board(c.config);
  // A whole multiple of every interval used, so the free-running tester's phase is known.
  const Clock::time_point start{microseconds{1'000'000'000}};
  std::vector<std::uint16_t> events;
  std::vector<std::string> notes;
  for (const Arrival& a : c.arrivals) {
    for (const auto& e : board.Take(a.bytes, start + a.at, notes)) events.push_back(e.event);
  }
  EXPECT_EQ(events, c.events);
  EXPECT_EQ(board.BrokenCommands(), c.broken);
  EXPECT_EQ(notes.size(), c.broken);
}

constexpr microseconds Ms(int ms) {
  return microseconds{ms * 1000};
}

const ControllerConfig kPlain{};
const ControllerConfig kCounts{.packets_per_channel = {{0, 1500}, {19, 40000}}};
const ControllerConfig kTester{.tester = FreeRunningTester{microseconds{625}, 0}};

// Commands: CMD in bits 15-14 (00 setup, 01 receiver, 10 transmitter, 11 end). Events:
// LE_Test_Status = Response << 1 | ST; LE_Packet_Report = 0x8000 | count.
INSTANTIATE_TEST_SUITE_P(
    Core, TwoWireBoardAnswers,
    testing::Values(
        BoardCase{"reset", kPlain, {{Ms(0), {0x00, 0x00}}}, {0x0000}},
        // features 0x000F in Response bits 3-0: event 0x001E
        BoardCase{"read_features", kPlain, {{Ms(0), {0x04, 0x00}}}, {0x001E}},
        // supportedMaxTxOctets 251 (0xFB) << 1
        BoardCase{"read_max_tx_octets", kPlain, {{Ms(0), {0x05, 0x00}}}, {0x01F6}},
        // supportedMaxRxTime (Parameter 0x0C-0x0F) 17040 us in units of 2 us: 8520 << 1
        BoardCase{"read_max_rx_time", kPlain, {{Ms(0), {0x05, 0x0C}}}, {0x4290}},
        BoardCase{"read_max_tx_time_dont_care_bits", kPlain, {{Ms(0), {0x05, 0x07}}}, {0x4290}},
        BoardCase{"read_max_reserved", kPlain, {{Ms(0), {0x05, 0x14}}}, {0x0001}},
        BoardCase{"reserved_control", kPlain, {{Ms(0), {0x0A, 0x00}}}, {0x0001}},
        // PHY 0x14: six-bit value 5, reserved; 0x08-0x0B LE 2M
        BoardCase{"reserved_phy", kPlain, {{Ms(0), {0x02, 0x14}}}, {0x0001}},
        BoardCase{"phy_2m", kPlain, {{Ms(0), {0x02, 0x0B}}}, {0x0000}},
        BoardCase{"reset_dont_care_bits", kPlain, {{Ms(0), {0x00, 0x03}}}, {0x0000}},
        BoardCase{"reset_reserved_parameter", kPlain, {{Ms(0), {0x00, 0x04}}}, {0x0001}},
        // no constant tone extension on this board
        BoardCase{"cte_unsupported", kPlain, {{Ms(0), {0x06, 0x94}}}, {0x0001}},
        // +20 dBm asked: the board's highest, 8 dBm, with the maximum flag (event bit 10)
        BoardCase{"power_max", kPlain, {{Ms(0), {0x09, 0x7F}}}, {0x0410}},
        // -30 dBm asked: -20 (0xEC) in event bits 8-1, the minimum flag in bit 9
        BoardCase{"power_clamped_low", kPlain, {{Ms(0), {0x09, 0xE2}}}, {0x03D8}},
        BoardCase{"power_reserved", kPlain, {{Ms(0), {0x09, 0x15}}}, {0x0001}},
        BoardCase{"receiver_channel_40", kPlain, {{Ms(0), {0x68, 0x00}}}, {0x0001}},
        // LE_Test_End's Control and Parameter are 0x00
        BoardCase{"end_reserved", kPlain, {{Ms(0), {0xC0, 0x04}}}, {0x0001}},
        BoardCase{"end_dont_care_bits", kPlain, {{Ms(0), {0xC0, 0x03}}}, {0x8000}},
        BoardCase{"end_without_test", kPlain, {{Ms(0), {0xC0, 0x00}}}, {0x8000}},
        // 1500 = 0x05DC
        BoardCase{"receiver_counts",
                  kCounts,
                  {{Ms(0), {0x40, 0x00}}, {Ms(100), {0xC0, 0x00}}},
                  {0x0000, 0x85DC}},
        // 40000 in 15 bits wraps to 7232 = 0x1C40, as a board's counter does
        BoardCase{"count_wraps_at_15_bits",
                  kCounts,
                  {{Ms(0), {0x53, 0x00}}, {Ms(100), {0xC0, 0x00}}},
                  {0x0000, 0x9C40}},
        BoardCase{"second_start_refused",
                  kCounts,
                  {{Ms(0), {0x40, 0x00}}, {Ms(1), {0x80, 0x00}}, {Ms(2), {0xC0, 0x00}}},
                  {0x0000, 0x0001, 0x85DC}},
        BoardCase{"transmitter_counts_nothing",
                  kCounts,
                  {{Ms(0), {0x80, 0x94}}, {Ms(100), {0xC0, 0x00}}},
                  {0x0000, 0x8000}},
        // a packet every 625 us for one second: 1600 = 0x0640
        BoardCase{"free_running_tester",
                  kTester,
                  {{Ms(0), {0x40, 0x00}}, {Ms(1000), {0xC0, 0x00}}},
                  {0x0000, 0x8640}},
        // halves of one command 4 ms apart: whole
        BoardCase{"halves_in_time", kPlain, {{Ms(0), {0x04}}, {Ms(4), {0x00}}}, {0x001E}},
        // a tester that stalls 6 ms inside a command, gets no event, and sends the next one
        // 50 ms later: both halves of the broken one are dropped, the next is read whole
        BoardCase{"halves_too_far_apart",
                  kPlain,
                  {{Ms(0), {0x40}}, {Ms(6), {0x00}}, {Ms(60), {0xC0, 0x00}}},
                  {0x8000},
                  2},
        // the tester resets in the middle of a receiver test: the test ends, nothing counts
        BoardCase{"reset_ends_the_test",
                  kCounts,
                  {{Ms(0), {0x40, 0x00}}, {Ms(10), {0x00, 0x00}}, {Ms(20), {0xC0, 0x00}}},
                  {0x0000, 0x0000, 0x8000}}),
    [](const auto& i) { return i.param.name; });

}  // namespace
}  // namespace sim
