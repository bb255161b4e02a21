// The window system's colour value, as dialogs, system colours and device
// contexts take it.
#pragma once

#include <cstdint>

namespace tesk {

// 0x00BBGGRR: red in the low byte; the top byte is 0.
using TColorRef = std::uint32_t;

// The colour value of red, green and blue bytes.
constexpr TColorRef MakeColorRef(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return TColorRef{r} | TColorRef{g} << 8 | TColorRef{b} << 16;
}

}  // namespace tesk
