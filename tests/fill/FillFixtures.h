// What the fill tests share: grey levels, the ramps they set up and a
// texture whose texels tell their own position.
#pragma once

#include "fill/CFiller.h"
#include "image/CImage32.h"

#include <cstdint>

namespace tesk::filltest {

inline constexpr std::uint32_t kBlack = 0xFF000000u;
inline constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
inline constexpr std::uint32_t kRed = 0xFFFF0000u;
inline constexpr std::uint32_t kBlue = 0xFF0000FFu;

// The colour of ramp parameter t on a black-to-white two-colour ramp: both
// compositions give t in every channel.
constexpr std::uint32_t Grey(int t) { return kBlack | static_cast<std::uint32_t>(t) * 0x010101u; }

// An opaque texture whose texel (x, y) is 0xFF, x, y, 0x40 (bytes R, G, B).
inline CImage32 PositionTexture(int w, int h) {
  CImage32 image(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      image.SetPixel(x, y, kBlack | static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8 | 0x40u);
    }
  }
  return image;
}

// One black-to-white two-colour gradation, set up for the identity mapping.
inline void AddGreyRamp(CFiller& f, double x0, double y0, double x1, double y1, std::uint8_t type,
                        std::uint8_t wrap) {
  f.AddGradation(x0, y0, kBlack, x1, y1, kWhite, type, wrap, kGradationFillForeBg);
}

}  // namespace tesk::filltest
