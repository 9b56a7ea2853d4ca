#pragma once
// The pieces the C library's integer conversion is made of, shared by the
// option values and the total-packets field, which differ only in how they
// choose the base.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rf {

// White space as the C library skips it.
bool IsCSpace(char c);

// The value of `c` as a digit of `base`, or -1.
int DigitValue(char c, int base);

// Skips white space and one optional sign from `pos`; returns the position of
// what follows and sets `negative`.
std::size_t SkipSpaceAndSign(std::string_view s, std::size_t pos, bool& negative);

// True when s[pos] starts "0x"/"0X" followed by a hexadecimal digit.
bool HasHexPrefixAt(std::string_view s, std::size_t pos);

// Reads digits of `base` from `pos` until the first other character. No
// digit gives 0, and so does a magnitude that does not fit a signed 32-bit
// integer with the given sign (no clamping to the limits).
std::int32_t ReadInt32Digits(std::string_view s, std::size_t pos, int base, bool negative);

}  // namespace rf
