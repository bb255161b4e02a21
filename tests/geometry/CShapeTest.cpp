// CShape's transforms and orientation vote, and DirectionAngle.
#include "geometry/CShape.h"

#include "core/MathUtil.h"
#include "tests/geometry/PointLists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tesk {
namespace {

using testing_geometry::kBentTriangle;
using testing_geometry::kSquare;
using testing_geometry::Points;
using testing_geometry::SamePoints;
using V = CVector2<double>;



// Fills in the points and leaves bounds at their zero default; a test that cares about bounds sets
// them itself.
CShape ShapeOf(const Points& p) {
  CShape s;
  s.points = p;
  return s;
}

TEST(CShape, ConstructedEmptyWithZeroBounds) {
  const CShape s;
  EXPECT_TRUE(s.points.empty());
  EXPECT_TRUE(s.bounds.IsEmpty());
}

// Each corner votes with the sign of its turn, whatever its size, and the majority decides: -1 for
// clockwise on the screen, 1 for the reverse, 0 for a tie or no votes. The bow tie has two turns
// each way. Because votes are counted and not area, the result can contradict the signed area of a
// concave outline.
TEST(CShape, IsClockwiseVotesOverTurns) {
  const struct {
    const char* fault;
    Points points;
    int want;
  } rows[] = {
      {"clockwise square on the screen", kSquare, -1},
      {"the same square reversed", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1},
      {"no points", {}, 0},
      {"one point", {{1, 2}}, 0},
      {"two points have no turn", {{0, 0}, {10, 0}}, 0},
      {"collinear points do not vote", {{0, 0}, {5, 0}, {10, 0}}, 0},
      {"repeated points do not vote", {{0, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 10}}, -1},
      {"a bow tie's turns balance", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 0},
      {"reflex corners outvote a clockwise area", kBentTriangle, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    EXPECT_EQ(ShapeOf(row.points).IsClockwise(), row.want);
  }
}

TEST(CShape, MirrorKeepsOrderAndFlipsOrientation) {
  CShape s = ShapeOf(kSquare);
  // Negating x alone mirrors the square while the points keep their order, so the winding
  // reverses. Scaling by a negative factor on both axes would not reverse it.
  ASSERT_TRUE(s.ScaleOffset(0, 0, -1, 1));
  EXPECT_TRUE(SamePoints(s.points, {{0, 0}, {-10, 0}, {-10, 10}, {0, 10}}, 0));
  EXPECT_EQ(s.IsClockwise(), 1);
}

TEST(CShape, TransformsRewriteEveryPointAndKeepBounds) {
  CShape s = ShapeOf({{1, 2}, {-3, 4}});
  s.bounds = NRECT(5, 6, 7, 8);
  // Scaling comes before the offset: (1, 2) becomes (1 * 2 + 10, 2 * -3 + 20) = (12, 14).
  ASSERT_TRUE(s.ScaleOffset(10, 20, 2, -3));
  EXPECT_TRUE(SamePoints(s.points, {{12, 14}, {4, 8}}, 0));
  ASSERT_TRUE(s.Rotate(kPi));
  EXPECT_TRUE(SamePoints(s.points, {{-12, -14}, {-4, -8}}, 1e-12));
  // Bounds do not follow the points through a transform, so a caller that relies on them has to
  // refresh them.
  EXPECT_EQ(s.bounds, NRECT(5, 6, 7, 8));

  // The second point is the pivot itself and must stay where it is.
  CShape turned = ShapeOf({{4, 3}, {3, 3}});
  ASSERT_TRUE(turned.RotateAbout(3, 3, kHalfPi));
  EXPECT_TRUE(SamePoints(turned.points, {{3, 4}, {3, 3}}, 1e-12))
      << "a quarter turn about (cx, cy) takes (cx + 1, cy) down to (cx, cy + 1)";
  ASSERT_TRUE(turned.RotateAbout(3, 3, 0));
  EXPECT_TRUE(SamePoints(turned.points, {{3, 4}, {3, 3}}, 1e-12));

  CShape empty;
  // An empty outline counts as success, so a false result is not a sign that there was nothing to
  // transform.
  EXPECT_TRUE(empty.ScaleOffset(1, 1, 2, 2));
  EXPECT_TRUE(empty.RotateAbout(1, 1, 1));
  EXPECT_TRUE(empty.points.empty());
}

TEST(CShape, TransformsRefuseNonFiniteArguments) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  CShape s = ShapeOf(kSquare);
  EXPECT_FALSE(s.ScaleOffset(nan, 0, 1, 1));
  EXPECT_FALSE(s.ScaleOffset(0, 0, inf, 1));
  EXPECT_FALSE(s.Rotate(inf));
  EXPECT_FALSE(s.RotateAbout(0, nan, 1));
  EXPECT_FALSE(s.RotateAbout(0, 0, nan));
  // One check covers all five refusals, since they ran on the same shape. Arguments must be tested
  // before the first point is written, or a refusal could leave the outline half changed.
  EXPECT_TRUE(SamePoints(s.points, kSquare, 0)) << "a refused transform leaves the points alone";
}

// The angle is that of the first point minus the second, with y growing downwards: (3, 3) - (2, 2)
// = (1, 1) gives kPi / 4. Equal points have no direction and yield 0.
TEST(DirectionAngle, PointsFromSecondToFirst) {
  EXPECT_DOUBLE_EQ(DirectionAngle(V(0, 1), V(0, 0)), kHalfPi) << "down the screen";
  EXPECT_DOUBLE_EQ(DirectionAngle(V(0, 0), V(0, 1)), -kHalfPi);
  EXPECT_DOUBLE_EQ(DirectionAngle(V(-1, 5), V(0, 5)), kPi);
  EXPECT_DOUBLE_EQ(DirectionAngle(V(3, 3), V(2, 2)), kPi / 4);
  EXPECT_EQ(DirectionAngle(V(7, -2), V(7, -2)), 0.0);
}

TEST(ArePointsFinite, RejectsNaNAndInfinity) {
  EXPECT_TRUE(ArePointsFinite(kSquare));
  // An empty list passes, so success does not mean there is a point to read.
  EXPECT_TRUE(ArePointsFinite(Points{}));
  EXPECT_FALSE(ArePointsFinite(Points{{0, 0}, {std::numeric_limits<double>::quiet_NaN(), 1}}));
  EXPECT_FALSE(ArePointsFinite(Points{{0, -std::numeric_limits<double>::infinity()}}));
}

}  // namespace
}  // namespace tesk
