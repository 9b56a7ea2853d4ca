#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ble_sim/h4_packet.h"

namespace sim {

// Frames the bytes a client writes into packets. It keeps its state between calls, so the
// way a stream is cut into reads never changes what comes out.
class H4StreamParser {
 public:
  std::optional<Packet> Feed(std::uint8_t byte);
  std::vector<Packet> Feed(std::span<const std::uint8_t> bytes);

  // Bytes seen outside any packet (noise, or the tail of a packet we lost the start of).
  std::uint64_t StrayBytes() const { return stray_bytes_; }
  // Vendor packets thrown away whole because their checksum or probe bytes were wrong.
  std::uint64_t RejectedVendorPackets() const { return rejected_vendor_packets_; }

 private:
  enum class State { kIdle, kHciCommand, kVendor };

  std::optional<Packet> StartPacket(std::uint8_t byte);
  std::optional<Packet> ContinueHciCommand(std::uint8_t byte);
  std::optional<Packet> ContinueVendor(std::uint8_t byte);
  std::optional<Packet> FinishVendor();

  State state_ = State::kIdle;
  std::vector<std::uint8_t> frame_;  // bytes of the packet being built, indicator excluded
  std::uint64_t stray_bytes_ = 0;
  std::uint64_t rejected_vendor_packets_ = 0;
};

}  // namespace sim
