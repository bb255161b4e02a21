// Smooth CBezierPath chains through point lists: closed, open, and open with
// corners at sharp turns; the virtual end points and the turn angle they use.
#include "geometry/CBezierPath.h"

#include "core/MathUtil.h"
#include "geometry/CShape.h"
#include "geometry/internal/PointOps.h"

#include <cmath>
#include <cstddef>

namespace tesk {
namespace {

using geometry_internal::AddScaled;
using geometry_internal::AllPointsFinite;
using Point = CVector2<double>;

// A handle next to a point that turns by more than this vanishes.
constexpr double kHandleTurnLimit = 0.7853981633974483;  // 45 degrees
// A point that turns by more than this is reported as a corner.
constexpr double kCornerTurnLimit = 1.9198621771937625;  // 110 degrees
constexpr double kClosedHandleFactor = 0.7;
constexpr double kOpenHandleFactor = 0.6;

// Segment i of a chain from b to c, a before b and d after c: both handles
// half the chord long times their factor, along a -> c and b -> d.
void WriteChainSegment(std::vector<CBezier>& xs, std::vector<CBezier>& ys, std::size_t i,
                       const Point& a, const Point& b, const Point& c, const Point& d, double k1,
                       double k2) {
  Point t1 = c - a;
  Point t2 = d - b;
  const double h = Hypot(c.x - b.x, c.y - b.y) / 2;
  t1.SetLength(h);
  t2.SetLength(h);
  const Point control1 = AddScaled(b, t1, k1);
  const Point control2 = AddScaled(c, t2, -k2);
  xs[i].Set(b.x, control1.x, control2.x, c.x);
  ys[i].Set(b.y, control1.y, control2.y, c.y);
}

}  // namespace

double TurnAngle(const Point& a, const Point& b, const Point& c) {
  // u = a - b and v = b - c.
  double d = std::abs(DirectionAngle(b, c) - DirectionAngle(a, b));
  if (d >= kPi) d = 2 * kPi - d;
  return d;
}

Point CBezierPath::ExtrapolatedPoint(std::span<const Point> points, int index) {
  const int n = static_cast<int>(points.size());
  if (n == 0) return {};
  if (index >= 0 && index < n) return points[index];
  Point a, b, c;
  if (index < 0) {
    if (n < 3) return points[0];
    a = points[2];
    b = points[1];
    c = points[0];
  } else {
    if (n < 3) return points[n - 1];
    a = points[n - 3];
    b = points[n - 2];
    c = points[n - 1];
  }
  const double alpha1 = DirectionAngle(b, a);
  const double alpha2 = DirectionAngle(c, b);
  const double alpha = alpha2 + (alpha2 - alpha1);
  const double r = Hypot(c.x - b.x, c.y - b.y);
  return {c.x + r * std::cos(alpha), c.y + r * std::sin(alpha)};
}

bool CBezierPath::MakeSmoothClosed(std::span<const Point> points, double tension) {
  const std::size_t n = points.size();
  if (n < 3 || !std::isfinite(tension) || !AllPointsFinite(points)) return false;
  std::vector<CBezier> xs(n);
  std::vector<CBezier> ys(n);
  const double k = kClosedHandleFactor * tension;
  for (std::size_t i = 0; i < n; ++i) {
    WriteChainSegment(xs, ys, i, points[(i + n - 1) % n], points[i], points[(i + 1) % n],
                      points[(i + 2) % n], k, k);
  }
  return CommitCoefficients(xs, ys);
}

void CBezierPath::BuildOpenChain(std::span<const Point> points, double tension, bool withCorners,
                                 std::vector<CBezier>& xs, std::vector<CBezier>& ys,
                                 std::vector<bool>* corners) {
  const int n = static_cast<int>(points.size());
  if (n == 2) tension = 0;
  xs.assign(n - 1, CBezier());
  ys.assign(n - 1, CBezier());
  if (corners) corners->assign(n, false);
  for (int i = 0; i + 1 < n; ++i) {
    const Point a = ExtrapolatedPoint(points, i - 1);
    const Point& b = points[i];
    const Point& c = points[i + 1];
    const Point d = ExtrapolatedPoint(points, i + 2);
    double k1 = kOpenHandleFactor * tension;
    double k2 = k1;
    if (withCorners) {
      const double turnAtB = TurnAngle(c, b, a);
      const double turnAtC = TurnAngle(d, c, b);
      if (turnAtB > kHandleTurnLimit) k1 = 0;
      if (turnAtC > kHandleTurnLimit) k2 = 0;
      if (turnAtB > kCornerTurnLimit) (*corners)[i] = true;
      if (turnAtC > kCornerTurnLimit) (*corners)[i + 1] = true;
    }
    WriteChainSegment(xs, ys, static_cast<std::size_t>(i), a, b, c, d, k1, k2);
  }
}

bool CBezierPath::MakeSmoothOpen(std::span<const Point> points, double tension) {
  if (points.size() < 2 || !std::isfinite(tension) || !AllPointsFinite(points)) return false;
  std::vector<CBezier> xs;
  std::vector<CBezier> ys;
  BuildOpenChain(points, tension, false, xs, ys, nullptr);
  return CommitCoefficients(xs, ys);
}

bool CBezierPath::MakeSmoothOpenWithCorners(std::span<const Point> points, double tension,
                                            std::vector<bool>& corners) {
  if (points.size() < 2 || !std::isfinite(tension) || !AllPointsFinite(points)) return false;
  std::vector<CBezier> xs;
  std::vector<CBezier> ys;
  std::vector<bool> found;
  BuildOpenChain(points, tension, true, xs, ys, &found);
  if (!CommitCoefficients(xs, ys)) return false;
  corners.swap(found);
  return true;
}

}  // namespace tesk
