// Side normals and mitre joins shared by the thick-polyline and frame-band
// builders: the offset of an edge and the point where two offsets meet.
#pragma once

#include "geometry/internal/PointOps.h"

#include <vector>

namespace tesk::geometry_internal {

// The turn from an edge's direction to its side normal: +pi/2 points to the
// right of the direction of travel on the screen, -pi/2 to the left. cos and
// sin are taken of the angle itself, so the normal of (1, 0) for +pi/2 is
// (6.1e-17, 1), not (0, 1).
struct TNormalTurn {
  double cosTheta;
  double sinTheta;
};
TNormalTurn NormalTurn(double theta);

// The unit direction of a -> b turned by the normal turn; (0, 0) when a and b
// coincide.
Point SideNormal(const Point& a, const Point& b, const TNormalTurn& turn);

// What a join on the inside of a turn becomes when its mitre point lies
// beyond the limit: a bevel like the outside (one stroke filled by the
// non-zero rule stays covered), or the mitre point itself (the inset corner
// of a frame band at a sharp convex corner, which a bevel would push outside
// the panel).
enum class EInnerJoin { Bevel, Mitre };

// Appends the join at vertex c between the edges p -> c and c -> s, both
// offset by h along their side normals: the crossing of the two offset lines
// (the incoming edge's offset point when they are parallel). A crossing
// farther than 4 |h| from c becomes, outside the turn, the bevel of both
// edges' offset points, and inside it what `inner` says; next to a
// zero-length edge, the other edge's offset point.
void AppendOffsetJoin(const Point& p, const Point& c, const Point& s, double h,
                      const TNormalTurn& turn, EInnerJoin inner, std::vector<Point>& out);

}  // namespace tesk::geometry_internal
