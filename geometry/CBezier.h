// CBezier: one cubic Bezier segment of one coordinate. A plane segment is an
// x and a y segment evaluated at the same parameter.
#pragma once

#include "core/CVector2.h"

namespace tesk {

// A plain value. t is normally in [0, 1] and is never clamped.
class CBezier {
public:
  double c0 = 0.0;  // value at t = 0
  double c1 = 0.0;  // first control value
  double c2 = 0.0;  // second control value
  double c3 = 0.0;  // value at t = 1

  CBezier() = default;

  void Set(double start, double control1, double control2, double end);
  // u^3 c0 + 3 t u^2 c1 + 3 t^2 u c2 + t^3 c3 with u = 1 - t, summed in this
  // order: exactly c0 at 0 and c3 at 1; outside [0, 1] the cubic extrapolates.
  double Evaluate(double t) const;
  // Both controls on their end points, by exact comparison (how straight
  // segments are stored); controls elsewhere on the chord do not count.
  bool IsLine() const;
  // Adds d to all four values.
  void Offset(double d);

  // Length of the plane curve (x, y) as the sum of `steps` chords, the
  // parameter advanced by repeated addition of 1 / steps; 0 for steps <= 0.
  static double Length(const CBezier& x, const CBezier& y, int steps);
  // The segment from p1 to p2 of the sequence p0 .. p3, tangents parallel to
  // p2 - p0 and p3 - p1 scaled by k (k = 1/6: uniform Catmull-Rom; strokes
  // use 0.2).
  static void FromNeighbours(const CVector2<double>& p0, const CVector2<double>& p1,
                             const CVector2<double>& p2, const CVector2<double>& p3, CBezier& x,
                             CBezier& y, double k);
};

}  // namespace tesk
