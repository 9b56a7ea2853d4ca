#pragma once
// Option texts look like "0x01 :Fixed 2404Mhz": a number, a colon, a label.
// The lists are editable, so these functions accept any text and never fail.

#include <cstdint>
#include <string>
#include <string_view>

namespace rf {

// Removes leading and trailing characters of code 0x20 and below.
std::string_view TrimControls(std::string_view text);

// The part before the first ':', trimmed; empty when there is no ':' or the
// text begins with one. Nothing after the colon is looked at.
std::string NumberText(std::string_view option_text);

// Base 16 when "0x" or "0X" occurs anywhere, else base 10 (a leading zero is
// never octal). Reads an optional sign and the digits of the base from the
// start; no digit gives 0, and a magnitude beyond signed 32 bits gives 0.
std::int32_t ParseOptionValue(std::string_view number_text);

// The value of an option text as the builders use it.
inline std::int32_t OptionValue(std::string_view option_text) {
  return ParseOptionValue(NumberText(option_text));
}

}  // namespace rf
