// The page and the wedges that the effect-line benchmarks and their cairo
// comparison share: an A4 page at 600 dpi and the concentration lines of
// the dialog's defaults about its middle, as outlines.
#pragma once

#include "core/MathUtil.h"
#include "geometry/CShape.h"

#include <cmath>
#include <vector>

namespace tesk::bench {

inline constexpr int kA4Width = 4961;
inline constexpr int kA4Height = 7016;
// The dialog's defaults: half-width 33 x 0.25, density 0.25, length 0.5.
inline constexpr double kLineWidth = 8.25;
inline constexpr double kLineDensity = 0.25;

// The lines from the farthest corner's radius in to half of it, without
// jitter: the outlines the apply fills, about 800 of them.
inline std::vector<CShape> A4Wedges() {
  const double cx = kA4Width / 2, cy = kA4Height / 2;
  const double r = Hypot(cx, cy);
  const double count = r * 2.0 * kPi / kLineWidth * kLineDensity;
  std::vector<CShape> wedges;
  for (int i = 0; i < count; ++i) {
    const double a = i * 2.0 * kPi / count;
    CShape s;
    s.MakeWedge(std::cos(a) * r + cx, std::sin(a) * r + cy, std::cos(a) * r * 0.5 + cx, std::sin(a) * r * 0.5 + cy,
                kLineWidth);
    wedges.push_back(std::move(s));
  }
  return wedges;
}

}  // namespace tesk::bench
