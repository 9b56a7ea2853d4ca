#pragma once
// A 2-wire tester driving an HCI board: each 2-wire command word becomes the HCI command it
// means, and the reply becomes the event the tester expects.
//
// LE_Test_Setup values that HCI carries inside the test command (upper length bits, PHY,
// modulation index, transmit power) are kept here and put into the next test command; the
// tester gets its LE_Test_Status at once. LE_Test_Setup Reset is HCI Reset. The reads of
// supported features and maximum values have no HCI command this bridge sends, and are
// answered with ST = 1; so are the constant tone extension controls, which it does not carry.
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
  std::string note;                    // for the log: what the command became
};

class TwoWireBridge {
 public:
  BridgeStep OnCommand(std::uint16_t word);
  // The event for the command that was waiting, from its reply.
  std::uint16_t OnReply(const wire::CommandReply& reply);
  // The event when the board did not answer in time: the command failed.
  std::uint16_t OnNoReply();
  bool Waiting() const { return waiting_.has_value(); }

 private:
  void ResetValues();
  TestSettings SettingsFor(Direction direction) const;

  std::uint8_t upper_length_ = 0;
  Phy phy_ = Phy::k1M;
  Modulation modulation_ = Modulation::kStandard;
  std::optional<std::uint8_t> power_;
  std::optional<std::uint16_t> waiting_;  // the command word whose reply is awaited
};

}  // namespace rf
