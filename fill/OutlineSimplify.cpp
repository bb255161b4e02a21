// Outline simplification and smoothing. The removal and collapse passes are
// defined as "restart the scan at the first point after every change"; they
// resume just before the change instead, which finds the same first
// qualifying point (the points before it read the same neighbours as
// before) and keeps the cost linear in the outline's length. A change that
// touches the points the first ones read across the wrap restarts at 0.
#include "fill/OutlineSimplify.h"

#include "core/MathUtil.h"
#include "geometry/CShape.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace tesk {
namespace {

using TPoints = std::vector<CVector2<double>>;

// Index i wrapped into 0 .. n - 1 (n > 0).
std::size_t Wrap(std::ptrdiff_t i, std::size_t n) {
  const auto m = static_cast<std::ptrdiff_t>(n);
  return static_cast<std::size_t>(((i % m) + m) % m);
}

const CVector2<double>& At(const TPoints& p, std::ptrdiff_t i) { return p[Wrap(i, p.size())]; }

bool IsWhole(double v) { return FractionalPart(v) == 0.0; }

bool IsRedundant(const TPoints& points, std::size_t i) {
  const auto k = static_cast<std::ptrdiff_t>(i);
  const CVector2<double>& p = At(points, k - 1);
  const CVector2<double>& c = points[i];
  const CVector2<double>& q = At(points, k + 1);
  if ((p.x == c.x && c.x == q.x) || (p.y == c.y && c.y == q.y)) return true;
  return c.x == (p.x + q.x) * 0.5 && c.y == (p.y + q.y) * 0.5;
}

// The turn between two directions in degrees, folded into 0 .. 180.
double TurnDegrees(double a, double b) {
  double t = std::fabs(a - b);
  if (t > std::numbers::pi) t = 2.0 * std::numbers::pi - t;
  return t * (1.0 / (2.0 * std::numbers::pi)) * 360.0;
}

}  // namespace

int RemoveRedundantOutlinePoints(TPoints& points) {
  if (points.size() < 4) return 0;
  int removed = 0;
  std::size_t i = 0;
  while (i < points.size()) {
    if (!IsRedundant(points, i)) {
      ++i;
      continue;
    }
    // Point i - 1 reads i's successor now; point 0 reads the last point.
    const bool wasLast = i + 1 == points.size();
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
    ++removed;
    i = wasLast || i == 0 ? 0 : i - 1;
  }
  return removed;
}

int OutlineSpanIsSteep(const TPoints& points, int i) {
  if (points.size() < 4) return -1;
  const CVector2<double>& a = At(points, i - 2);
  const CVector2<double>& b = At(points, i + 2);
  return std::fabs(a.x - b.x) <= std::fabs(a.y - b.y) ? 1 : 0;
}

int CollapseOutlineSteps(TPoints& points) {
  if (points.size() < 4) return 0;
  int collapsed = 0;
  std::size_t i = 0;
  while (i < points.size()) {
    const std::size_t n = points.size();
    const std::size_t j = i + 1 == n ? 0 : i + 1;
    CVector2<double>& p = points[i];
    const CVector2<double>& q = points[j];
    if (!(IsWhole(p.x) && IsWhole(q.x) && IsWhole(p.y) && IsWhole(q.y))) {
      ++i;
      continue;
    }
    const int steep = OutlineSpanIsSteep(points, static_cast<int>(i));
    if (steep == -1 || std::fabs(p.x - q.x) + std::fabs(p.y - q.y) != 1.0) {
      ++i;
      continue;
    }
    if (steep == 1) {
      p.x = (p.x + q.x) * 0.5;
    } else {
      p.y = (p.y + q.y) * 0.5;
    }
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(j));
    ++collapsed;
    // Points i - 2 .. i + 2 read the change; the first two read the last
    // four across the wrap, and a removed point 0 shifts every index.
    i = j == 0 || i + 4 >= n ? 0 : (i >= 3 ? i - 3 : 0);
  }
  return collapsed;
}

void SmoothOutline(TPoints& points, double limit) {
  if (points.size() < 4) return;
  const std::size_t n = points.size();
  TPoints smoothed(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto k = static_cast<std::ptrdiff_t>(i);
    const CVector2<double>& c = points[i];
    const double t1 = TurnDegrees(DirectionAngle(At(points, k - 1), c), DirectionAngle(c, At(points, k + 1)));
    const double t2 = TurnDegrees(DirectionAngle(At(points, k - 2), c), DirectionAngle(c, At(points, k + 2)));
    if (t1 < 88.0 && t2 < limit) {
      const CVector2<double>& p = At(points, k - 1);
      const CVector2<double>& q = At(points, k + 1);
      smoothed[i] = {0.3333 * p.x + 0.3334 * c.x + 0.3333 * q.x, 0.3333 * p.y + 0.3334 * c.y + 0.3333 * q.y};
    } else {
      smoothed[i] = c;
    }
  }
  points.swap(smoothed);
}

}  // namespace tesk
