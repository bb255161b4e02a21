// The rectangle, rounded rectangle, ellipse and star builders of CShape:
// point counts, start points, order, and refusal of non-finite input.
#include "geometry/CShape.h"

#include "core/MathUtil.h"
#include "tests/geometry/PathFixtures.h"
#include "tests/geometry/PointLists.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <set>
#include <utility>

namespace tesk {
namespace {

using testing_geometry::Points;
using testing_geometry::SamePoints;

using testing_geometry::kInf;
using testing_geometry::kNaN;

// A shape that already holds points and bounds, so a builder that appends or
// touches bounds shows.
CShape Used() {
  CShape s;
  s.points.assign(100, CVector2<double>(7, 7));
  s.bounds = NRECT(1, 2, 3, 4);
  return s;
}

TEST(CShapeBuilders, MakeRect) {
  // The arguments are centre, width, height and angle. Corners start at the top left and run
  // clockwise on the screen, where y grows downwards; IsClockwise reports that direction as -1.
  CShape s = Used();
  ASSERT_TRUE(s.MakeRect(0, 0, 10, 20, 0));
  EXPECT_TRUE(SamePoints(s.points, {{-5, -10}, {5, -10}, {5, 10}, {-5, 10}}, 0));
  EXPECT_EQ(s.bounds, NRECT(1, 2, 3, 4));
  EXPECT_EQ(s.IsClockwise(), -1);

  // A quarter turn takes (x, y) to (-y, x), so (-5, -10) lands on (10, -5). The tolerance is
  // needed because the cosine of the rounded kHalfPi is not exactly 0.
  ASSERT_TRUE(s.MakeRect(0, 0, 10, 20, kHalfPi));
  EXPECT_TRUE(SamePoints(s.points, {{10, -5}, {10, 5}, {-10, 5}, {-10, -5}}, 1e-12))
      << "a positive angle turns clockwise on the screen";
}

TEST(CShapeBuilders, MakeRectWithMidpointsPutsHandlesInOrder) {
  CShape s = Used();
  ASSERT_TRUE(s.MakeRectWithMidpoints(50, 40, 20, 10, 0));
  EXPECT_TRUE(SamePoints(s.points, {{40, 35}, {50, 35}, {60, 35}, {60, 40}, {60, 45}, {50, 45},
                                    {40, 45}, {40, 40}},
                         0));

  CShape corners;
  // A turned rectangle is checked against MakeRect with the same arguments, so both builders must
  // agree on the first corner, the direction and the sense of the angle.
  ASSERT_TRUE(s.MakeRectWithMidpoints(50, 40, 20, 10, 0.7));
  ASSERT_TRUE(corners.MakeRect(50, 40, 20, 10, 0.7));
  ASSERT_EQ(s.points.size(), 8u);
  for (std::size_t i = 0; i < 8; i += 2) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(s.points[i].x, corners.points[i / 2].x, 1e-12) << "even indices are corners";
    EXPECT_NEAR(s.points[i].y, corners.points[i / 2].y, 1e-12);
    // The index wraps, so the last midpoint, at 7, lies between corner 6 and corner 0.
    const auto& next = s.points[(i + 2) % 8];
    EXPECT_NEAR(s.points[i + 1].x, (s.points[i].x + next.x) / 2, 1e-12) << "odd: side midpoints";
    EXPECT_NEAR(s.points[i + 1].y, (s.points[i].y + next.y) / 2, 1e-12);
  }
}

TEST(CShapeBuilders, RoundRectPointCountsFollowTheArcRule) {
  const struct {
    const char* fault;
    double w, h, rate;
    std::size_t points;
  } rows[] = {
      {"rate 0 still takes the least steps", 40, 20, 0, 68},
      {"a 78.5-pixel arc is raised to 16 steps", 100, 100, 1, 68},
      {"radius 1000 gives 196 steps", 2000, 2000, 1, 788},
      {"radius 2000 is capped at 256 steps", 4000, 4000, 1, 1028},
      {"the smaller half-side sets the radius", 4000, 2000, 1, 788},
      {"a negative rate takes the least steps", 100, 100, -1, 68},
      {"a huge radius cannot overflow the step count", 1e300, 1e300, 1, 1028},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    CShape s = Used();
    // For the 1e300 row the limit has to apply before the step count becomes an integer, because
    // converting an out-of-range double to an integer type is undefined.
    EXPECT_TRUE(s.BuildRoundRect(0, 0, row.w, row.h, row.rate));
    EXPECT_EQ(s.points.size(), row.points);
    EXPECT_EQ(s.bounds, NRECT(1, 2, 3, 4));
  }
}

// A radius of 0 collapses each arc onto its corner but keeps its points, so the count does not
// depend on the rate being zero. Code that walks this outline must cope with edges of zero length.
TEST(CShapeBuilders, RoundRectWithRateZeroRepeatsEachCorner) {
  CShape s;
  ASSERT_TRUE(s.BuildRoundRect(0, 0, 40, 20, 0));
  ASSERT_EQ(s.points.size(), 68u);
  EXPECT_EQ(s.points[0], CVector2<double>(-20, -10)) << "starts at the left end of the top edge";
  // Read from index 1, the four corners stand 17 times in a row each.
  const Points corners = {{20, -10}, {20, 10}, {-20, 10}, {-20, -10}};
  // A corner's run begins at the end of one edge and finishes with the start of the next, hence
  // the shift by one. Corner 0 fills indices 1 to 17, and the last run wraps round to index 0.
  for (std::size_t k = 0; k < 68; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(s.points[(k + 1) % 68], corners[k / 17]);
  }
}

TEST(CShapeBuilders, RoundRectOfFullRateIsACircle) {
  CShape s;
  ASSERT_TRUE(s.BuildRoundRect(0, 0, 100, 100, 1));
  ASSERT_EQ(s.points.size(), 68u);
  // The set compares coordinates exactly, so 64 distinct points out of 68 means the two ends of
  // each zero-length edge are equal to the last bit, not just close.
  std::set<std::pair<double, double>> distinct;
  for (const auto& p : s.points) {
    distinct.insert({p.x, p.y});
    EXPECT_NEAR(std::hypot(p.x, p.y), 50, 1e-9);
  }
  EXPECT_EQ(distinct.size(), 64u) << "the two ends of every edge coincide";
  EXPECT_EQ(s.points[0], CVector2<double>(0, -50));
}

TEST(CShapeBuilders, RoundRectArcsRunClockwiseAroundTheirCorners) {
  CShape s;
  // The radius is 0.5 * 200 / 2 = 50. The rectangle spans x from -140 to 160 and y from -80 to
  // 120, and the arc centres sit 50 inside its corners, the first at (110, -30).
  ASSERT_TRUE(s.BuildRoundRect(10, 20, 300, 200, 0.5));  // r = 50, n = 16
  ASSERT_EQ(s.points.size(), 68u);
  const Points arcCentres = {{110, -30}, {110, 70}, {-90, 70}, {-90, -30}};
  const Points edgeEnds = {{-90, -80}, {110, -80}, {160, -30}, {160, 70},
                           {110, 120}, {-90, 120}, {-140, 70}, {-140, -30}};
  for (std::size_t side = 0; side < 4; ++side) {
    SCOPED_TRACE(side);
    // Each side owns 17 points: the start and end of its straight edge, then 15 points inside the
    // arc. The arc's final point is stored as the start of the next side's edge.
    const std::size_t base = side * 17;
    EXPECT_TRUE(SamePoints({s.points[base], s.points[base + 1]},
                           {edgeEnds[2 * side], edgeEnds[2 * side + 1]}, 1e-12));
    for (std::size_t i = 2; i < 17; ++i) {
      const auto& p = s.points[base + i];
      EXPECT_NEAR(std::hypot(p.x - arcCentres[side].x, p.y - arcCentres[side].y), 50, 1e-9);
    }
  }
  EXPECT_EQ(s.IsClockwise(), -1);

  CShape turned;
  // The angle comes before the rate here, whereas BuildRoundRect takes the rate as its fifth
  // argument. Swapping the two still compiles.
  ASSERT_TRUE(turned.MakeRoundRect(10, 20, 300, 200, 0.3, 0.5));
  ASSERT_TRUE(s.RotateAbout(10, 20, 0.3));
  // Zero tolerance demands the same arithmetic as RotateAbout, not merely an equivalent rotation.
  EXPECT_TRUE(SamePoints(turned.points, s.points, 0))
      << "MakeRoundRect is BuildRoundRect turned about the centre";
}

// The larger semi-axis r sets the count at about one point per 8 pixels of 2 * pi * r, held to 32
// through 512. For r = 500 that is 3141.6 / 8, cut to 392; for r = 10 it is 7, raised to 32.
TEST(CShapeBuilders, EllipsePointCountsAndStart) {
  const struct {
    const char* fault;
    double w, h;
    std::size_t points;
  } rows[] = {
      {"7 steps are raised to 32", 20, 10, 32},
      {"the larger radius sets the count", 1000, 400, 392},
      {"the taller radius counts too", 400, 1000, 392},
      {"a 2000-pixel circle is capped at 512", 2000, 2000, 512},
      {"a huge ellipse cannot overflow the count", 1e300, 1e300, 512},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    CShape s = Used();
    EXPECT_TRUE(s.MakeEllipse(5, 6, row.w, row.h, 0));
    ASSERT_EQ(s.points.size(), row.points);
    EXPECT_EQ(s.points[0], CVector2<double>(5 + row.w / 2, 6)) << "starts on the x semi-axis";
    EXPECT_GT(s.points[1].y, 6) << "then runs down the screen";
    EXPECT_EQ(s.bounds, NRECT(1, 2, 3, 4));
  }
}

TEST(CShapeBuilders, TurnedEllipseStartsOnTheTurnedAxis) {
  CShape s;
  const double a = 0.4;
  ASSERT_TRUE(s.MakeEllipse(100, 50, 80, 30, a));
  ASSERT_EQ(s.points.size(), 32u);
  EXPECT_NEAR(s.points[0].x, 100 + 40 * std::cos(a), 1e-12);
  EXPECT_NEAR(s.points[0].y, 50 + 40 * std::sin(a), 1e-12);
  // The outline closes implicitly from the last point back to the first, so a consumer must supply
  // that edge itself.
  EXPECT_NE(s.points.back(), s.points.front()) << "the last point is no copy of the first";
  for (const auto& p : s.points) {
    // Turned back by -a, every point lies on the axis-aligned ellipse.
    const double dx = p.x - 100;
    const double dy = p.y - 50;
    // u and v are the point's coordinates along the turned axes. With semi-axes 40 and 15, the
    // ellipse equation must then give 1.
    const double u = dx * std::cos(a) + dy * std::sin(a);
    const double v = -dx * std::sin(a) + dy * std::cos(a);
    EXPECT_NEAR(u * u / (40.0 * 40.0) + v * v / (15.0 * 15.0), 1, 1e-12);
  }
}

// The arguments are centre, outer radius, ratio and corner count. Even points lie on the outer
// radius 8, odd ones on 8 * 0.5 = 4, so n = 5 gives 10 points.
TEST(CShapeBuilders, RegularPolygonAndStar) {
  CShape s = Used();
  ASSERT_TRUE(s.MakeRegularPolygon(10, 20, 8, 0.5, 5));
  ASSERT_EQ(s.points.size(), 10u);
  for (std::size_t k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    // The integer division k / 2 numbers the outer corners, and odd points add half a corner step.
    // Subtracting kHalfPi turns the first corner upwards, since y grows downwards.
    const double a = (k / 2) * (2 * kPi / 5) + (k % 2 ? kPi / 5 : 0) - kHalfPi;
    const double radius = k % 2 ? 4 : 8;
    EXPECT_NEAR(s.points[k].x, 10 + radius * std::cos(a), 1e-12);
    EXPECT_NEAR(s.points[k].y, 20 + radius * std::sin(a), 1e-12);
  }
  EXPECT_NEAR(s.points[0].x, 10, 1e-12) << "the first corner stands straight above the centre";
  EXPECT_NEAR(s.points[0].y, 12, 1e-12);
  EXPECT_EQ(s.bounds, NRECT(1, 2, 3, 4));

  // Ratio cos(pi / n) puts the odd points on the sides of the n-gon.
  ASSERT_TRUE(s.MakeRegularPolygon(0, 0, 10, std::cos(kPi / 3), 3));
  ASSERT_EQ(s.points.size(), 6u);
  for (std::size_t k = 1; k < 6; k += 2) {
    const auto& a = s.points[k - 1];
    const auto& m = s.points[k];
    const auto& b = s.points[(k + 1) % 6];
    // This cross product is 0 exactly when m lies on the line through a and b.
    EXPECT_NEAR((m.x - a.x) * (b.y - a.y) - (m.y - a.y) * (b.x - a.x), 0, 1e-9) << k;
  }
}

// The outline needs 2 * n points, so the count has to be checked before it is doubled; with
// INT_MAX the product would no longer fit an int. Refused counts also empty the shape instead of
// leaving the earlier points.
TEST(CShapeBuilders, RegularPolygonCornerCountIsBounded) {
  const struct {
    const char* fault;
    int n;
    bool built;
    std::size_t points;
  } rows[] = {
      {"no corners give an empty outline", 0, false, 0},
      {"a negative count gives an empty outline", -3, false, 0},
      {"the largest count is built", kMaxRegularPolygonCorners, true,
       2 * static_cast<std::size_t>(kMaxRegularPolygonCorners)},
      {"one more is refused", kMaxRegularPolygonCorners + 1, false, 0},
      {"a count whose double overflows int is refused", INT_MAX, false, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    CShape s = Used();
    EXPECT_EQ(s.MakeRegularPolygon(0, 0, 10, 0.5, row.n), row.built);
    EXPECT_EQ(s.points.size(), row.points);
  }
}

// Finite arguments can be refused as well, since the result matters too: the corner at 1.7e308 +
// 0.85e308 exceeds the largest double, and half of 1e300 times a rate of 1e300 gives an infinite
// radius. The same 1e300 sides with rate 1 are accepted in the count test above.
TEST(CShapeBuilders, NonFiniteInputGivesAnEmptyOutline) {
  const struct {
    const char* fault;
    // The builders differ in their parameters, so each row wraps its call in a function that takes
    // just the shape.
    std::function<bool(CShape&)> build;
  } rows[] = {
      {"rect with a NaN centre", [](CShape& s) { return s.MakeRect(kNaN, 0, 1, 1, 0); }},
      {"rect with an infinite angle", [](CShape& s) { return s.MakeRect(0, 0, 1, 1, kInf); }},
      {"rect whose corner overflows",
       [](CShape& s) { return s.MakeRect(1.7e308, 0, 1.7e308, 1, 0); }},
      {"handle rect with a NaN height",
       [](CShape& s) { return s.MakeRectWithMidpoints(0, 0, 1, kNaN, 0); }},
      {"round rect with a NaN rate",
       [](CShape& s) { return s.BuildRoundRect(0, 0, 10, 10, kNaN); }},
      {"round rect whose radius overflows",
       [](CShape& s) { return s.BuildRoundRect(0, 0, 1e300, 1e300, 1e300); }},
      {"turned round rect with a NaN angle",
       [](CShape& s) { return s.MakeRoundRect(0, 0, 10, 10, kNaN, 0.5); }},
      {"ellipse with an infinite width",
       [](CShape& s) { return s.MakeEllipse(0, 0, kInf, 10, 0); }},
      {"ellipse with a NaN angle", [](CShape& s) { return s.MakeEllipse(0, 0, 10, 10, kNaN); }},
      {"star with a NaN ratio",
       [](CShape& s) { return s.MakeRegularPolygon(0, 0, 10, kNaN, 5); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    CShape s = Used();
    EXPECT_FALSE(row.build(s));
    EXPECT_TRUE(s.points.empty()) << "a refused outline must not keep stale points to fill";
    EXPECT_EQ(s.bounds, NRECT(1, 2, 3, 4));
  }
}

}  // namespace
}  // namespace tesk
