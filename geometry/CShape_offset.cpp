// CShape builders that offset a centre line: the wedge, tapered quad and kite
// of effect lines, and the ring of a thick polyline.
#include "geometry/CShape.h"

#include "core/MathUtil.h"
#include "geometry/internal/OffsetJoin.h"
#include "geometry/internal/PointOps.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace tesk {
namespace {

using namespace geometry_internal;

// The shared steps of the effect-line shapes: refuse non-finite input, take
// the +pi/2 side normal of a -> b, build, and keep the result if finite.
template <typename Build>
bool BuildEffectLine(std::vector<Point>& points, std::initializer_list<double> values,
                     const Point& a, const Point& b, Build build) {
  Release(points);
  if (!AllFinite(values)) return false;
  points = build(SideNormal(a, b, NormalTurn(kHalfPi)));
  return KeepIfFinite(points);
}

}  // namespace

bool CShape::MakeWedge(double ax, double ay, double bx, double by, double w) {
  const Point a(ax, ay);
  const Point b(bx, by);
  return BuildEffectLine(points, {ax, ay, bx, by, w}, a, b, [&](const Point& n) {
    return std::vector<Point>{AddScaled(a, n, w), AddScaled(a, n, -w), b};
  });
}

bool CShape::MakeTaperedQuad(double ax, double ay, double w0, double bx, double by, double w1) {
  const Point a(ax, ay);
  const Point b(bx, by);
  return BuildEffectLine(points, {ax, ay, w0, bx, by, w1}, a, b, [&](const Point& n) {
    return std::vector<Point>{AddScaled(a, n, w0), AddScaled(a, n, -w0), AddScaled(b, n, -w1),
                              AddScaled(b, n, w1)};
  });
}

bool CShape::MakeKite(double ax, double ay, double bx, double by, double w, double t) {
  const Point a(ax, ay);
  const Point b(bx, by);
  return BuildEffectLine(points, {ax, ay, bx, by, w, t}, a, b, [&](const Point& n) {
    const Point m = AddScaled(a, b - a, t);  // t is not clamped
    return std::vector<Point>{a, AddScaled(m, n, w), b, AddScaled(m, n, -w)};
  });
}

bool CShape::MakeThickPolyline(std::span<const CVector2<double>> source, double width) {
  const std::size_t n = source.size();
  if (n < 2) return false;
  if (!std::isfinite(width) || !AllPointsFinite(source)) {
    Release(points);
    return false;
  }
  const TNormalTurn turn = NormalTurn(kHalfPi);
  // Side 0 runs forwards, side 1 is built forwards too and appended reversed,
  // so the ring runs out along one side and back along the other.
  std::vector<Point> sides[2];
  for (int side = 0; side < 2; ++side) {
    const double h = side == 0 ? width * 0.5 : -(width * 0.5);
    std::vector<Point>& out = sides[side];
    out.reserve(n);
    out.push_back(AddScaled(source[0], SideNormal(source[0], source[1], turn), h));
    for (std::size_t i = 1; i + 1 < n; ++i) {
      AppendOffsetJoin(source[i - 1], source[i], source[i + 1], h, turn,
                       EInnerJoin::Bevel, out);
    }
    out.push_back(AddScaled(source[n - 1], SideNormal(source[n - 2], source[n - 1], turn), h));
  }
  std::vector<Point> ring = std::move(sides[0]);
  ring.insert(ring.end(), sides[1].rbegin(), sides[1].rend());
  if (!KeepIfFinite(ring)) {
    Release(points);
    return false;
  }
  points = std::move(ring);
  return true;
}

}  // namespace tesk
