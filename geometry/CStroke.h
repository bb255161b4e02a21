// CStroke: the point sequence of one brush stroke: input samples averaged
// and thinned into the emitted points that the brush engine draws, with
// interpolation between them and the passes that finish a stroke.
// Window-message thread only (AddInputPoint reads the program clock).
#pragma once

#include "geometry/TStrokePoint.h"
#include "image/NRECT.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tesk {

// No virtual operations: CBrushStroke derives from it by value and is never
// destroyed through a CStroke pointer.
class CStroke {
public:
  CStroke() = default;

  // Adds one input sample; true when a point was emitted. With a smoothing
  // window the sample's x, y and pressure (in the caller's copy too) become
  // the means over the window. A sample on the last emitted position is
  // dropped unless keepDuplicates; the first eight points are never thinned,
  // later ones need minInterval ms since the last point's stamp or
  // scale x distance >= minSpacing, unless force. `first` on an empty stroke
  // emits the sample seven times.
  bool AddInputPoint(TStrokePoint& sample, double scale, bool force, bool first);
  // Empties the bounds, the emitted points and the input window; the settings stay.
  void Clear();
  // The emitted points and the six settings of other; not its input window or bounds.
  void Assign(const CStroke& other);

  int GetPointCount() const { return static_cast<int>(points_.size()); }
  // The emitted point at index clamped into the stroke; a zero point when
  // the stroke is empty.
  TStrokePoint GetPoint(int index) const;
  // The same point for changing in place. On an empty stroke: a zeroed
  // scratch point that belongs to no stroke.
  TStrokePoint& PointRef(int index);

  // Position and pressure at fraction t of the piece from point i to i + 1,
  // on the chord or on the cubic through the neighbours (k = 0.2); chord is
  // the distance between the two points. False (outputs 0) on an empty stroke.
  bool InterpolateLinear(int i, double t, double& x, double& y, double& pressure, double& chord) const;
  bool InterpolateCurve(int i, double t, double& x, double& y, double& pressure, double& chord) const;

  // Finishing (indices clamped as in GetPoint; only x, y and pressure change).
  // Point i with the mean of points i - 1, i, i + 1.
  TStrokePoint SmoothedPoint(int i) const;
  // Point i with the midpoint of points i - 1 and i + 1.
  TStrokePoint NeighbourMidpoint(int i) const;
  // Replaces point i by SmoothedPoint(i) in place: applied to successive
  // points it is a running filter. Nothing on an empty stroke.
  void SmoothPoint(int i);
  // Every point through SmoothedPoint / NeighbourMidpoint of an unchanged copy.
  void SmoothAll();
  void RelaxAll();
  // The point at index, or beyond the end the stroke continued along the
  // turn of its last three points at 0.4 x the last segment per step, pen
  // values and time extrapolated linearly and the pen values clamped.
  TStrokePoint GetExtrapolatedPoint(int index) const;

  // Settings: the input controller sets them at the start of every stroke.
  int smoothWindow = 0;             // earlier samples averaged with each new one; <= 0: off
  NRECT bounds;                     // what the brush engine changed; it unites into this
  std::uint32_t minInterval = 50;   // ms since the last emitted point
  double minSpacing = 5.0;          // scaled distance from the last emitted point
  std::uint8_t keepDuplicates = 0;
  std::uint8_t curveInterpolation = 1;  // brush engine: InterpolateCurve, else InterpolateLinear
  std::uint8_t smoothEmitted = 1;       // brush engine: SmoothPoint before drawing up to a point

private:
  // The point at index clamped into the stroke; the stroke is not empty.
  std::size_t ClampIndex(int index) const;
  const TStrokePoint& At(int index) const;
  TStrokePoint& At(int index);

  std::vector<TStrokePoint> inputWindow_;  // at most smoothWindow + 1 samples, oldest first
  std::vector<TStrokePoint> points_;
  TStrokePoint scratch_;
};

}  // namespace tesk
