// CBezierPath transforms and sampling: translate, centre, scale, rotate,
// points, offset points, segment lengths and control boxes.
#include "geometry/CBezierPath.h"

#include "core/MathUtil.h"
#include "tests/geometry/PathFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tesk {
namespace {

using testing_geometry::Coeffs;
using testing_geometry::CoeffsOf;
using testing_geometry::kInf;
using testing_geometry::kNaN;
using testing_geometry::TPathOpRow;
using V = CVector2<double>;

// (0, 0) -> (10, 0) as a line segment.
CBezierPath Line10() { return testing_geometry::LineFromOrigin(10); }

// LineTo puts the handles on the ends, so the line is stored as x = 0, 0, 10, 10 and each value
// moves by 3. The current point does not follow: it stays at (10, 0) while the segment now ends at
// (13, 4).
TEST(PathTransform, TranslateMovesOnlyTheCoefficients) {
  CBezierPath path = Line10();
  path.SetClipRect(NRECT(1, 1, 5, 5));
  path.SetFineFlatten(1);
  ASSERT_TRUE(path.Translate(3, 4));
  EXPECT_EQ(CoeffsOf(path.XCoefficients()[0]), (Coeffs{3, 3, 13, 13}));
  EXPECT_EQ(CoeffsOf(path.YCoefficients()[0]), (Coeffs{4, 4, 4, 4}));
  EXPECT_EQ(path.CurrentPoint(), V(10, 0)) << "the current point stays";
  EXPECT_EQ(path.ClipRect(), NRECT(1, 1, 5, 5));
  EXPECT_EQ(path.FlattenMode(), 1);
}

// The centre is the mean of the stored control points, not the middle of the curve: the arch has y
// = 0, 10, 10, 0 with mean 5, though the curve itself rises only to 7.5.
TEST(PathTransform, MoveCenterToOriginWeighsStoredControlPoints) {
  CBezierPath arch;
  arch.CurveTo(0, 10, 10, 10, 10, 0);
  ASSERT_TRUE(arch.MoveCenterToOrigin());
  EXPECT_EQ(CoeffsOf(arch.XCoefficients()[0]), (Coeffs{-5, -5, 5, 5}));
  EXPECT_EQ(CoeffsOf(arch.YCoefficients()[0]), (Coeffs{-5, 5, 5, -5}));

  CBezierPath moveLine;
  moveLine.MoveTo(0, 0);
  moveLine.LineTo(8, 0);
  ASSERT_TRUE(moveLine.MoveCenterToOrigin());
  // Eight stored x values, four zeros from the move and 0, 0, 8, 8 from the line, add up to 16, so
  // the mean is 2.
  EXPECT_EQ(CoeffsOf(moveLine.XCoefficients()[0]), (Coeffs{-2, -2, -2, -2}))
      << "the m point counts four times: the shift is (-2, 0), not (-4, 0)";
  EXPECT_EQ(CoeffsOf(moveLine.XCoefficients()[1]), (Coeffs{-2, -2, 6, 6}));
  EXPECT_EQ(CoeffsOf(moveLine.YCoefficients()[1]), (Coeffs{0, 0, 0, 0}));

  CBezierPath empty;
  EXPECT_TRUE(empty.MoveCenterToOrigin());
  EXPECT_EQ(empty.SegmentCount(), 0);
}

TEST(PathTransform, ScaleAndRotateAboutTheOrigin) {
  CBezierPath path;
  path.SetCurrentPoint(1, 0);
  path.CurveTo(2, 3, -4, 5, 6, -7);
  CBezierPath scaled = path;
  ASSERT_TRUE(scaled.Scale(2, -1));
  EXPECT_EQ(CoeffsOf(scaled.XCoefficients()[0]), (Coeffs{2, 4, -8, 12}));
  EXPECT_EQ(CoeffsOf(scaled.YCoefficients()[0]), (Coeffs{0, -3, -5, 7}))
      << "mirrored about the x axis";

  ASSERT_TRUE(path.Rotate(kHalfPi));
  const CBezier& x = path.XCoefficients()[0];
  const CBezier& y = path.YCoefficients()[0];
  // A double cannot hold half pi exactly, so its cosine comes out near 6e-17 rather than 0 and the
  // turned coordinates need a tolerance.
  EXPECT_NEAR(x.c0, 0, 1e-15) << "(1, 0) turns to (0, 1)";
  EXPECT_NEAR(y.c0, 1, 1e-15);
  EXPECT_NEAR(x.c3, 7, 1e-15) << "(6, -7) turns to (7, 6)";
  EXPECT_NEAR(y.c3, 6, 1e-15);
  EXPECT_EQ(path.CurrentPoint(), V(6, -7));
}

TEST(PathTransform, NonFiniteResultsAreRefused) {
  const TPathOpRow rows[] = {
      {"translate by NaN", [](CBezierPath& p) { return p.Translate(kNaN, 0); }},
      {"translate into overflow", [](CBezierPath& p) { return p.Translate(0, 1.7e308); }},
      {"scale by infinity", [](CBezierPath& p) { return p.Scale(1, kInf); }},
      {"scale into overflow", [](CBezierPath& p) { return p.Scale(1e300, 1); }},
      {"rotate by NaN", [](CBezierPath& p) { return p.Rotate(kNaN); }},
      {"rotate by infinity", [](CBezierPath& p) { return p.Rotate(-kInf); }},
      {"a centre whose sum overflows",
       [](CBezierPath& p) {
         p.LineTo(1.7e308, 1e308);
         p.LineTo(1.7e308, 1e308);
         return p.MoveCenterToOrigin();
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    CBezierPath path;
    // Large enough for finite arguments to overflow: y = 1e308 moved by 1.7e308 and x = 1e10
    // scaled by 1e300 both pass the largest double, about 1.8e308.
    path.SetCurrentPoint(1e10, 1e308);
    path.LineTo(-1e10, 1e308);
    CBezierPath before = path;
    EXPECT_FALSE(row.op(path));
    // Runs over the copy's segments, because the centring row appends two more before it is
    // refused. A refused transform must leave these coefficients exactly as they were.
    for (int i = 0; i < before.SegmentCount(); ++i) {
      EXPECT_EQ(CoeffsOf(path.XCoefficients()[i]), CoeffsOf(before.XCoefficients()[i])) << i;
      EXPECT_EQ(CoeffsOf(path.YCoefficients()[i]), CoeffsOf(before.YCoefficients()[i])) << i;
    }
  }
}

TEST(PathTransform, GetPoint) {
  CBezierPath path;
  path.SetCurrentPoint(1, 2);
  path.CurveTo(5, 9, -3, 4, 7, 8);
  double x = 0, y = 0;
  ASSERT_TRUE(path.GetPoint(0, 0, x, y));
  EXPECT_EQ(V(x, y), V(1, 2));
  ASSERT_TRUE(path.GetPoint(0, 1, x, y));
  EXPECT_EQ(V(x, y), V(7, 8));
  ASSERT_TRUE(path.GetPoint(0, 2, x, y));
  EXPECT_EQ(x, path.XCoefficients()[0].Evaluate(2)) << "t is not clamped";
  x = -99;
  y = -99;
  EXPECT_FALSE(path.GetPoint(-1, 0.5, x, y));
  EXPECT_FALSE(path.GetPoint(1, 0.5, x, y));
  EXPECT_EQ(V(x, y), V(-99, -99)) << "nothing is written";
}

// A positive distance goes along (-dy, dx) of the direction. The second segment of corner runs
// towards larger y with normal (-1, 0), so t = 1 moves (10, 0) to (8, 0), and t = 1.5 moves that
// segment's middle (10, 5) to (8, 5).
TEST(PathTransform, OffsetPoints) {
  CBezierPath corner = Line10();  // then up to (10, 10)
  corner.LineTo(10, 10);
  CBezierPath handled;  // its end tangent runs along the curve
  handled.CurveTo(3, 0, 7, 0, 10, 0);
  CBezierPath moveOnly;
  moveOnly.MoveTo(4, 5);
  const CBezierPath line = Line10();

  const struct {
    const char* fault;
    const CBezierPath* path;
    int i;
    double t, distance;
    V want;
  } rows[] = {
      {"across the middle", &line, 0, 0.5, 2, {5, 2}},
      {"the other side", &line, 0, 0.5, -2, {5, -2}},
      {"the end takes the next segment's start normal", &corner, 0, 1, 2, {8, 0}},
      {"beyond 1 the next segment at t - 1", &corner, 0, 1.5, 2, {8, 5}},
      // The end handle of a line sits on its end point, so the curve turns
      // back just past it; a normal taken from there would put the end of a
      // stroke outline on the wrong side.
      {"the path's end keeps its side", &line, 0, 1, 2, {10, 2}},
      {"the path's end, other side", &line, 0, 1, -2, {10, -2}},
      {"just before the path's end", &line, 0, 0.9999999999999999, 2, {10, 2}},
      {"a live end tangent gives the same side", &handled, 0, 1, 2, {10, 2}},
      {"the start of a line", &line, 0, 0, 2, {0, 2}},
      {"a zero chord has no normal", &moveOnly, 0, 0.5, 3, {4, 5}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    double x = 0, y = 0;
    // A zero chord still succeeds and returns the point without an offset; an index outside the
    // path is refused and leaves x and y as they were.
    ASSERT_TRUE(row.path->GetOffsetPoint(row.i, row.t, row.distance, x, y));
    EXPECT_NEAR(x, row.want.x, 1e-9);
    EXPECT_NEAR(y, row.want.y, 1e-9);
  }
  double x = 7, y = 7;
  EXPECT_FALSE(line.GetOffsetPoint(1, 0.5, 1, x, y));
  EXPECT_FALSE(line.GetOffsetPoint(-1, 0.5, 1, x, y));
  EXPECT_EQ(V(x, y), V(7, 7));
}

TEST(PathTransform, SegmentLength) {
  const CBezierPath line = Line10();
  for (int steps : {1, 2, 5, 16, 100}) {
    SCOPED_TRACE(steps);
    // Even steps of t land unevenly on the line, at x = 1.04 for t = 0.2, but in order from 0 to
    // 10, so their chords add up to 10 for any step count.
    EXPECT_NEAR(line.SegmentLength(0, steps), 10, 1e-12);
  }
  // Zero or negative steps and an index outside the path give 0, which a caller cannot tell from a
  // segment of no length.
  EXPECT_EQ(line.SegmentLength(0, 0), 0);
  EXPECT_EQ(line.SegmentLength(0, -3), 0);
  EXPECT_EQ(line.SegmentLength(1, 5), 0);
  EXPECT_EQ(line.SegmentLength(-1, 5), 0);
}

TEST(PathTransform, ControlRect) {
  CBezierPath path;
  path.SetCurrentPoint(0.5, 0.5);
  path.CurveTo(-0.5, 2.7, 3.9, 0, 3, 1);
  // The x values 0.5, -0.5, 3.9 and 3 truncate to 0, 0, 3 and 3, and the width counts both end
  // cells: 3 - 0 + 1 = 4.
  EXPECT_EQ(path.GetControlRect(0), NRECT(0, 0, 4, 3)) << "truncation toward zero, 1 x 1 cells";

  path.SetCurrentPoint(-7.5, 20.2);
  path.LineTo(-2.1, 12.9);
  // Truncation takes -7.5 to -7, so with negative coordinates the box can start inside the
  // outermost control point. From -7 to -2 is 6 cells, from 12 to 20 is 9.
  EXPECT_EQ(path.GetControlRect(1), NRECT(-7, 12, 6, 9));
  EXPECT_EQ(path.GetControlRect(2), NRECT()) << "an index outside gives the empty box";

  CBezierPath huge;
  huge.SetCurrentPoint(-1e300, 1e300);
  huge.LineTo(1e300, -1e300);
  // Saturates instead of overflowing: an extent past 32 bits keeps the part
  // about the origin.
  const NRECT box = huge.GetControlRect(0);
  // The far edge is -2^30 + 2^31 - 1 = 2^30 - 1, so x + width still fits 32 bits.
  EXPECT_EQ(box, NRECT(-(1 << 30), -(1 << 30), std::numeric_limits<std::int32_t>::max(),
                       std::numeric_limits<std::int32_t>::max()));
}

}  // namespace
}  // namespace tesk
