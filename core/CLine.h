// A line through two points, with the plane geometry of the drawing tools:
// crossing of two infinite lines, distance and foot of the perpendicular,
// and whether a point projects onto the segment. Comparisons are exact: a
// line is horizontal when y0 = y1 and vertical when x0 = x1.
#pragma once

#include "core/CVector2.h"

namespace tesk {

class CLine {
public:
  CVector2<double> start;  // (x0, y0)
  CVector2<double> end;    // (x1, y1)

  CLine() = default;
  CLine(double x0, double y0, double x1, double y1) : start(x0, y0), end(x1, y1) {}

  void SetCoords(double x0, double y0, double x1, double y1);
  void SetPoints(const CVector2<double>& s, const CVector2<double>& e);

  bool IsHorizontal() const { return start.y == end.y; }
  bool IsVertical() const { return start.x == end.x; }

  // The crossing of the two infinite lines. False, and out left alone, when
  // they are parallel: both horizontal, both vertical or of equal slope.
  // A line whose ends coincide counts as horizontal for a, vertical for b.
  static bool Intersect(const CLine& a, const CLine& b, CVector2<double>& out);

  // Distance from p to the infinite line and the foot of the perpendicular.
  // For a line whose ends coincide: the distance to that point, foot there.
  void DistanceToPoint(const CVector2<double>& p, double& distance, double& footX,
                       double& footY) const;

  // Whether p lies between the perpendiculars through the two ends (ends included).
  bool ProjectsInside(const CVector2<double>& p) const;

  // The two queries as callers that hold the line elsewhere write them.
  static void DistanceToPoint(const CLine& line, const CVector2<double>& p, double& distance, double& footX,
                              double& footY) {
    line.DistanceToPoint(p, distance, footX, footY);
  }
  static bool ProjectsInside(const CLine& line, const CVector2<double>& p) { return line.ProjectsInside(p); }
};

// The point at height y (at x) of the line through start and end.
void LineXAtY(const CVector2<double>& start, const CVector2<double>& end, double y,
              CVector2<double>& out);
void LineYAtX(const CVector2<double>& start, const CVector2<double>& end, double x,
              CVector2<double>& out);

}  // namespace tesk
