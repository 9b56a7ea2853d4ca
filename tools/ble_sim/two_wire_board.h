#pragma once
// A board that speaks Direct Test Mode over the 2-wire UART interface (Bluetooth Core,
// Vol 6 Part F, 3), with its own reading of the words, written apart from the tool's.
// Commands and events are 16-bit words, most significant byte first. The two bytes of a
// command must come within kTwoWireByteGap of each other: a first byte left alone longer is
// taken for half of a broken command, dropped and noted, and the next byte starts afresh.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ble_sim/sim_controller.h"

namespace sim {

inline constexpr std::chrono::milliseconds kTwoWireByteGap{5};

// What a read of LE_Test_Setup returns: the features in the Response bits (bit 0 data length
// extension, 1 LE 2M, 2 stable modulation index, 3 LE Coded) and the maximum values.
struct TwoWireCapabilities {
  std::uint16_t features = 0x000F;
  std::uint16_t max_tx_octets = 251;
  std::uint16_t max_tx_time = 17040;  // LE Coded S=8 at 251 octets
  std::uint16_t max_rx_octets = 251;
  std::uint16_t max_rx_time = 17040;
  std::uint16_t max_cte_length = 0;
  bool operator==(const TwoWireCapabilities&) const = default;
};

struct TwoWireExchange {
  std::uint16_t command;
  std::uint16_t event;
};

class TwoWireBoard {
 public:
  using Clock = std::chrono::steady_clock;

  explicit TwoWireBoard(ControllerConfig config, TwoWireCapabilities capabilities = {})
      : config_(std::move(config)), capabilities_(capabilities) {}

  // Takes the bytes that came at `now`; returns each whole command with the event it is owed.
  // Each broken command is described in `notes`.
  std::vector<TwoWireExchange> Take(std::span<const std::uint8_t> bytes, Clock::time_point now,
                                  std::vector<std::string>& notes);
  // The event for one whole command word taken in at `now`.
  std::uint16_t Answer(std::uint16_t command, Clock::time_point now);

  std::uint64_t BrokenCommands() const { return broken_; }

 private:
  struct Running {
    bool receiver = false;
    std::uint8_t channel = 0;
    Clock::time_point started{};
  };

  std::uint16_t Setup(std::uint8_t control, std::uint8_t parameter);
  std::uint16_t Start(bool receiver, std::uint16_t command, Clock::time_point now);
  std::uint16_t End(Clock::time_point now);
  void ResetParameters();

  ControllerConfig config_;
  TwoWireCapabilities capabilities_;
  std::optional<std::uint8_t> first_byte_;
  Clock::time_point first_at_{};
  std::uint64_t broken_ = 0;
  std::optional<Running> running_;
  std::uint8_t upper_length_ = 0;
  std::uint8_t phy_ = 1;
  std::int8_t power_dbm_ = 0;
};

}  // namespace sim
