// Evaluation, chord length and neighbour construction of one cubic segment.
#include "geometry/CBezier.h"

#include "core/MathUtil.h"

namespace tesk {

// Treats a plane curve as two separate cubics, one per coordinate, that share a parameter.
// Evaluate blends the four stored values, and Length samples an x and y pair through it.
void CBezier::Set(double start, double control1, double control2, double end) {
  c0 = start;
  c1 = control1;
  c2 = control2;
  c3 = end;
}

double CBezier::Evaluate(double t) const {
  const double u = 1.0 - t;
  return u * u * u * c0 + 3.0 * t * u * u * c1 + 3.0 * t * t * u * c2 + t * t * t * c3;
}

bool CBezier::IsLine() const { return c1 == c0 && c2 == c3; }

void CBezier::Offset(double d) {
  c0 += d;
  c1 += d;
  c2 += d;
  c3 += d;
}

double CBezier::Length(const CBezier& x, const CBezier& y, int steps) {
  if (steps <= 0) return 0.0;
  const double dt = 1.0 / steps;
  double t = 0.0;
  double sum = 0.0;
  for (int i = 0; i < steps; ++i) {
    const double x0 = x.Evaluate(t);
    const double y0 = y.Evaluate(t);
    const double x1 = x.Evaluate(t + dt);
    // The same sum t + dt becomes the next t, so each chord starts where the last one ended.
    const double y1 = y.Evaluate(t + dt);
    sum += Hypot(x1 - x0, y1 - y0);
    t += dt;
  }
  return sum;
}

// With k = 0.2 and x values 0, 10, 20, 30 the segment gets 10, 14, 16, 20.
void CBezier::FromNeighbours(const CVector2<double>& p0, const CVector2<double>& p1,
                             const CVector2<double>& p2, const CVector2<double>& p3, CBezier& x,
                             CBezier& y, double k) {
  x.Set(p1.x, p1.x + (p2.x - p0.x) * k, p2.x - (p3.x - p1.x) * k, p2.x);
  y.Set(p1.y, p1.y + (p2.y - p0.y) * k, p2.y - (p3.y - p1.y) * k, p2.y);
}

}  // namespace tesk
