// Component arithmetic on plane points for the geometry folder, kept apart
// from the core vector so that each formula reads in the order it rounds,
// and the finiteness checks every builder ends with.
#pragma once

#include "core/CVector2.h"

#include <cmath>
#include <initializer_list>
#include <span>
#include <vector>

namespace tesk::geometry_internal {

using Point = CVector2<double>;

// a + d * k, component by component.
constexpr Point AddScaled(const Point& a, const Point& d, double k) {
  return {a.x + d.x * k, a.y + d.y * k};
}

inline bool IsFinitePoint(const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

inline bool AllFinite(std::initializer_list<double> values) {
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

inline bool AllPointsFinite(std::span<const Point> points) {
  for (const Point& p : points) {
    if (!IsFinitePoint(p)) return false;
  }
  return true;
}

// Empties a point list and gives its storage back.
inline void Release(std::vector<Point>& points) { std::vector<Point>().swap(points); }

// A builder's last step: a list that overflowed to a non-finite point is
// emptied, and the builder reports the refusal.
inline bool KeepIfFinite(std::vector<Point>& points) {
  if (AllPointsFinite(points)) return true;
  Release(points);
  return false;
}

}  // namespace tesk::geometry_internal
