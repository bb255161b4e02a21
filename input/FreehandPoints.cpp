// Smoothing and thinning of free-hand point lists.
#include "input/FreehandPoints.h"

#include <cstddef>

namespace tesk {
namespace {

// Cleans point lists in place: each pass builds a second vector from the untouched input and swaps
// it in only when finished. Smoothing moves the inner points and keeps their number, while
// thinning removes points and leaves the rest unmoved. Thin serves both point types, with the At
// overloads supplying the position.
constexpr double kDegree = 0.017453292519943295;  // pi / 180
constexpr std::size_t kThinnedAtLeast = 7;

CVector2<double> At(const CStrokePoint& p) { return {p.x, p.y}; }
CVector2<double> At(const CVector2<double>& p) { return p; }

// Flags the points to drop: turning is summed from the last kept point, and
// the scan stops once `floor` points remain (0: no floor). Returns the count.
template <class TPoint>
std::size_t Thin(std::vector<TPoint>& points, double thresholdDegrees, std::size_t floor) {
  const double threshold = thresholdDegrees * kDegree;
  const std::size_t n = points.size();
  std::vector<bool> drop(n, false);
  std::size_t remaining = n, removed = 0;
  double turned = 0.0;
  // The ends are never visited and so never dropped; writing i + 1 < n also keeps an empty list
  // from wrapping below zero.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    // The neighbours come from the input, dropped or not, so small turns add up. At a threshold of
    // 10 degrees, turns of 4 each sum to 4, 8 and 12: two points go and the third stays.
    turned += TurnAngle(At(points[i - 1]), At(points[i]), At(points[i + 1]));
    if (turned >= threshold) {
      turned = 0.0;
      continue;
    }
    drop[i] = true;
    --remaining;
    ++removed;
    // Points after the stop all stay: 20 points on a straight line with floor 7 lose indices 1 to
    // 13.
    if (floor > 0 && remaining <= floor) break;
  }
  if (removed == 0) return 0;
  std::vector<TPoint> kept;
  kept.reserve(remaining);
  for (std::size_t i = 0; i < n; ++i) {
    if (!drop[i]) kept.push_back(points[i]);
  }
  points.swap(kept);
  return removed;
}

}  // namespace

void SmoothStrokePoints(std::vector<CStrokePoint>& points, int strength) {
  if (points.size() < 4) return;
  // Each weight set sums to 1, so a run of equal values is unchanged. Strengths other than 1 and 2
  // get the lightest smoothing.
  const double outer = strength == 2 ? 0.3 : strength == 1 ? 0.25 : 0.15;
  const double centre = strength == 2 ? 0.4 : strength == 1 ? 0.5 : 0.7;
  std::vector<CStrokePoint> smoothed(points);
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    const CStrokePoint& p = points[i - 1];
    const CStrokePoint& q = points[i];
    const CStrokePoint& r = points[i + 1];
    smoothed[i] = {outer * p.x + centre * q.x + outer * r.x, outer * p.y + centre * q.y + outer * r.y,
                   outer * p.pressure + centre * q.pressure + outer * r.pressure};
  }
  points.swap(smoothed);
}

int ThinStrokePoints(std::vector<CStrokePoint>& points, double thresholdDegrees) {
  if (points.size() < kThinnedAtLeast + 1) return 0;
  return static_cast<int>(Thin(points, thresholdDegrees, kThinnedAtLeast));
}

void ThinPolyline(std::vector<CVector2<double>>& points, double thresholdDegrees) {
  if (points.size() < 3) return;
  Thin(points, thresholdDegrees, 0);
}

}  // namespace tesk
