#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "ble_sim/bd_addr.h"
#include "ble_sim/fault_plan.h"
#include "ble_sim/h4_packet.h"
#include "ble_sim/test_command_checks.h"

namespace sim {

// The identifier a board of the 4730 family sends back to the detection probe.
inline constexpr std::array<std::uint8_t, 2> kDeviceIdentifier = {0x47, 0x30};
// First byte of the answer to a single-carrier short command; the second is the frequency.
inline constexpr std::uint8_t kFrequencyReportTag = 0xAB;
inline constexpr std::uint8_t kHighestCarrierChannel = 39;

inline constexpr std::uint32_t kWholeLoss = 10'000;  // hundredths of a percent

// A tester that sends test packets on its own, one every `interval`, whether anyone listens
// or not (its phase is fixed to the steady clock's epoch). A receiver test counts those sent
// between the start command and LE Test End, less `loss` of them.
struct FreeRunningTester {
  std::chrono::microseconds interval{0};
  std::uint32_t loss = 0;  // hundredths of a percent of the packets sent
  bool operator==(const FreeRunningTester&) const = default;
};

// Packets of `tester` that start within [from, to), after the loss.
std::uint64_t PacketsHeard(const FreeRunningTester& tester,
                           std::chrono::steady_clock::time_point from,
                           std::chrono::steady_clock::time_point to);

struct ControllerConfig {
  BdAddr address = kDefaultBdAddr;
  std::uint16_t packets_received = 0;  // what LE Test End reports
  // What LE Test End reports after a receiver test on these channels (others: packets_received).
  std::map<std::uint8_t, std::uint16_t> packets_per_channel{};
  // When set, receiver tests on channels not in packets_per_channel count its packets.
  std::optional<FreeRunningTester> tester{};
  // LE Test End after a transmitter test reports 0 packets, as a board does.
  bool transmitter_mode = false;
  bool carrier_mode = false;  // answer the vendor probe and short commands
  FaultPlan faults{};
  bool operator==(const ControllerConfig&) const = default;
};

// Decides what a controller says back to one complete packet. An empty reply means silence.
class SimController {
 public:
  explicit SimController(ControllerConfig config) : config_(config) {}

  // Not const: a test command starts a test that LE Test End then ends. `now` is when the
  // packet is taken in (a receiver test listens from its start to its end).
  std::vector<std::uint8_t> Reply(const Packet& packet, std::chrono::steady_clock::time_point now);
  std::vector<std::uint8_t> Reply(const Packet& packet) {
    return Reply(packet, std::chrono::steady_clock::now());
  }

 private:
  std::vector<std::uint8_t> ReplyTo(const HciCommand& command);
  std::vector<std::uint8_t> AnswerHci(const HciCommand& command);
  std::vector<std::uint8_t> AnswerTestCommand(const HciCommand& command);
  std::uint16_t EndTest();
  std::uint16_t CountOf(const StartedTest& test) const;
  std::vector<std::uint8_t> ReplyTo(const VendorProbe& probe) const;
  std::vector<std::uint8_t> ReplyTo(const CarrierCommand& command) const;

  ControllerConfig config_;
  std::optional<StartedTest> running_;
  std::chrono::steady_clock::time_point started_at_{};
  std::chrono::steady_clock::time_point now_{};
};

}  // namespace sim
