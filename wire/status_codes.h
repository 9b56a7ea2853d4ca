#pragma once
// HCI status (error) codes carried by Command Complete, Command Status and
// other events, with their names as the Bluetooth Core Specification spells them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wire {

inline constexpr std::uint8_t kStatusSuccess = 0x00;
inline constexpr std::uint8_t kStatusUnknownHciCommand = 0x01;
inline constexpr std::uint8_t kStatusCommandDisallowed = 0x0C;
inline constexpr std::uint8_t kStatusInvalidHciCommandParameters = 0x12;

// The highest code currently defined.
inline constexpr std::uint8_t kLastDefinedStatus = 0x48;

// The name of a defined code; nothing for a reserved or undefined one.
std::optional<std::string_view> StatusName(std::uint8_t code);

// "0x0C Command Disallowed"; a reserved or undefined code reads
// "0x2B reserved status" or "0x49 undefined status", so a text always
// carries the number. The one way any program words a status.
std::string StatusText(std::uint8_t code);

}  // namespace wire
