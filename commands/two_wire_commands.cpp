#include "commands/two_wire_commands.h"

#include <algorithm>
#include <array>

#include "wire/opcodes.h"
#include "wire/phy.h"
#include "wire/two_wire.h"

namespace rf {
namespace {

namespace tw = wire::two_wire;

constexpr std::size_t kParametersAt = 4;  // indicator, opcode, length

// Packet_Payload values with a 2-wire PKT; the others have none.
struct PayloadRow {
  std::uint8_t hci;
  std::uint8_t pkt;
};
constexpr std::array kPayloads{
    PayloadRow{0x00, tw::kPacketPrbs9},
    PayloadRow{0x01, tw::kPacket11110000},
    PayloadRow{0x02, tw::kPacket10101010},
    PayloadRow{0x04, tw::kPacket11111111},
};

struct Layout {
  std::uint16_t opcode;
  bool receiver;
  bool has_length_payload;
  bool has_phy;
  bool has_modulation;
  bool has_cte;
  bool has_slots;
  bool has_power;
};
// The parameter order of each HCI test command, as the command table gives it.
constexpr std::array kLayouts{
    Layout{wire::kOpLeReceiverTestV1, true, false, false, false, false, false, false},
    Layout{wire::kOpLeReceiverTestV2, true, false, true, true, false, false, false},
    Layout{wire::kOpLeReceiverTestV3, true, false, true, true, true, true, false},
    Layout{wire::kOpLeTransmitterTestV1, false, true, false, false, false, false, false},
    Layout{wire::kOpLeTransmitterTestV2, false, true, true, false, false, false, false},
    Layout{wire::kOpLeTransmitterTestV3, false, true, true, false, true, false, false},
    Layout{wire::kOpLeTransmitterTestV4, false, true, true, false, true, false, true},
};

class Reader {
 public:
  explicit Reader(wire::ByteView bytes) : bytes_(bytes) {}
  std::optional<std::uint8_t> Next() {
    if (at_ >= bytes_.size()) return std::nullopt;
    return bytes_[at_++];
  }
  std::size_t Left() const { return bytes_.size() - at_; }

