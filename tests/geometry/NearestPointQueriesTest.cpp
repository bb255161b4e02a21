// Nearest point on a path, the parameter at an x (the tone curve's lookup),
// and the nearest vertex and edge of a point list.
#include "geometry/NearestPointQueries.h"

#include "geometry/CBezierPath.h"
#include "tests/geometry/PointLists.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tesk {
namespace {

using testing_geometry::Points;

TEST(NearestPointQueries, NearestVertex) {
  // Vertices 1 and 2 coincide, so an equal distance has to replace the earlier find for index 2 to
  // come out.
  const Points points = {{0, 0}, {10, 0}, {10, 0}};
  int index = -1;
  EXPECT_DOUBLE_EQ(NearestVertex(points, 10, 1, index), 1);
  EXPECT_EQ(index, 2) << "the later of equal points wins";
  EXPECT_DOUBLE_EQ(NearestVertex(points, -3, 4, index), 5);
  EXPECT_EQ(index, 0);
  index = 7;
  EXPECT_EQ(NearestVertex(Points{}, 5, 5, index), 0);
  EXPECT_EQ(index, 0);
}

TEST(NearestPointQueries, NearestEdge) {
  const Points bend = {{0, 0}, {10, 0}, {10, 10}};
  // An edge counts only if the foot of the perpendicular falls on it, ends included. From (-5, -5)
  // neither edge has such a foot, so the edge is -1, the distance 0 and the foot keeps the -99 set
  // below. From (4, 6) the open bend has two edges at distance 6, and the earlier one wins.
  const struct {
    const char* fault;
    bool closed;
    double px, py;
    int edge;
    double distance, footX, footY;
  } rows[] = {
      {"above the first edge", false, 5, 3, 0, 3, 5, 0},
      {"right of the second edge", false, 12, 5, 1, 2, 10, 5},
      {"beyond both ends of an open polyline", false, -5, -5, -1, 0, -99, -99},
      {"the closing edge wins when nearest", true, 4, 6, 2, std::sqrt(2.0), 5, 5},
      {"no closing edge when open", false, 4, 6, 0, 6, 4, 0},
      {"equal distances: the earlier edge", false, 10, 0, 0, 0, 10, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    int edge = 99;
    double fx = -99, fy = -99;
    EXPECT_NEAR(NearestEdge(bend, row.closed, row.px, row.py, edge, fx, fy), row.distance, 1e-12);
    EXPECT_EQ(edge, row.edge);
    EXPECT_NEAR(fx, row.footX, 1e-12);
    EXPECT_NEAR(fy, row.footY, 1e-12);
  }
  int edge = 5;
  double fx = 0, fy = 0;
  // A distance of 0 is also returned when there is no edge at all, so callers must look at the
  // edge index to tell this from a point lying on an edge.
  EXPECT_EQ(NearestEdge(Points{}, true, 1, 1, edge, fx, fy), 0);
  EXPECT_EQ(edge, -1);
  EXPECT_EQ(NearestEdge(Points{{3, 3}}, false, 1, 1, edge, fx, fy), 0);
  EXPECT_EQ(edge, -1) << "one open point has no edge";
}

TEST(NearestPointQueries, NearestPointOnPath) {
  CBezierPath line;
  // A new path starts at the origin, so this one call makes the segment from (0, 0) to (100, 0).
  line.LineTo(100, 0);
  int segment = -1;
  double t = -1;
  EXPECT_DOUBLE_EQ(NearestPointOnPath(line, 0, 10, segment, t), 10);
  EXPECT_EQ(segment, 0);
  EXPECT_EQ(t, 0);
  EXPECT_DOUBLE_EQ(NearestPointOnPath(line, 50, 5, segment, t), 5);
  EXPECT_EQ(t, 0.5) << "refined on the segment: 200 samples";

  CBezierPath two = line;
  two.LineTo(100, 100);
  EXPECT_NEAR(NearestPointOnPath(two, 103, 50, segment, t), 3, 1e-12);
  EXPECT_EQ(segment, 1);
  EXPECT_EQ(t, 0.5);
  // The corner is at distance 0 from both segments: from the first at t = 1 and from the second at
  // t = 0. The second is reported.
  EXPECT_NEAR(NearestPointOnPath(two, 100, 0, segment, t), 0, 1e-12);
  EXPECT_EQ(segment, 1) << "a shared end is found as the next segment's start";
  EXPECT_EQ(t, 0);

  segment = 3;
  t = 3;
  EXPECT_EQ(NearestPointOnPath(CBezierPath(), 1, 1, segment, t), 0);
  EXPECT_EQ(segment, 0);
  EXPECT_EQ(t, 0);
}

TEST(NearestPointQueries, FindParamAtX) {
  CBezierPath path;
  path.LineTo(50, 0);
  path.LineTo(100, 0);
  // The returned difference is how far the x found lies from the x asked for. It is 0 inside the
  // path and 130 - 100 = 30 or 0 - (-8) = 8 beyond its ends, where the result stays at the nearest
  // end.
  const struct {
    const char* fault;
    double x;
    int segment;
    double t, difference;
  } rows[] = {
      {"a shared end belongs to the next segment", 50, 1, 0, 0},
      {"inside the first segment", 25, 0, 0.5, 0},
      {"inside the second segment", 75, 1, 0.5, 0},
      {"the last end is the last segment at t = 1", 100, 1, 1, 0},
      {"beyond the last end too", 130, 1, 1, 30},
      {"before the first start is segment 0 at t = 0", -8, 0, 0, 8},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    int segment = -1;
    double t = -1;
    EXPECT_NEAR(FindParamAtX(path, row.x, segment, t), row.difference, 1e-12);
    EXPECT_EQ(segment, row.segment);
    EXPECT_EQ(t, row.t);
  }

  // The tone curve's top entry comes from its last point.
  CBezierPath tone;
  ASSERT_TRUE(tone.MakeSmoothOpen(Points{{0, 0}, {64, 90}, {192, 200}, {255, 255}}, 1.0));
  int segment = -1;
  double t = -1, x = 0, y = 0;
  // The difference and the y value are compared exactly, so the lookup has to land on t = 1 itself
  // and not on a sample just before it.
  EXPECT_EQ(FindParamAtX(tone, 255, segment, t), 0);
  ASSERT_TRUE(tone.GetPoint(segment, t, x, y));
  EXPECT_EQ(y, 255);

  // A gap between segments searches segment 0.
  CBezierPath gap;
  gap.LineTo(50, 0);
  // This moves the current point without drawing, so no segment covers x from 50 to 60.
  gap.SetCurrentPoint(60, 0);
  gap.LineTo(100, 0);
  // The nearest x on segment 0 is its end at 50, which is 5 away. The samples stop short of t = 1,
  // as the last check requires, so the result is slightly off and needs the tolerance.
  EXPECT_NEAR(FindParamAtX(gap, 55, segment, t), 5, 0.05);
  EXPECT_EQ(segment, 0);
  EXPECT_LT(t, 1);

  segment = 4;
  t = 4;
  EXPECT_EQ(FindParamAtX(CBezierPath(), 3, segment, t), 0);
  EXPECT_EQ(segment, 0);
  EXPECT_EQ(t, 0);
}

// A segment of document or script size must not make the refinement loop
// run for billions of samples.
TEST(NearestPointQueries, RefinementIsBounded) {
  CBezierPath huge;
  huge.LineTo(1e12, 0);
  int segment = -1;
  double t = -1;
  // With a capped number of samples the steps on such a segment are very long, so the distance may
  // be far from the true 1. It is only required to be finite, and t to be near the middle.
  const double d = NearestPointOnPath(huge, 5e11, 1, segment, t);
  EXPECT_EQ(segment, 0);
  EXPECT_GT(t, 0.4);
  EXPECT_LT(t, 0.6);
  EXPECT_TRUE(std::isfinite(d));
  // The tolerance is the length of one step when the segment is divided into the maximum number of
  // samples.
  EXPECT_NEAR(FindParamAtX(huge, 5e11, segment, t), 0, 1e12 / kMaxRefineSamples);
  EXPECT_EQ(segment, 0);
  EXPECT_NEAR(t, 0.5, 1e-4);
}

}  // namespace
}  // namespace tesk
