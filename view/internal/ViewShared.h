// Numbers and helpers every part of the view uses alike: the desk and paper colours,
// one turn, the margin of the margin render, the centred renderer's canvas
// scale above zoom 1, and positions brought into int range.
#pragma once

#include <algorithm>
#include <cstdint>
#include <numbers>

namespace tesk::view_internal {

// What lies around the canvas in every renderer.
inline constexpr std::uint32_t kDeskGrey = 0xFF707070;

// What lies under the layers: white paper, or the checkerboard.
inline constexpr std::uint32_t kPaper = 0xFFFFFFFF;
inline constexpr std::uint32_t kCheckerLight = 0xFFF8F8F8;
inline constexpr std::uint32_t kCheckerDark = 0xFFE8E8E8;
inline constexpr int kCheckerPeriod = 16;

// One turn in radians (the double 6.283185307179586).
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The margin buffer's border on every side: a margin render composes that
// far past the window, so hand-tool scrolls below it only shift the picture.
inline constexpr int kScrollMargin = 256;

// Positions far outside every buffer stay representable.
inline int ToInt(double v) { return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9)); }

// Above zoom 1 the centred renderer composes at the smallest power of two
// from 2 to 128 not below the zoom, and the rotated blit scales the rest.
inline double PowerOfTwoScale(double zoom) {
  double s = 2.0;
  while (s < zoom && s < 128.0) s *= 2.0;
  return s;
}

}  // namespace tesk::view_internal
