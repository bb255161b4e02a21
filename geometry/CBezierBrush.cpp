// The variable-width outline of CBezierBrush: offset points along the path's
// normal, forward on one side and back on the other.
#include "geometry/CBezierBrush.h"

#include "geometry/CShape.h"
#include "geometry/internal/PointOps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace tesk {
namespace {

// Steps per segment before the length rules of SegmentStepsFrom apply.
constexpr int kOutlineDefaultSteps = 3;

}  // namespace

// The clamp also catches a t slightly past 1, which the accumulated steps in BuildOutline can
// produce.
double CBezierBrush::WidthAt(double t, double w0, double w1) {
  return std::clamp(w1 * t + (1 - t) * w0, 0.0, 1.0);
}

// For a full offset of 10 with 0.2 kept, f = 0 gives 2, f = 0.5 gives 6 and f = 1 gives 10.
double CBezierBrush::OffsetFor(double fullOffset, double keptAtZero, double f) {
  return fullOffset * keptAtZero + (1 - keptAtZero) * fullOffset * f;
}

int CBezierBrush::BuildOutline(CShape& out, double fullOffset, double keptAtZero,
                               std::span<const double> widths) const {
  const int n = SegmentCount();
  if (n == 0 || widths.size() != static_cast<std::size_t>(n) + 1) return 0;
  if (!std::isfinite(fullOffset) || !std::isfinite(keptAtZero) ||
      !std::all_of(widths.begin(), widths.end(), [](double w) { return std::isfinite(w); })) {
    return 0;
  }
  // The old points go only after every refusal above has been passed, which keeps out untouched on
  // a return of 0.
  geometry_internal::Release(out.points);
  const NRECT& clip = ClipRect();
  const bool clipped = !clip.IsEmpty();
  // Both passes take their step counts from here, so the two sides get equally many points.
  auto stepsOf = [&](int i) {
    if (clipped && !GetControlRect(i).OverlapsSize(clip.width, clip.height)) return 1;
    return SegmentStepsFrom(i, kOutlineDefaultSteps);
  };
  auto append = [&](int i, double t, double distance) {
    double x = 0, y = 0;
    GetOffsetPoint(i, t, distance, x, y);
    out.points.emplace_back(x, y);
  };

  for (int i = 0; i < n; ++i) {
    const int steps = stepsOf(i);
    const double dt = 1.0 / steps;
    // A segment leaves out its end, because the next one begins there with its own t = 0 point.
    // Only the last segment adds it: two segments of 3 steps give 3 + 4 points per side, 14 in
    // all.
    const int count = i == n - 1 ? steps + 1 : steps;
    double t = 0;
    for (int k = 0; k < count; ++k) {
      const double f = WidthAt(t, widths[i], widths[i + 1]);
      append(i, t, -OffsetFor(fullOffset, keptAtZero, f));
      t += dt;  // accumulated, so the last point may sit a little off t = 1
    }
  }
  for (int i = n - 1; i >= 0; --i) {
    const int steps = stepsOf(i);
    const double dt = 1.0 / steps;
    const int count = i == 0 ? steps + 1 : steps;
    double tb = 0;
    for (int k = 0; k < count; ++k) {
      // Runs from the segment's end to its start, while the widths keep their forward order.
      const double s = 1 - tb;
      const double f = WidthAt(s, widths[i], widths[i + 1]);
      append(i, s, OffsetFor(fullOffset, keptAtZero, f));
      tb += dt;
    }
  }
  return static_cast<int>(out.points.size());
}

}  // namespace tesk
