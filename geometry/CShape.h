// CShape: one closed outline of plane points, its affine transforms and
// orientation vote, and the builders that fill it with a rectangle, rounded
// rectangle, ellipse, star, effect-line shape or thick polyline.
#pragma once

#include "core/CVector2.h"
#include "image/NRECT.h"

#include <span>
#include <vector>

namespace tesk {

// The most outer corners a star or regular polygon may have (the add-polygon
// dialog offers 3 to 200); more is refused rather than allocated.
inline constexpr int kMaxRegularPolygonCorners = 4096;

// Owned by the code that declares it, usually a local of one command, dab or
// repaint; user-interface thread. Coordinates are canvas pixels, y downwards;
// angles are radians, a positive angle turning clockwise on the screen.
class CShape {
public:
  // The vertices in drawing order; the last point joins the first.
  std::vector<CVector2<double>> points;
  // Zero from the constructor. Neither transforms nor builders write it.
  NRECT bounds;

  CShape() = default;
  ~CShape() = default;

  // Transforms rewrite every point in place, keeping count and order. Each
  // refuses (false, points unchanged) an argument that is not finite.
  // (x, y) becomes (x * sx + dx, y * sy + dy).
  bool ScaleOffset(double dx, double dy, double sx, double sy);
  // (x, y) becomes (x cos a - y sin a, x sin a + y cos a) about the origin.
  bool Rotate(double angle);
  // The mean of the points into (x, y); false, (0, 0), for no points.
  static bool Centroid(std::span<const CVector2<double>> points, double& x, double& y);
  // ScaleOffset(-cx, -cy, 1, 1), Rotate(angle), ScaleOffset(cx, cy, 1, 1),
  // all three also for angle 0.
  bool RotateAbout(double cx, double cy, double angle);

  // A vote over the turns of the closed outline, one vote per vertex whatever
  // its edge lengths: -1 when clockwise-looking turns (on the screen) are in
  // the majority, +1 when counter-clockwise ones are, 0 on a tie or below 3
  // points. Collinear and repeated points do not vote.
  int IsClockwise() const;

  // Builders replace the whole point list (its storage released) and leave
  // bounds alone; outlines run clockwise on the screen for positive sizes.
  // Sizes are full widths and heights about the centre (cx, cy). Each returns
  // false, with an empty outline, when an argument or a resulting point is not
  // finite; the result may be ignored.

  // 4 points: (L, T), (R, T), (R, B), (L, B), turned by angle about the centre.
  bool MakeRect(double cx, double cy, double w, double h, double angle);
  // 8 points: every corner followed by the midpoint of the side after it, so
  // even indices are corners and odd ones side midpoints (handle order).
  bool MakeRectWithMidpoints(double cx, double cy, double w, double h, double angle);
  // Unturned rounded rectangle of 4n + 4 points, n = arc steps in 16 .. 256;
  // corner radius = min(w, h) / 2 * rate. Starts at the left end of the top edge.
  bool BuildRoundRect(double cx, double cy, double w, double h, double rate);
  // BuildRoundRect, then turned by angle about the centre.
  bool MakeRoundRect(double cx, double cy, double w, double h, double angle, double rate);
  // n points, n in 32 .. 512 by the larger radius; the first point lies on the
  // turned x semi-axis, the last is not a copy of the first.
  bool MakeEllipse(double cx, double cy, double w, double h, double angle);
  // 2n points starting straight above the centre: even ones the n outer
  // corners at radius r, odd ones halfway between in angle at ratio * r.
  // n <= 0 gives an empty outline and false; n above kMaxRegularPolygonCorners
  // is refused.
  bool MakeRegularPolygon(double cx, double cy, double r, double ratio, int n);

  // Effect-line shapes from the segment a -> b with side normal N (the unit
  // direction turned by +pi/2, zero for a zero-length segment); half-widths.
  // 3 points: a + N w, a - N w, b.
  bool MakeWedge(double ax, double ay, double bx, double by, double w);
  // 4 points: a + N w0, a - N w0, b - N w1, b + N w1.
  bool MakeTaperedQuad(double ax, double ay, double w0, double bx, double by, double w1);
  // 4 points: a, m + N w, b, m - N w with m = a + (b - a) t (t not clamped).
  bool MakeKite(double ax, double ay, double bx, double by, double w, double t);

  // The closed ring around the open polyline `source` drawn `width` wide
  // (each side offset by width / 2): along one side from the first point to
  // the last, back along the other; square ends through the end points, one
  // mitred point per inner vertex. A mitre point farther than 4 x the
  // half-width from its vertex is replaced by a bevel (the two edges' offset
  // points), so sharp corners make no spikes; the ring then has more than 2n
  // points. Filled by the non-zero rule.
  // Fewer than 2 source points: false, the outline left as it was. `source`
  // may be this shape's own points.
  bool MakeThickPolyline(std::span<const CVector2<double>> source, double width);
};

// The direction of the vector from b to a, atan2(a.y - b.y, a.x - b.x), and
// 0 when a equals b exactly.
double DirectionAngle(const CVector2<double>& a, const CVector2<double>& b);

// Whether every coordinate is finite: fills and builders refuse anything else.
bool ArePointsFinite(std::span<const CVector2<double>> points);

}  // namespace tesk
