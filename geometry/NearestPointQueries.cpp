// Nearest point on a path, the parameter at an x, and the nearest vertex and
// edge of a point list.
#include "geometry/NearestPointQueries.h"

#include "core/CLine.h"
#include "core/MathUtil.h"
#include "geometry/CBezierPath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tesk {
namespace {

// Samples of the refinement on one segment: 2 x its 16-chord length,
// truncated, held within 0 .. kMaxRefineSamples.
int RefineSamples(const CBezierPath& path, int segment) {
  // A 16-chord length of 40.7 gives 81.4, hence 81 samples.
  const double k = std::trunc(2 * path.SegmentLength(segment, 16));
  if (!(k > 0)) return 0;  // NaN too
  // Tested before the cast, because converting a double too large for int is undefined.
  if (k >= kMaxRefineSamples) return kMaxRefineSamples;
  return static_cast<int>(k);
}

double SquaredDistance(double px, double py, double x, double y) {
  // Leaving out the root is enough for comparing distances; callers take it once at the end.
  return (py - y) * (py - y) + (px - x) * (px - x);
}

}  // namespace

double NearestPointOnPath(const CBezierPath& path, double px, double py, int& segment, double& t) {
  segment = 0;
  t = 0;
  double best = 0;
  bool first = true;
  for (int i = 0; i < path.SegmentCount(); ++i) {
    for (int j = 0; j <= 5; ++j) {
      // The last sample is 5/6, since the joint at t = 1 is normally covered by the next segment's
      // t = 0.
      const double ti = j / 6.0;
      double x = 0, y = 0;
      path.GetPoint(i, ti, x, y);
      const double d2 = SquaredDistance(px, py, x, y);
      if (first) best = d2;
      first = false;
      if (d2 <= best) {
        segment = i;
        t = ti;
        best = d2;
      }
    }
  }
  // Only the segment that won the coarse pass is refined, so a nearer spot on another segment that
  // fell between its six samples is not found.
  const int k = RefineSamples(path, segment);
  for (int j = 0; j < k; ++j) {
    const double tj = static_cast<double>(j) / k;
    double x = 0, y = 0;
    path.GetPoint(segment, tj, x, y);
    const double d2 = SquaredDistance(px, py, x, y);
    // The fine pass starts afresh and replaces the coarse distance and t. With k = 0, as on a
    // segment of no length, the coarse result stands.
    if (j == 0) best = d2;
    if (d2 <= best) {
      t = tj;
      best = d2;
    }
  }
  return SafeSqrt(best);
}

double FindParamAtX(const CBezierPath& path, double x, int& segment, double& t) {
  segment = 0;
  t = 0;
  const int n = path.SegmentCount();
  if (n == 0) return 0;
  bool held = false;
  for (int i = 0; i < n; ++i) {
    const CBezier& sx = *path.GetSegmentX(i);
    // Half-open, so an x on a joint belongs to the segment that starts there. The loop does not
    // stop at a match, which lets the last matching segment win.
    if (sx.c0 <= x && x < sx.c3) {
      segment = i;
      held = true;
    }
  }
  if (!held) {
    // Beyond either end the curve's own end answers: the tone curve's top
    // entry comes from its last point, not from somewhere on segment 0.
    const CBezier& last = *path.GetSegmentX(n - 1);
    const CBezier& start = *path.GetSegmentX(0);
    if (x >= last.c3) {
      segment = n - 1;
      t = 1;
      return std::abs(x - last.c3);
    }
    // An x that passes both end tests without a holding segment falls through to the search on
    // segment 0.
    if (x < start.c0) return std::abs(x - start.c0);
  }
  double best = 0;
  const int k = RefineSamples(path, segment);
  for (int j = 0; j < k; ++j) {
    const double tj = static_cast<double>(j) / k;
    double px = 0, py = 0;
    path.GetPoint(segment, tj, px, py);
    const double e = std::abs(x - px);
    if (j == 0) best = e;
    if (e <= best) {
      t = tj;
      best = e;
    }
  }
  return best;
}

double NearestVertex(std::span<const CVector2<double>> points, double px, double py, int& index) {
  index = 0;
  double best = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double d2 = SquaredDistance(px, py, points[i].x, points[i].y);
    if (i == 0) best = d2;
    // Accepting equality is what makes the later of two equal points win.
    if (d2 <= best) {
      index = static_cast<int>(i);
      best = d2;
    }
  }
  return SafeSqrt(best);
}

double NearestEdge(std::span<const CVector2<double>> points, bool closed, double px, double py,
                   int& edge, double& footX, double& footY) {
  edge = -1;
  double best = 0;
  const std::size_t n = points.size();
  // The size is unsigned, so n - 1 would wrap to a huge count for an empty list.
  const std::size_t edges = closed ? n : (n == 0 ? 0 : n - 1);
  const CVector2<double> p(px, py);
  for (std::size_t i = 0; i < edges; ++i) {
    const std::size_t j = i + 1 == n ? 0 : i + 1;
    CLine line;
    line.SetCoords(points[i].x, points[i].y, points[j].x, points[j].y);
    // An edge whose perpendicular foot lies outside it is ignored even if its end is close: for
    // the edge (0,0) to (10,0), the point (12,1) finds nothing.
    if (!line.ProjectsInside(p)) continue;
    double d = 0, fx = 0, fy = 0;
    line.DistanceToPoint(p, d, fx, fy);
    // The -1 test accepts the first candidate whatever its distance, as best starts at 0. The
    // strict comparison keeps the earlier of equal edges.
    if (edge == -1 || d < best) {
      best = d;
      edge = static_cast<int>(i);
      footX = fx;
      footY = fy;
    }
  }
  return best;
}

}  // namespace tesk
