// Mitre joins of offset edges, with the limit that keeps sharp corners from
// throwing their join points far from the line.
#include "geometry/internal/OffsetJoin.h"

#include "core/CLine.h"

#include <cmath>

namespace tesk::geometry_internal {
namespace {

// A mitre may reach this many offsets from its vertex (turns up to about
// 151 degrees keep their mitre).
constexpr double kMitreLimit = 4.0;

}  // namespace

TNormalTurn NormalTurn(double theta) { return {std::cos(theta), std::sin(theta)}; }

Point SideNormal(const Point& a, const Point& b, const TNormalTurn& turn) {
  Point d = b - a;
  d.SetLength(1.0);  // a zero vector stays (0, 0)
  return {d.x * turn.cosTheta - d.y * turn.sinTheta, d.x * turn.sinTheta + d.y * turn.cosTheta};
}

void AppendOffsetJoin(const Point& p, const Point& c, const Point& s, double h,
                      const TNormalTurn& turn, EInnerJoin inner, std::vector<Point>& out) {
  const Point n1 = SideNormal(p, c, turn);
  const Point n2 = SideNormal(c, s, turn);
  const Point in1 = AddScaled(c, n1, h);
  const Point in2 = AddScaled(c, n2, h);
  const CLine line1(p.x + n1.x * h, p.y + n1.y * h, in1.x, in1.y);
  const CLine line2(in2.x, in2.y, s.x + n2.x * h, s.y + n2.y * h);
  Point join = in1;  // parallel edges keep the incoming edge's offset point
  CLine::Intersect(line1, line2, join);

  const double reach = std::hypot(join.x - c.x, join.y - c.y);
  if (h == 0.0 || reach <= kMitreLimit * std::abs(h)) {  // NaN falls through
    out.push_back(join);
    return;
  }
  const Point zero;
  if (n1 == zero || n2 == zero) {
    // A zero-length edge has no direction: follow the other edge.
    out.push_back(n1 == zero ? in2 : in1);
    return;
  }
  const bool outside = h * n1.Dot(s - c) < 0.0;
  if (outside || inner == EInnerJoin::Bevel || !IsFinitePoint(join)) {
    out.push_back(in1);
    out.push_back(in2);
  } else {
    out.push_back(join);
  }
}

}  // namespace tesk::geometry_internal
