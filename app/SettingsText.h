// Numbers as the settings dialogs read them from what the user typed. A
// text that is not a number gives false and leaves the value alone, so the
// caller keeps the setting it had; nothing throws.
#pragma once

#include <cstdint>
#include <string>

namespace tesk {

// Leading blanks, an optional "+" or "-", then decimal digits, or a
// hexadecimal number after "$", "x", "X", "0x" or "0X", up to the end of
// the text and within 32 signed bits. "  12", "-5" and "$100" are numbers;
// "", "12 ", "12.5" and "abc" are not.
bool TryTextToInt(const std::string& text, std::int32_t& value);

// A decimal real with "." as the separator whatever the locale, blanks
// around it allowed; infinities and NaN are not numbers.
bool TryTextToReal(const std::string& text, double& value);

}  // namespace tesk
