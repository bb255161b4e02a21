// Bounds of point lists.
#include "geometry/PointListBounds.h"

#include "core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace tesk {

// Reduces point lists to rectangles: one function gives whole-pixel bounds, inflated by 1 because
// truncation can shift a coordinate by almost a pixel, the other recognises exact axis-parallel
// rectangles.
NRECT GetPointsBounds(std::span<const CVector2<double>> points) {
  NRECT bounds;
  for (const auto& p : points) bounds.AddPoint(TruncateToInt32(p.x), TruncateToInt32(p.y));
  bounds.Inflate(1, 1);
  return bounds;
}

bool GetPolygonRect(std::span<const CVector2<double>> points, double& x, double& y, double& w, double& h) {
  if (points.size() != 4) return false;
  const auto& p = points;
  // Exact equality is required, in either winding: (0,0), (4,0), (4,3), (0,3) passes here with w 4
  // and h 3.
  const bool horizontalFirst = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
  const bool verticalFirst = p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
  if (!horizontalFirst && !verticalFirst) return false;
  x = std::min(p[0].x, p[2].x);
  y = std::min(p[0].y, p[2].y);
  w = std::fabs(p[2].x - p[0].x);
  h = std::fabs(p[2].y - p[0].y);
  return true;
}

}  // namespace tesk
