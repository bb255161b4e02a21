// Crossings, distances and projections of two-point lines.
#include "core/CLine.h"

#include "core/MathUtil.h"

#include <cmath>

namespace tesk {
namespace {

// Works out crossings, distances and projections by settling horizontal and vertical lines first,
// which leaves the form y = m * x + c for slanted lines. Slope divides by the x difference, so its
// callers rule out vertical lines beforehand. LineXAtY also divides by the slope and therefore
// needs a line that is not horizontal. The static and member queries change neither line; results
// go to the output arguments.
double Slope(const CVector2<double>& start, const CVector2<double>& end) {
  return (end.y - start.y) / (end.x - start.x);
}

}  // namespace

void CLine::SetCoords(double x0, double y0, double x1, double y1) {
  start = {x0, y0};
  end = {x1, y1};
}

void CLine::SetPoints(const CVector2<double>& s, const CVector2<double>& e) {
  start = s;
  end = e;
}

void LineXAtY(const CVector2<double>& start, const CVector2<double>& end, double y,
              CVector2<double>& out) {
  out = {(y - start.y) / Slope(start, end) + start.x, y};
}

void LineYAtX(const CVector2<double>& start, const CVector2<double>& end, double x,
              CVector2<double>& out) {
  out = {x, (x - start.x) * Slope(start, end) + start.y};
}

bool CLine::Intersect(const CLine& a, const CLine& b, CVector2<double>& out) {
  if (a.IsHorizontal()) {
    if (b.IsVertical()) {
      out = {b.start.x, a.start.y};
      return true;
    }
    // Past this test b is slanted, so LineXAtY can divide by its slope.
    if (b.IsHorizontal()) return false;
    LineXAtY(b.start, b.end, a.start.y, out);
    return true;
  }
  if (a.IsVertical()) {
    if (b.IsHorizontal()) {
      out = {a.start.x, b.start.y};
      return true;
    }
    if (b.IsVertical()) return false;
    LineYAtX(b.start, b.end, a.start.x, out);
    return true;
  }
  if (b.IsHorizontal()) {
    LineXAtY(a.start, a.end, b.start.y, out);
    return true;
  }
  if (b.IsVertical()) {
    LineYAtX(a.start, a.end, b.start.x, out);
    return true;
  }
  // Both lines are slanted here, so both slopes are finite quotients with a non-zero divisor.
  const double mA = Slope(a.start, a.end);
  const double cA = a.start.y - mA * a.start.x;
  const double mB = Slope(b.start, b.end);
  const double cB = b.start.y - mB * b.start.x;
  // Equal slopes never meet in one point; reporting (0, cA) as a crossing
  // would hand snapping and panel division a made-up point.
  if (mA == mB) return false;
  // Setting mA * x + cA equal to mB * x + cB gives x. For (0,0)-(2,2) and (0,4)-(4,0): slopes 1
  // and -1, intercepts 0 and 4, so x = 4 / 2 = 2 and the crossing is (2,2).
  const double x = (cB - cA) / (mA - mB);
  out = {x, mA * x + cA};
  return true;
}

void CLine::DistanceToPoint(const CVector2<double>& p, double& distance, double& footX,
                            double& footY) const {
  if (IsVertical() && IsHorizontal()) {
    // A single point: its own distance, so that a zero-length edge does not
    // look nearest to everything.
    distance = Hypot(p.x - start.x, p.y - start.y);
    footX = start.x;
    footY = start.y;
    return;
  }
  if (IsVertical()) {
    distance = std::abs(start.x - p.x);
    footX = start.x;
    footY = p.y;
    return;
  }
  if (IsHorizontal()) {
    distance = std::abs(start.y - p.y);
    footX = p.x;
    footY = start.y;
    return;
  }
  const double m = Slope(start, end);
  const double c = start.y - m * start.x;
  // The perpendicular through p has slope -1 / m; m is not zero because horizontal lines have
  // returned. For (0,0)-(2,2) and p = (0,2): m = 1, n = -1, the foot is (1,1) and the distance is
  // the square root of 2.
  const double n = -1.0 / m;
  footX = m != n ? ((p.y - n * p.x) - c) / (m - n) : 0.0;
  footY = m * footX + c;
  distance = SafeSqrt((p.y - footY) * (p.y - footY) + (p.x - footX) * (p.x - footX));
}

bool CLine::ProjectsInside(const CVector2<double>& p) const {
  CVector2<double> u1 = p - start;
  CVector2<double> u2 = end - start;
  CVector2<double> u3 = p - end;
  CVector2<double> u4 = start - end;
  u1.SetLength(1.0);
  u2.SetLength(1.0);
  u3.SetLength(1.0);
  u4.SetLength(1.0);
  // Each dot product asks whether p lies on the inner side of one end. For (0,0)-(4,0) and p =
  // (5,1) the first is positive, but the second is negative, so p projects outside.
  return u1.Dot(u2) >= 0.0 && u3.Dot(u4) >= 0.0;
}

}  // namespace tesk