 private:
  wire::ByteView bytes_;
  std::size_t at_ = 0;
};

TwoWireSteps Problem(std::string text) {
  return TwoWireSteps{{}, std::move(text)};
}

// The HCI antenna list as the 2-wire pattern: 0..N-1 is pattern 0, 0..N-1..1 pattern 1.
std::optional<std::uint8_t> AntennaPattern(const std::vector<std::uint8_t>& ids) {
  const std::size_t n = ids.size();
  bool upward = n >= 1;
  for (std::size_t i = 0; i < n && upward; ++i) upward = ids[i] == i;
  if (upward) return static_cast<std::uint8_t>(n);
  // 0,1,..,N-1,N-2,..,1 has 2N-2 entries
  if (n < 4 || n % 2 != 0) return std::nullopt;
  const std::size_t antennas = n / 2 + 1;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t want = i < antennas ? i : 2 * (antennas - 1) - i;
    if (ids[i] != want) return std::nullopt;
  }
  return static_cast<std::uint8_t>(tw::kAntennaPatternBit | antennas);
}

TwoWireSteps TestSteps(const Layout& layout, Reader params) {
  std::vector<std::uint16_t> words{tw::EncodeSetup(tw::SetupControl::kReset, 0)};
  const auto setup = [&words](tw::SetupControl control, std::uint8_t parameter) {
    words.push_back(tw::EncodeSetup(control, parameter));
  };
  const auto channel = params.Next();
  if (!channel || *channel > tw::kLastChannel) return Problem("no channel 0..39");
  std::uint8_t length = 0;
  std::uint8_t pkt = tw::kPacketPrbs9;
  if (layout.has_length_payload) {
    const auto len = params.Next();
    const auto payload = params.Next();
    if (!len || !payload) return Problem("the command is cut short");
    length = *len;
    const auto* row = std::ranges::find(kPayloads, *payload, &PayloadRow::hci);
    if (row == kPayloads.end()) {
      return Problem("Packet_Payload " + std::to_string(*payload) +
                     " has no 2-wire form (PKT has PRBS9, 11110000, 10101010, 11111111)");
    }
    pkt = row->pkt;
    if (tw::UpperLengthBits(length) != 0) {
      setup(tw::SetupControl::kUpperLength, tw::UpperLengthBits(length));
    }
  }
  if (layout.has_phy) {
    const auto phy = params.Next();
    if (!phy) return Problem("the command is cut short");
    // A receiver's one Coded value takes either coding; 2-wire names S=8 for it.
    if (*phy != wire::kPhyLe1M) setup(tw::SetupControl::kPhy, *phy);
  }
  if (layout.has_modulation) {
    const auto modulation = params.Next();
    if (!modulation) return Problem("the command is cut short");
    if (*modulation != tw::kModulationStandard) {
      setup(tw::SetupControl::kModulationIndex, *modulation);
    }
  }
  if (layout.has_cte) {
    const auto cte_length = params.Next();
    const auto cte_type = params.Next();
    const auto slots = layout.has_slots ? params.Next() : std::optional<std::uint8_t>(1);
    const auto count = params.Next();
    if (!cte_length || !cte_type || !slots || !count || params.Left() < *count) {
      return Problem("the command is cut short");
    }
    std::vector<std::uint8_t> ids;
    for (std::uint8_t i = 0; i < *count; ++i) ids.push_back(*params.Next());
    if (*cte_length != 0) {
      setup(tw::SetupControl::kConstantToneExtension,
            static_cast<std::uint8_t>((*cte_type << tw::kCteTypeShift) | *cte_length));
      if (layout.has_slots) setup(tw::SetupControl::kCteSlotDuration, *slots);
      if (!ids.empty()) {
        const auto pattern = AntennaPattern(ids);
        if (!pattern) {
          return Problem(
              "the antenna list has no 2-wire form (only 0,1,..,N-1 and 0,1,..,N-1,..,1)");
        }
        setup(tw::SetupControl::kAntennaSwitchingPattern, *pattern);
      }
    }
  }
  if (layout.has_power) {
    const auto power = params.Next();
    if (!power) return Problem("the command is cut short");
    setup(tw::SetupControl::kTransmitPower, *power);
  }
  const auto code = layout.receiver ? tw::CommandCode::kReceiverTest
                                    : tw::CommandCode::kTransmitterTest;
  words.push_back(tw::EncodeTest(code, *channel, tw::LowLengthBits(length), pkt));
  return TwoWireSteps{std::move(words), {}};
}

}  // namespace

TwoWireSteps TwoWireStepsFor(wire::ByteView frame) {
  if (frame.size() < kParametersAt) return Problem("not an HCI command frame");
  const std::uint16_t opcode = wire::ReadLe16(frame, 1);
  if (opcode == wire::kOpReset) return TwoWireSteps{{tw::EncodeSetup(tw::SetupControl::kReset, 0)}, {}};
  if (opcode == wire::kOpLeTestEnd) return TwoWireSteps{{tw::EncodeTestEnd()}, {}};
  const auto* layout = std::ranges::find(kLayouts, opcode, &Layout::opcode);
  if (layout == kLayouts.end()) return Problem("the command has no 2-wire form");
  return TestSteps(*layout, Reader(frame.subspan(kParametersAt)));
}

FoldedReply FoldTwoWireEvents(std::uint16_t opcode, const std::vector<std::uint16_t>& words,
                              const std::vector<std::uint16_t>& events) {
  FoldedReply reply;
  for (std::size_t i = 0; i < events.size() && i < words.size(); ++i) {
    const tw::Event event = tw::DecodeEvent(events[i]);
    const bool wants_report = tw::CodeOf(words[i]) == tw::CommandCode::kTestEnd;
    const std::string step = tw::CommandText(words[i]);
    if (wants_report != (event.code == tw::EventCode::kPacketReport) || event.error) {
      reply.status = kTwoWireFailedStatus;
      reply.problem = event.error ? "the 2-wire board refused " + step
                                  : "the 2-wire board answered " + step + " with " +
                                        tw::EventText(events[i]);
      return reply;
    }
    if (wants_report && opcode == wire::kOpLeTestEnd) {
      wire::AppendLe16(reply.return_parameters, event.packets);
    }
  }
  return reply;
}

}  // namespace rf
