// CShape transforms, the orientation vote, and the rectangle, rounded
// rectangle, ellipse and star builders.
#include "geometry/CShape.h"

#include "core/MathUtil.h"
#include "geometry/internal/PointOps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace tesk {
namespace {

using geometry_internal::AllFinite;
using geometry_internal::KeepIfFinite;
using geometry_internal::Release;
using Point = CVector2<double>;

// Arc steps: one per 8 pixels of arc, truncated, then held within lo .. hi.
// Clamped as a double, so a huge radius cannot overflow the conversion.
int ArcSteps(double arcLength, int lo, int hi) {
  // For a full circle of radius 100 the arc is about 628.3, which gives 78.5 and so 78 steps. A
  // negative arc length, from negative sizes, ends at lo.
  const double steps = std::trunc(arcLength * 0.125);
  if (!(steps >= lo)) return lo;  // NaN too
  if (steps > hi) return hi;
  return static_cast<int>(steps);
}

// The edges of a box of full size w x h about (cx, cy).
struct TBoxEdges {
  // The builders unpack this with structured bindings, which go by position, so the order l, r, t,
  // b must match theirs.
  double l, r, t, b;
};
// Nothing sorts the edges: a negative w alone gives l > r, and the outline then runs the other way
// round.
TBoxEdges BoxEdges(double cx, double cy, double w, double h) {
  return {cx - w / 2, cx + w / 2, cy - h / 2, cy + h / 2};
}

// Takes the points, turns them about (cx, cy) and keeps them if finite.
bool SetTurned(CShape& shape, std::initializer_list<Point> corners, double cx, double cy,
               double angle) {
  // The callers have already checked the arguments, so the turn cannot refuse; the final check
  // catches coordinates that overflowed on the way.
  shape.points = corners;
  shape.RotateAbout(cx, cy, angle);
  return KeepIfFinite(shape.points);
}

}  // namespace

// Only the arguments are checked. Finite ones can still push a large coordinate to infinity, so
// builders test their points again afterwards.
bool CShape::ScaleOffset(double dx, double dy, double sx, double sy) {
  if (!AllFinite({dx, dy, sx, sy})) return false;
  for (Point& p : points) {
    p.x = p.x * sx + dx;
    p.y = p.y * sy + dy;
  }
  return true;
}

bool CShape::Rotate(double angle) {
  if (!std::isfinite(angle)) return false;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  for (Point& p : points) {
    // Both old coordinates are saved because p.x is overwritten before p.y is computed from it.
    const double x = p.x;
    const double y = p.y;
    p.x = x * c - y * s;
    p.y = x * s + y * c;
  }
  return true;
}

bool CShape::RotateAbout(double cx, double cy, double angle) {
  // All three values are tested before the first step, since a refusal halfway would leave the
  // outline shifted to the origin.
  if (!AllFinite({cx, cy, angle})) return false;
  ScaleOffset(-cx, -cy, 1.0, 1.0);
  Rotate(angle);
  ScaleOffset(cx, cy, 1.0, 1.0);
  return true;
}

// Sums the signs of the cross products of successive edges. For MakeRect with positive sizes each
// product is w * h > 0, so the count reaches 4 and the result is -1. Edge length carries no
// weight: a five-pointed star with re-entrant inner corners has five votes each way and yields 0.
int CShape::IsClockwise() const {
  const std::size_t n = points.size();
  if (n < 3) return 0;
  std::int64_t counter = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Point& pi = points[i];
    const Point& pj = points[(i + 1) % n];
    const Point& pk = points[(i + 2) % n];
    const double c = (pj.x - pi.x) * (pk.y - pj.y) - (pj.y - pi.y) * (pk.x - pj.x);
    if (c < 0.0) --counter;
    if (c > 0.0) ++counter;
  }
  if (counter > 0) return -1;
  if (counter < 0) return 1;
  return 0;
}

bool CShape::MakeRect(double cx, double cy, double w, double h, double angle) {
  // Releasing before the checks is what leaves the outline empty on refusal.
  Release(points);
  if (!AllFinite({cx, cy, w, h, angle})) return false;
  const auto [l, r, t, b] = BoxEdges(cx, cy, w, h);
  return SetTurned(*this, {{l, t}, {r, t}, {r, b}, {l, b}}, cx, cy, angle);
}

bool CShape::MakeRectWithMidpoints(double cx, double cy, double w, double h, double angle) {
  Release(points);
  if (!AllFinite({cx, cy, w, h, angle})) return false;
  const auto [l, r, t, b] = BoxEdges(cx, cy, w, h);
  return SetTurned(*this, {{l, t}, {cx, t}, {r, t}, {r, cy}, {r, b}, {cx, b}, {l, b}, {l, cy}},
                   cx, cy, angle);
}

