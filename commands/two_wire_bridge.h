#pragma once
// A 2-wire tester driving an HCI board: each 2-wire command word becomes the HCI command it
// means, and the reply becomes the event the tester expects.
//
// LE_Test_Setup values that HCI carries inside the test command (upper length bits, PHY,
// modulation index, constant tone extension, slot durations, antenna switching pattern,
// transmit power) are kept here and put into the next test command: v1, v2 for another PHY
// or modulation index, v3 with a constant tone extension, v4 with a transmit power (so a
// board that refuses these refuses the test, and the tester gets ST = 1 for it). LE_Test_Setup
// Reset is HCI Reset and clears the kept values.
//
// What the tester reads is asked of the board once and kept: the supported features from LE
// Read Local Supported Features (the 1 us switching and sampling bits from LE Read Antenna
// Information when the board has a constant tone extension), the maximum octets and times
// from LE Read Maximum Data Length, the longest constant tone extension from LE Read Antenna
// Information; the transmit power control's Response (the level set, at minimum, at maximum)
// from LE Read Transmit Power. A board that refuses the read gives the tester ST = 1.
//
// LE_Test_End's count has 16 bits over HCI and 15 over 2-wire: a count above 32767 is
// reported as 32767 (saturated), never wrapped, so a tester never sees fewer packets than
// the board counted modulo a wrap.

#include <cstdint>
#include <optional>
#include <string>

#include "commands/test_settings.h"
#include "wire/bytes.h"
#include "wire/command_reply.h"

namespace rf {

struct BridgeStep {
  std::optional<std::uint16_t> event;  // answer the tester now
  wire::Bytes hci_frame;               // else send this to the board and wait for its reply
  std::uint16_t hci_opcode = 0;
  std::string note;  // for the log: what the command became
};

class TwoWireBridge {
 public:
  BridgeStep OnCommand(std::uint16_t word);
  // The event for the command that was waiting, from its reply; or one more HCI command to
  // ask before the event can be given.
  BridgeStep OnReply(const wire::CommandReply& reply);
  // The event when the board did not answer in time: the command failed, and what was kept
  // of the board is asked again (it may be another board now).
  std::uint16_t OnNoReply();
  bool Waiting() const { return waiting_.has_value(); }

 private:
  struct MaximumDataLength {
    std::uint16_t tx_octets, tx_time, rx_octets, rx_time;
  };
  struct PowerRange {
    int minimum, maximum;
  };
  struct AntennaInformation {
    std::uint8_t rates, max_cte_length;
  };

  void ResetValues();
  TestSettings SettingsFor(Direction direction) const;
  BridgeStep Ask(std::uint16_t word, std::uint16_t opcode, std::string note);
  BridgeStep Read(std::uint16_t word, std::uint8_t control, std::uint8_t parameter);
  std::optional<std::uint16_t> Known(std::uint8_t control, std::uint8_t parameter) const;
  std::uint16_t FeaturesResponse() const;

  std::uint8_t upper_length_ = 0;
  Phy phy_ = Phy::k1M;
  Modulation modulation_ = Modulation::kStandard;
  CteSettings cte_;
  std::optional<std::uint8_t> power_;
  std::optional<std::uint16_t> waiting_;  // the command word whose reply is awaited
  std::optional<std::uint8_t> power_asked_;

  std::optional<std::uint64_t> le_features_;
  std::optional<MaximumDataLength> maximum_;
  std::optional<PowerRange> power_range_;
  std::optional<AntennaInformation> antenna_;
  bool antenna_refused_ = false;
};

}  // namespace rf
