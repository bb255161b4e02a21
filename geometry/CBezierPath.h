// CBezierPath: a path of cubic segments built with the move, curve and line
// operators or through point lists, flattened into outlines, transformed and
// sampled. The path engine of brush scripts, curved fills, the tone curve and
// the object renderer.
#pragma once

#include "core/CVector2.h"
#include "geometry/CBezier.h"
#include "image/NRECT.h"

#include <span>
#include <vector>

namespace tesk {

class CShape;
class CShape2;

// The most steps one segment is flattened with before fine mode triples
// them: a segment's length comes from script or document numbers, and one
// point per 10 units of a 1e14-unit segment would exhaust memory. 4,096
// steps still give one point per 12 pixels along the diagonal of the
// largest canvas.
inline constexpr int kMaxSegmentSteps = 4096;
// Flatten mode 1 multiplies every segment's step count by this.
inline constexpr int kFineFlattenFactor = 3;

// A plain value owned by its user, most often a local of one command;
// user-interface thread. Coordinates are doubles (canvas pixels for most
// users, 0 .. 255 for the tone curve).
//
// Segment i is (x coefficients[i], y coefficients[i]); both lists always have
// the same length, which is the segment count. Every operator appends its
// segment through AddSegment, so a path built with the operators has one
// subpath-start flag per segment; Resize and the smooth builders change the
// segment count without touching the flags, and a segment without a flag
// does not start a subpath.
//
// Numbers that are not finite are refused: an operator, transform or builder
// given one, or whose result would overflow, answers false and leaves the
// path as it was, so brush-script numbers never reach the lists as NaN or
// infinity. No operation throws.
class CBezierPath {
 public:
  CBezierPath() = default;
  ~CBezierPath() = default;
  // A copy starts in normal flatten mode, as every new path does.
  CBezierPath(const CBezierPath& other);
  // Copies segments, flags, current point and clip rectangle; the target
  // keeps its own flatten mode.
  CBezierPath& operator=(const CBezierPath& other);

  // Removes every segment and flag (their storage released) and sets normal
  // flatten mode; the current point and the clip rectangle stay.
  void Clear();

  // Sets where the next segment starts, adding no segment (how brush scripts
  // begin a path).
  bool SetCurrentPoint(double x, double y);

  // The five operators of PDF paths, each appending one segment from the
  // current point and leaving the current point at its end. (cx, cy) is the
  // current point before the call.
  //   m: a zero-length segment at (x, y), flagged as a subpath start.
  bool MoveTo(double x, double y);
  //   c: controls (cx, cy), (x1, y1), (x2, y2), (x3, y3).
  bool CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  //   v: the current point doubles as the first control.
  bool CurveToV(double x2, double y2, double x3, double y3);
  //   y: the end point doubles as the second control.
  bool CurveToY(double x1, double y1, double x3, double y3);
  //   l: a straight segment stored with its controls on its ends (not at the
  //   thirds), the form CBezier::IsLine recognises.
  bool LineTo(double x, double y);

  // Appends one all-zero segment and one flag of the given value.
  void AddSegment(bool start);
  // Truncates to n segments or pads with all-zero ones; the flags stay. A
  // negative n is refused (false).
  bool Resize(int n);

  int SegmentCount() const { return static_cast<int>(x_.size()); }
  // Segment i's x (or y) cubic, or null when i is outside the segments.
  const CBezier* GetSegmentX(int i) const;
  const CBezier* GetSegmentY(int i) const;
  CBezier* GetSegmentX(int i);
  CBezier* GetSegmentY(int i);
  const std::vector<CBezier>& XCoefficients() const { return x_; }
  const std::vector<CBezier>& YCoefficients() const { return y_; }
  const std::vector<bool>& SubpathFlags() const { return flags_; }
  // True when any segment is flagged as a subpath start.
  bool HasSubpathStart() const;

  const CVector2<double>& CurrentPoint() const { return current_; }

  // An area of interest for the owner; all four fields 0 means none. Only
  // CBezierBrush reads it.
  void SetClipRect(const NRECT& r) { clip_ = r; }
  const NRECT& ClipRect() const { return clip_; }

  // 1 = fine (three times the steps); any other value flattens normally.
  void SetFineFlatten(int mode) { flattenMode_ = mode; }
  int FlattenMode() const { return flattenMode_; }

  // --- Flattening. Points are appended as they are computed; the shape's
  // bounds are never touched. An index outside the segments adds nothing and
  // has 0 steps.

