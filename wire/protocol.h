#pragma once
// The two ways a board takes Direct Test Mode commands on its UART (Bluetooth Core, Vol 6
// Part F): HCI in H4 framing, or the 2-wire interface of 16-bit words.

#include <optional>
#include <string_view>

namespace wire {

enum class Protocol { kHci, kTwoWire };

constexpr std::string_view ProtocolName(Protocol protocol) {
  return protocol == Protocol::kHci ? "hci" : "2wire";
}

constexpr std::optional<Protocol> ParseProtocol(std::string_view text) {
  if (text == "hci") return Protocol::kHci;
  if (text == "2wire") return Protocol::kTwoWire;
  return std::nullopt;
}

}  // namespace wire
