// Stroke finishing: three-point means, neighbour midpoints, the smoothing
// passes over a whole stroke and the tail continued beyond its end.
#include "geometry/CStroke.h"

#include "core/MathUtil.h"
#include "geometry/CShape.h"

#include <cmath>
#include <cstdint>

namespace tesk {
namespace {

// The three-point functions read neighbours through At, so the end points count twice there.
// SmoothAll and RelaxAll read from a copy and write into points_, which keeps each result
// independent of the ones before it, while SmoothPoint works in place. GetExtrapolatedPoint
// changes nothing and builds its tail from the last three points.
constexpr double kThird = 1.0 / 3.0;
constexpr double kTailStep = 0.4;  // of the last segment per extrapolated step

}  // namespace

TStrokePoint CStroke::SmoothedPoint(int i) const {
  if (points_.empty()) return TStrokePoint();
  const TStrokePoint& a = At(i - 1);
  const TStrokePoint& b = At(i);
  const TStrokePoint& c = At(i + 1);
  // Copying b first carries over the fields that are not averaged. At i = 0, a is b as well: x
  // values 0 and 3 give 1.
  TStrokePoint out = b;
  out.x = (a.x + b.x + c.x) * kThird;
  out.y = (a.y + b.y + c.y) * kThird;
  out.pressure = (a.pressure + b.pressure + c.pressure) * kThird;
  return out;
}

TStrokePoint CStroke::NeighbourMidpoint(int i) const {
  if (points_.empty()) return TStrokePoint();
  const TStrokePoint& a = At(i - 1);
  const TStrokePoint& c = At(i + 1);
  TStrokePoint out = At(i);
  out.x = (a.x + c.x) * 0.5;
  out.y = (a.y + c.y) * 0.5;
  out.pressure = (a.pressure + c.pressure) * 0.5;
  return out;
}

void CStroke::SmoothPoint(int i) {
  if (points_.empty()) return;
  const TStrokePoint smoothed = SmoothedPoint(i);
  PointRef(i) = smoothed;
}

void CStroke::SmoothAll() {
  // Without the copy, point i would be averaged with an already smoothed point i - 1.
  CStroke source;
  source.Assign(*this);
  for (int i = 0; i < GetPointCount(); ++i) points_[static_cast<std::size_t>(i)] = source.SmoothedPoint(i);
}

void CStroke::RelaxAll() {
  CStroke source;
  source.Assign(*this);
  for (int i = 0; i < GetPointCount(); ++i) {
    points_[static_cast<std::size_t>(i)] = source.NeighbourMidpoint(i);
  }
}

TStrokePoint CStroke::GetExtrapolatedPoint(int index) const {
  const int count = GetPointCount();
  // A turn needs two segments; shorter strokes just repeat their last point.
  if (index < count || count < 3) return GetPoint(index);

  // Steps beyond the last point: with 5 points, index 5 gives 1 and index 6 gives 2.
  const int k = index - count + 1;
  const TStrokePoint& a = points_[static_cast<std::size_t>(count - 3)];
  const TStrokePoint& b = points_[static_cast<std::size_t>(count - 2)];
  const TStrokePoint& c = points_[static_cast<std::size_t>(count - 1)];
  const double a0 = DirectionAngle(b.Position(), a.Position());
  const double a1 = DirectionAngle(c.Position(), b.Position());
  const double turn = a1 - a0;
  const double step = kTailStep * Hypot(c.x - b.x, c.y - b.y);

  TStrokePoint out = c;
  for (int j = 1; j <= k; ++j) {
    // The turn accumulates: after a 10-unit segment at angle 0 with turn 0.1, the steps are 4
    // units at 0.1, then 4 at 0.2. A full-turn jump between a0 and a1 does no harm, because j is
    // whole and cosine and sine repeat.
    const double angle = a1 + j * turn;
    out.x += step * std::cos(angle);
    out.y += step * std::sin(angle);
  }
  const double steps = k;
  out.pressure = c.pressure + steps * (c.pressure - b.pressure);
  out.twist = c.twist + steps * (c.twist - b.twist);
  out.altitude = c.altitude + steps * (c.altitude - b.altitude);
  out.azimuth = c.azimuth + steps * (c.azimuth - b.azimuth);
  out.time = c.time + static_cast<std::uint32_t>(k) * (c.time - b.time);  // wraps like the clock
  // Must follow the extrapolation, which can overshoot: pressures 0.7 then 0.9 give 1.1 after one
  // step.
  out.Clamp();
  return out;
}

}  // namespace tesk
