#pragma once
// The decoded pane's lines for a 2-wire exchange: each command word by its name and fields,
// each event word as LE_Test_Status or LE_Packet_Report with its count. The words carry no
// framing, so the received bytes are paired the way the links pair them (by the gap a host
// allows between an event's bytes), and a byte left without its partner is named rather than
// read as half of a word.

#include <cstdint>
#include <optional>
#include <vector>

#include "link/exchange_session.h"
#include "wire/bytes.h"
#include "wire/two_wire_stream.h"

namespace rf {

class TwoWireDecoder {
 public:
  // Bytes written to the board: whole words.
  std::vector<DecodedLine> Sent(wire::ByteView bytes, microseconds at);
  // Bytes taken off the port, as they came.
  std::vector<DecodedLine> Received(wire::ByteView chunk, microseconds at);

 private:
  // A note for each half word the reader dropped since the last look.
  void NoteDropped(std::vector<DecodedLine>& lines, microseconds at);

  wire::two_wire::WordReader reader_{wire::two_wire::kHostReadGap};
  std::uint64_t dropped_seen_ = 0;
  // The event answers the last command: its Response reads as that command means it.
  std::optional<std::uint16_t> last_sent_;
};

}  // namespace rf
