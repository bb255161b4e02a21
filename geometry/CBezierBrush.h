// CBezierBrush: a CBezierPath that builds the closed outline of a stroke whose
// width varies from node to node, for the vector-object renderer to fill.
#pragma once

#include "geometry/CBezierPath.h"

#include <array>
#include <span>

namespace tesk {

class CShape;

// Owned by its user; user-interface thread. No virtual operations.
class CBezierBrush : public CBezierPath {
 public:
  CBezierBrush() = default;
  ~CBezierBrush() = default;

  // Three flags of the owner, stored together; the outline does not read them.
  void SetFlags(bool a, bool b, bool c) { flags3_ = {a, b, c}; }
  const std::array<bool, 3>& Flags() const { return flags3_; }

  // w1 t + (1 - t) w0, held within 0 .. 1.
  static double WidthAt(double t, double w0, double w1);
  // W m + (1 - m) W f: the offset for width fraction f, W being the offset at
  // full width and m the fraction of W kept at width 0.
  static double OffsetFor(double fullOffset, double keptAtZero, double f);

  // Replaces out.points (storage released; bounds untouched) by the outline:
  // forward along the curve at -offset from the start to the end, then back
  // at +offset to the start, both ends cut straight across. `widths` holds
  // one fraction per node, segment count + 1. Segments whose control box
  // misses the clip area (0, 0, clip width, clip height), when a clip
  // rectangle is set, get one step. Returns the point count; 0, with out
  // untouched, for a path without segments, a width count that does not
  // match, or an offset, kept fraction or width that is not finite.
  int BuildOutline(CShape& out, double fullOffset, double keptAtZero,
                   std::span<const double> widths) const;

 private:
  std::array<bool, 3> flags3_{};
};

}  // namespace tesk
