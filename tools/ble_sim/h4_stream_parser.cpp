#include "ble_sim/h4_stream_parser.h"

#include <algorithm>

namespace sim {
namespace {

constexpr std::size_t kParameterLengthOffset = 2;

bool StartsVendorPacket(std::uint8_t byte) {
  return byte == kProbeOpcode || byte == kCarrierOpcode || byte == kSingleToneOpcode;
}

}  // namespace

std::vector<Packet> H4StreamParser::Feed(std::span<const std::uint8_t> bytes) {
  std::vector<Packet> packets;
  for (std::uint8_t byte : bytes) {
    if (auto packet = Feed(byte)) packets.push_back(std::move(*packet));
  }
  return packets;
}

std::optional<Packet> H4StreamParser::Feed(std::uint8_t byte) {
  switch (state_) {
    case State::kIdle:
      return StartPacket(byte);
    case State::kHciCommand:
      return ContinueHciCommand(byte);
    case State::kVendor:
      return ContinueVendor(byte);
  }
  return std::nullopt;
}

std::optional<Packet> H4StreamParser::StartPacket(std::uint8_t byte) {
  frame_.clear();
  if (byte == kHciCommandIndicator) {
    state_ = State::kHciCommand;
  } else if (StartsVendorPacket(byte)) {
    // The vendor opcode is part of what the checksum covers, so it stays in the frame.
    frame_.push_back(byte);
    state_ = State::kVendor;
  } else {
    ++stray_bytes_;
  }
  return std::nullopt;
}

std::optional<Packet> H4StreamParser::ContinueHciCommand(std::uint8_t byte) {
  frame_.push_back(byte);
  if (frame_.size() < kHciCommandHeaderLength) return std::nullopt;
  if (frame_.size() < kHciCommandHeaderLength + frame_[kParameterLengthOffset]) {
    return std::nullopt;
  }
  state_ = State::kIdle;
  HciCommand command;
  command.opcode = static_cast<std::uint16_t>(frame_[0] | (frame_[1] << 8));
  command.parameters.assign(frame_.begin() + kHciCommandHeaderLength, frame_.end());
  return command;
}

std::optional<Packet> H4StreamParser::ContinueVendor(std::uint8_t byte) {
  frame_.push_back(byte);
  if (frame_.size() < kVendorPacketLength) return std::nullopt;
  state_ = State::kIdle;
  return FinishVendor();
}

std::optional<Packet> H4StreamParser::FinishVendor() {
  const std::span<const std::uint8_t, kVendorBodyLength> body(frame_.data(), kVendorBodyLength);
  const bool checksum_ok = frame_[kVendorBodyLength] == VendorChecksum(body);
  if (checksum_ok && body[0] != kProbeOpcode) {
    return CarrierCommand{.opcode = body[0], .channel = body[1], .pattern = body[2]};
  }
  if (checksum_ok && std::ranges::equal(body, kProbeBytes)) return VendorProbe{};
  ++rejected_vendor_packets_;
  return std::nullopt;
}

}  // namespace sim