bool CShape::BuildRoundRect(double cx, double cy, double w, double h, double rate) {
  Release(points);
  if (!AllFinite({cx, cy, w, h, rate})) return false;
  const auto [l, r, t, b] = BoxEdges(cx, cy, w, h);
  // With w = 100, h = 60 and rate = 0.5 the radius is 15; the quarter arc of about 23.6 would give
  // 2 steps, so the minimum of 16 applies.
  const double radius = std::min(w / 2, h / 2) * rate;
  const int n = ArcSteps(2 * kPi * radius * 0.25, 16, 256);

  // sin and cos of the inner arc angles, shared by the four corners.
  std::vector<double> sines;
  std::vector<double> cosines;
  sines.reserve(n);
  cosines.reserve(n);
  // Runs over 1 .. n - 1 only, because the arc ends are pushed separately as exact edge points.
  // That makes 4(n - 1) + 8 = 4n + 4 points.
  for (int i = 1; i < n; ++i) {
    const double a = (static_cast<double>(i) / n) * kHalfPi;
    sines.push_back(std::sin(a));
    cosines.push_back(std::cos(a));
  }
  const std::size_t arc = sines.size();
  points.reserve(4 * static_cast<std::size_t>(n) + 4);
  points.push_back({l + radius, t});
  points.push_back({r - radius, t});
  for (std::size_t i = 0; i < arc; ++i) {
    // Goes from the top edge to the right edge. Sine and cosine swap roles at each following
    // corner, so one pair of tables keeps all four arcs running clockwise.
    points.push_back({r - radius + radius * sines[i], t + radius - radius * cosines[i]});
  }
  points.push_back({r, t + radius});
  points.push_back({r, b - radius});
  for (std::size_t i = 0; i < arc; ++i) {
    points.push_back({r - radius + radius * cosines[i], b - radius + radius * sines[i]});
  }
  points.push_back({r - radius, b});
  points.push_back({l + radius, b});
  for (std::size_t i = 0; i < arc; ++i) {
    points.push_back({l + radius - radius * sines[i], b - radius + radius * cosines[i]});
  }
  points.push_back({l, b - radius});
  points.push_back({l, t + radius});
  for (std::size_t i = 0; i < arc; ++i) {
    points.push_back({l + radius - radius * cosines[i], t + radius - radius * sines[i]});
  }
  return KeepIfFinite(points);
}

bool CShape::MakeRoundRect(double cx, double cy, double w, double h, double angle,
                           double rate) {
  // BuildRoundRect never sees the angle, so a bad one has to be refused, and the old points
  // dropped, here.
  if (!std::isfinite(angle)) {
    Release(points);
    return false;
  }
  if (!BuildRoundRect(cx, cy, w, h, rate)) return false;
  RotateAbout(cx, cy, angle);
  return KeepIfFinite(points);
}

// This is the mean of the vertices, not the centre of the area: closely spaced points pull it
// towards them.
bool CShape::Centroid(std::span<const CVector2<double>> points, double& x, double& y) {
  x = y = 0.0;
  if (points.empty()) return false;
  for (const CVector2<double>& p : points) {
    x += p.x;
    y += p.y;
  }
  x /= static_cast<double>(points.size());
  y /= static_cast<double>(points.size());
  return true;
}

bool CShape::MakeEllipse(double cx, double cy, double w, double h, double angle) {
  Release(points);
  if (!AllFinite({cx, cy, w, h, angle})) return false;
  const double rx = w / 2;
  const double ry = h / 2;
  const double rmax = ry > rx ? ry : rx;
  const int n = ArcSteps(2 * kPi * rmax, 32, 512);
  const double ca = std::cos(angle);
  const double sa = std::sin(angle);
  points.reserve(n);
  for (int i = 0; i < n; ++i) {
    const double t = (static_cast<double>(i) / n) * 2 * kPi;
    const double u = rx * std::cos(t);
    const double v = ry * std::sin(t);
    // Turns the offset from the centre and adds the centre in one step, so no RotateAbout pass is
    // needed.
    points.push_back({cx + u * ca - v * sa, cy + u * sa + v * ca});
  }
  return KeepIfFinite(points);
}

bool CShape::MakeRegularPolygon(double cx, double cy, double r, double ratio, int n) {
  Release(points);
  // Must come before the division by n and the doubling below; the upper bound also keeps 2 * n
  // within int.
  if (n <= 0 || n > kMaxRegularPolygonCorners) return false;
  if (!AllFinite({cx, cy, r, ratio})) return false;
  const double step = 2 * kPi / n;
  points.reserve(2 * static_cast<std::size_t>(n));
  for (int k = 0; k < 2 * n; ++k) {
    // The integer division gives each outer corner and the inner point after it the same base
    // angle. For n = 5, k = 3: 72 degrees, plus 36 for the half step, minus 90, gives 18.
    double a = (k / 2) * step;
    double radius = r;
    if (k % 2 != 0) {
      a = a + step / 2;
      radius = ratio * r;
    }
    a = a - kHalfPi;
    points.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
  }
  return KeepIfFinite(points);
}

// The result lies within -pi .. pi, so a difference of two directions can exceed pi and needs
// folding back, as TurnAngle does. With a = (0, 0) and b = (1, 0) it is pi, since the vector runs
// from b to a.
double DirectionAngle(const CVector2<double>& a, const CVector2<double>& b) {
  if (a == b) return 0.0;
  return std::atan2(a.y - b.y, a.x - b.x);
}

bool ArePointsFinite(std::span<const CVector2<double>> points) {
  return geometry_internal::AllPointsFinite(points);
}

}  // namespace tesk
