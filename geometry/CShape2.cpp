// The frame band of CShape2: an inset ring and the polygon itself.
#include "geometry/CShape2.h"

#include "core/MathUtil.h"
#include "geometry/internal/OffsetJoin.h"
#include "geometry/internal/PointOps.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace tesk {
namespace {

using namespace geometry_internal;

// Twice the signed area of the closed polygon, positive when it runs
// clockwise on the screen (y downwards). Taken about the first point, so far
// from the origin the products stay small.
double TwiceSignedArea(std::span<const Point> p) {
  const std::size_t n = p.size();
  double sum = 0.0;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const double ax = p[i].x - p[0].x;
    const double ay = p[i].y - p[0].y;
    const double bx = p[i + 1].x - p[0].x;
    const double by = p[i + 1].y - p[0].y;
    sum += ax * by - bx * ay;
  }
  return sum;
}

}  // namespace

bool CShape2::MakeFrame(std::span<const CVector2<double>> source, double width) {
  const std::size_t n = source.size();
  if (!std::isfinite(width) || !AllPointsFinite(source)) {
    outlines.clear();
    return false;
  }
  // Clockwise on the screen: the normal to the right of travel points inwards.
  const TNormalTurn turn = NormalTurn(TwiceSignedArea(source) < 0.0 ? -kHalfPi : kHalfPi);
  std::vector<Point> inner;
  inner.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    AppendOffsetJoin(source[(i + n - 1) % n], source[i], source[(i + 1) % n], width, turn,
                     EInnerJoin::Mitre, inner);
  }
  if (!AllPointsFinite(inner)) {
    outlines.clear();
    return false;
  }
  // The polygon itself: the unshifted join at each vertex is that vertex.
  std::vector<Point> outline(source.begin(), source.end());
  outlines.clear();
  outlines.push_back(std::move(inner));
  outlines.push_back(std::move(outline));
  return n > 0;
}

}  // namespace tesk
