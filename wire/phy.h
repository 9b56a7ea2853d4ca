#pragma once
// The PHY parameter of the LE test commands. 0x03 means S=8 coding when
// transmitting and either coding when receiving; 0x04 (S=2) exists for the
// transmitter only.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace wire {

inline constexpr std::uint8_t kPhyLe1M = 0x01;
inline constexpr std::uint8_t kPhyLe2M = 0x02;
inline constexpr std::uint8_t kPhyLeCoded = 0x03;  // S=8 for a transmitter
inline constexpr std::uint8_t kPhyLeCodedS2 = 0x04;

enum class TestRole { Receiver, Transmitter };

struct PhyInfo {
  std::uint8_t code;
  std::string_view transmitter_name;
  std::string_view receiver_name;  // empty: a receiver has no such PHY
};

inline constexpr std::array kPhys{
    PhyInfo{kPhyLe1M, "LE 1M", "LE 1M"},
    PhyInfo{kPhyLe2M, "LE 2M", "LE 2M"},
    PhyInfo{kPhyLeCoded, "LE Coded S=8", "LE Coded"},
    PhyInfo{kPhyLeCodedS2, "LE Coded S=2", ""},
};

// The name of a PHY code for that role; nothing for a reserved one.
constexpr std::optional<std::string_view> PhyName(std::uint8_t code, TestRole role) {
  for (const PhyInfo& p : kPhys) {
    if (p.code != code) continue;
    const std::string_view name =
        role == TestRole::Transmitter ? p.transmitter_name : p.receiver_name;
    if (name.empty()) return std::nullopt;
    return name;
  }
  return std::nullopt;
}

}  // namespace wire
