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

// An ARGB pixel value (0xAARRGGBB) as the window system's colour; alpha is dropped.
constexpr TColorRef ArgbToColorRef(std::uint32_t argb) {
  return ((argb & 0xFFu) << 16) | (argb & 0xFF00u) | ((argb >> 16) & 0xFFu);
}
// The window system's colour as an opaque ARGB pixel value.
constexpr std::uint32_t ColorRefToArgb(TColorRef c) {
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

}  // namespace tesk
