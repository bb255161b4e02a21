// The two one-pixel line walks every painter shares: the plain walk (one
// pixel per step of the major axis, the minor coordinate rounded) and the
// anti-aliased walk (each step split between two pixels of the minor axis,
// the opacity fading linearly from one end to the other). A walk clips the
// segment to a width x height target along its major axis and hands each
// pixel to plot, which ignores pixels outside the target.
// Pure arithmetic; any thread.
#pragma once

#include "core/MathUtil.h"
#include "image/Clipping.h"
#include "image/NRECT.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace tesk {

// plot(x, y) for the segment's pixels: along x when |x0 - x1| > |y0 - y1|
// (decided before clipping), else along y; the walk starts at the clipped
// start truncated and takes trunc(|length| + 1) steps, the minor coordinate
// rounded half up. False when the segment misses the target or an end is
// not finite.
template <class TPlot>
bool WalkLine(double x0, double y0, double x1, double y1, int width, int height, TPlot plot) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
  const bool xMajor = std::fabs(x0 - x1) > std::fabs(y0 - y1);
  bool swapped = false;
  if (!ClipSegmentToRect(x0, y0, x1, y1, NRECT(0, 0, width, height), swapped)) return false;
  // Both ends now lie within the target's extent along the major axis, so
  // the step count is bounded by the target's size.
  if (xMajor) {
    int x = TruncateToInt32(x0);
    double y = y0;
    const double slope = x1 == x0 ? 0.0 : (y1 - y0) / (x1 - x0);
    const int count = std::abs(TruncateToInt32(x0 - x1)) + 1;
    for (int i = 0; i < count; ++i, ++x, y += slope) plot(x, TruncateToInt32(y + 0.5));
  } else {
    int y = TruncateToInt32(y0);
    double x = x0;
    const double slope = y1 == y0 ? 0.0 : (x1 - x0) / (y1 - y0);
    const int count = std::abs(TruncateToInt32(y0 - y1)) + 1;
    for (int i = 0; i < count; ++i, ++y, x += slope) plot(TruncateToInt32(x + 0.5), y);
  }
  return true;
}

namespace line_walk_internal {

// A minor coordinate beyond this lies far outside every target along the
// whole (clipped) walk.
inline constexpr double kMaxCoordinate = 1073741824.0;

// One walk along the major axis a from (a0, b0) to (a1, b1), a0 <= a1, in
// 16.16 fixed point held in 64 bits: the minor coordinate is not clipped and
// may lie far off the target; in range the steps are those of 32 bits.
template <class TPlot>
void WalkMajor(std::int64_t a0, std::int64_t b0, int o0, std::int64_t a1, std::int64_t b1, int o1, TPlot plot) {
  std::int64_t m = b0 * 65536;
  std::int64_t alpha = std::int64_t{o0} * 65536;
  std::int64_t dm = 0, da = 0;
  if (a1 != a0) {
    dm = (b1 - b0) * 65536 / (a1 - a0);
    da = std::int64_t{o1 - o0} * 65536 / (a1 - a0);
  }
  for (std::int64_t a = a0; a <= a1; ++a) {
    const int f = static_cast<int>((m >> 8) & 255);
    const std::int64_t row = m >> 16;
    const int level = static_cast<int>(std::clamp<std::int64_t>(alpha >> 16, 0, 255));
    plot(a, row, (255 - f) * level / 255);
    plot(a, row + 1, f * level / 255);
    m += dm;
    alpha += da;
  }
}

// A 64-bit minor coordinate as plot's int: far-off values stay off the target.
inline int ToPlot(std::int64_t v) {
  constexpr std::int64_t kFar = std::int64_t{1} << 30;
  return static_cast<int>(std::clamp<std::int64_t>(v, -kFar, kFar));
}

}  // namespace line_walk_internal

// plot(x, y, opacity) for the anti-aliased segment: clipped, its ends cut
// toward zero; along x when |X1 - X0| > |Y1 - Y0|, else along y. Each step
// gives (x, r) the opacity (255 - f) A / 255 and (x, r + 1) f A / 255 (f the
// minor fraction in 1/256, A the opacity interpolated from opacity0 to
// opacity1). False, nothing plotted, when the segment misses the target or
// a coordinate is not finite.
template <class TPlot>
bool WalkAntialiasedLine(double x0, double y0, std::uint8_t opacity0, double x1, double y1, std::uint8_t opacity1,
                         int width, int height, TPlot plot) {
  using namespace line_walk_internal;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
  bool swapped = false;
  if (!ClipSegmentToRect(x0, y0, x1, y1, NRECT(0, 0, width, height), swapped)) return false;
  int o0 = opacity0, o1 = opacity1;
  if (swapped) std::swap(o0, o1);
  for (double v : {x0, y0, x1, y1}) {
    if (!(std::fabs(v) < kMaxCoordinate)) return false;
  }
  std::int64_t X0 = static_cast<std::int64_t>(x0), Y0 = static_cast<std::int64_t>(y0);
  std::int64_t X1 = static_cast<std::int64_t>(x1), Y1 = static_cast<std::int64_t>(y1);
  if (std::llabs(X1 - X0) > std::llabs(Y1 - Y0)) {
    if (X1 < X0) {
      std::swap(X0, X1);
      std::swap(Y0, Y1);
      std::swap(o0, o1);
    }
    WalkMajor(X0, Y0, o0, X1, Y1, o1,
              [&plot](std::int64_t x, std::int64_t y, int opacity) { plot(ToPlot(x), ToPlot(y), opacity); });
  } else {
    if (Y1 < Y0) {
      std::swap(X0, X1);
      std::swap(Y0, Y1);
      std::swap(o0, o1);
    }
    WalkMajor(Y0, X0, o0, Y1, X1, o1,
              [&plot](std::int64_t y, std::int64_t x, int opacity) { plot(ToPlot(x), ToPlot(y), opacity); });
  }
  return true;
}

}  // namespace tesk