  // 5 steps, or one per 10 units of the segment's 5-chord length beyond 40,
  // at most kMaxSegmentSteps; tripled in fine mode.
  int SegmentSteps(int i) const;
  // The rule of the variable-width outline: `defaultSteps`, then 1 below a
  // 5-chord length of 4, one per 5 units above 15, one per 10 above 30 (each
  // test overriding the one before), at most kMaxSegmentSteps; tripled in
  // fine mode.
  int SegmentStepsFrom(int i, int defaultSteps) const;
  // Appends segment i: its start point when the list is empty, then its end
  // point alone when it is straight (both cubics IsLine), otherwise the
  // points at k / n for k = 1 .. n - 1 and its end, n = SegmentSteps.
  void FlattenSegment(int i, std::vector<CVector2<double>>& points) const;
  // Every segment in order, appended to shape.points (not cleared first).
  void Flatten(CShape& shape) const;
  // Replaces shape.outlines with one empty outline, then for each segment in
  // order: a flagged one opens a new empty outline and adds no point, any
  // other is flattened into the last outline.
  void FlattenToOutlines(CShape2& shape) const;

  // --- Smooth paths through points (Catmull-Rom tangents, both handles of a
  // segment half its chord long times the handle factor). They rewrite only
  // the coefficient lists; current point, flatten mode, clip rectangle and
  // flags stay. False, with nothing changed, below the minimum point count or
  // for a point or tension that is not finite.

  // n segments through all points and back to the first; factor 0.7 x tension;
  // at least 3 points.
  bool MakeSmoothClosed(std::span<const CVector2<double>> points, double tension);
  // n - 1 segments from the first point to the last, end tangents from
  // ExtrapolatedPoint; factor 0.6 x tension (0 for 2 points: one straight
  // segment); at least 2 points.
  bool MakeSmoothOpen(std::span<const CVector2<double>> points, double tension);
  // As MakeSmoothOpen, but a handle next to a point that turns by more than
  // 45 degrees vanishes; `corners` becomes one entry per point, true where
  // the turn exceeds 110 degrees. Below 2 points `corners` is left alone too.
  bool MakeSmoothOpenWithCorners(std::span<const CVector2<double>> points, double tension,
                                 std::vector<bool>& corners);
  // points[index] inside the list; outside it, a virtual point one leg beyond
  // the nearer end after the same turn as at the last inner point (the end
  // point itself for fewer than 3 points; (0, 0) for none). Any index below 0
  // gives the point of -1, any at or above the size the point of the size.
  static CVector2<double> ExtrapolatedPoint(std::span<const CVector2<double>> points, int index);

  // --- Transforms of every control point; current point, clip rectangle,
  // flatten mode and flags stay.

  bool Translate(double dx, double dy);
  // Translates the mean of all stored control points (four per segment) to
  // (0, 0); an empty path is left alone (true).
  bool MoveCenterToOrigin();
  // About the origin.
  bool Scale(double sx, double sy);
  // (x, y) becomes (x cos a - y sin a, x sin a + y cos a) about the origin.
  bool Rotate(double angle);

  // --- Sampling; nothing changes.

  // The point of segment i at t (not clamped); false, nothing written, when
  // segment i does not exist.
  bool GetPoint(int i, double t, double& x, double& y) const;
  // The point at `distance` across the curve at t along the normal of the
  // chord from t to t + 0.001 turned by +pi/2 (unit length, or zero for a
  // zero chord). From t = 1 on, the next segment at t - 1 answers when there
  // is one. Where no segment follows and that chord would run past the end
  // of the path, the chord from t - 0.001 to t gives the normal instead: a
  // segment whose end handle sits on its end point turns back beyond it.
  bool GetOffsetPoint(int i, double t, double distance, double& x, double& y) const;
  // CBezier::Length of segment i with `steps` chords; 0 when segment i does
  // not exist or steps <= 0.
  double SegmentLength(int i, int steps) const;
  // The integer box of segment i's four control points, each truncated
  // toward zero and counted as a 1 x 1 cell; empty for an index outside.
  NRECT GetControlRect(int i) const;

 private:
  bool Append(bool start, const CBezier& x, const CBezier& y);
  // Installs new coefficient lists when every value is finite (false, path
  // unchanged, otherwise).
  bool CommitCoefficients(std::vector<CBezier>& x, std::vector<CBezier>& y);
  bool Exists(int i) const { return i >= 0 && i < SegmentCount(); }
  double FiveChordLength(int i) const;
  int Fine(int steps) const;
  // Writes the smooth builders' open chain into x and y; corners, when given,
  // gets the corner flags.
  static void BuildOpenChain(std::span<const CVector2<double>> points, double tension,
                             bool withCorners, std::vector<CBezier>& x, std::vector<CBezier>& y,
                             std::vector<bool>* corners);

  int flattenMode_ = 0;
  CVector2<double> current_;
  NRECT clip_;
  std::vector<CBezier> x_;
  std::vector<CBezier> y_;
  std::vector<bool> flags_;
};

// The angle in 0 .. pi by which the polyline c -> b -> a turns at b: the
// difference of the directions of the legs c -> b and b -> a (a zero leg has
// direction 0). Also used by the free-hand curve fitting of the input tools.
double TurnAngle(const CVector2<double>& a, const CVector2<double>& b, const CVector2<double>& c);

}  // namespace tesk
