// The colours and the outline the library's list panels (brushes, patterns)
// draw with.
#pragma once

#include "image/CImage32.h"

#include <cstdint>

namespace tesk::library_internal {

inline constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
inline constexpr std::uint32_t kCheckerGrey = 0xFFE8E8E8u;  // the light checkerboard under the entries
inline constexpr std::uint32_t kRed = 0xFFFF0000u;          // hover and selection
inline constexpr std::uint32_t kBlue = 0xFF0000FFu;
inline constexpr std::uint32_t kBlack = 0xFF000000u;

inline void Frame(CImage32& image, int x, int y, int w, int h, std::uint32_t color, std::uint8_t opacity) {
  CImage32::DrawRect(image, x, y, w, h, TPaintColor{color, opacity});
}

}  // namespace tesk::library_internal
