// Smooth CBezierPath chains through points: closed and open handles, corner
// detection, the virtual end points and the turn angle.
#include "geometry/CBezierPath.h"

#include "core/MathUtil.h"
#include "tests/geometry/PathFixtures.h"
#include "tests/geometry/PointLists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tesk {
namespace {

using testing_geometry::kInf;
using testing_geometry::kNaN;
using testing_geometry::kSquare;
using testing_geometry::Points;
using V = CVector2<double>;

// Builds smooth cubic chains through point lists and reads the control points back to check handle
// lengths, directions and straightness. A path keeps x and y in separate coefficient arrays;
// Control joins them into control point k of segment i, where 0 and 3 are the ends and 1 and 2 the
// handles, and checks neither index. IsStraight asks both arrays, and Walk makes polylines with a
// known turn at each inner point for the corner tests. The builders report success as a bool, and
// a refused build must leave the path and the corner list as they were.
V Control(const CBezierPath& path, int i, int k) {
  const CBezier& x = path.XCoefficients()[i];
  const CBezier& y = path.YCoefficients()[i];
  const double xs[4] = {x.c0, x.c1, x.c2, x.c3};
  const double ys[4] = {y.c0, y.c1, y.c2, y.c3};
  return {xs[k], ys[k]};
}

// Both coordinates have to agree: a segment that bends in y alone is not straight, even if its x
// coefficients pass.
bool IsStraight(const CBezierPath& path, int i) {
  return path.XCoefficients()[i].IsLine() && path.YCoefficients()[i].IsLine();
}

// Points along legs of length 10 whose direction turns by `turnDeg` at every
// inner point, the sign of the turn alternating when `zigzag`.
Points Walk(int n, double turnDeg, bool zigzag) {
  // The walk starts at the origin with its first leg along +x. It makes n points, the origin
  // included.
  Points p = {{0, 0}};
  double dir = 0;
  for (int i = 1; i < n; ++i) {
    p.push_back({p.back().x + 10 * std::cos(dir), p.back().y + 10 * std::sin(dir)});
    const double turn = DegToRad(turnDeg);
    // The direction changes after the point is added, so the turn takes effect on the next leg. In
    // a zigzag, odd points add the turn and even points take it back: with 120 degrees the legs
    // run at 0, 120, 0, 120.
    dir += zigzag && i % 2 == 0 ? -turn : turn;
  }
  return p;
}

TEST(SmoothPath, ClosedSquareHandles) {
  CBezierPath path;
  ASSERT_TRUE(path.MakeSmoothClosed(kSquare, 1.0));
  ASSERT_EQ(path.SegmentCount(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Adding 3 modulo 4 steps back by one without a negative index: for i = 0 it gives corner 3.
    const V prev = kSquare[(i + 3) % 4];
    const V b = kSquare[i];
    const V c = kSquare[(i + 1) % 4];
    const V next = kSquare[(i + 2) % 4];
    EXPECT_EQ(Control(path, i, 0), b);
    EXPECT_EQ(Control(path, i, 3), c) << "the last segment runs back to the first corner";
    const V h1 = Control(path, i, 1) - b;
    EXPECT_NEAR(std::hypot(h1.x, h1.y), 0.7 * 5, 1e-12) << "0.7 x half the side";
    const V diagonal = c - prev;
    // A zero cross product only says that the two are parallel; the positive dot product below
    // rules out a handle pointing backwards.
    EXPECT_NEAR(h1.x * diagonal.y - h1.y * diagonal.x, 0, 1e-12) << "parallel to prev -> next";
    EXPECT_GT(h1.Dot(diagonal), 0);
    // Taken from the control point to the corner, so h2 points along the direction of travel, as
    // h1 does.
    const V h2 = c - Control(path, i, 2);
    EXPECT_NEAR(std::hypot(h2.x, h2.y), 3.5, 1e-12);
    const V diagonal2 = next - b;
    EXPECT_NEAR(h2.x * diagonal2.y - h2.y * diagonal2.x, 0, 1e-12);
  }
}

TEST(SmoothPath, TensionZeroGivesStraightSegments) {
  const Points pentagon = {{0, 0}, {10, -3}, {20, 4}, {12, 15}, {-2, 9}};
  CBezierPath closed;
  // At tension 0 the handles have no length. A closed chain has one segment per point, while the
  // open one below has one fewer.
  ASSERT_TRUE(closed.MakeSmoothClosed(pentagon, 0.0));
  ASSERT_EQ(closed.SegmentCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(IsStraight(closed, i)) << i;

  CBezierPath open;
  ASSERT_TRUE(open.MakeSmoothOpen(pentagon, 0.0));
  ASSERT_EQ(open.SegmentCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(IsStraight(open, i)) << i;

  CBezierPath two;
  ASSERT_TRUE(two.MakeSmoothOpen(Points{{1, 2}, {30, 7}}, 5.0));
  ASSERT_EQ(two.SegmentCount(), 1);
  EXPECT_TRUE(IsStraight(two, 0)) << "two points give a straight segment at any tension";
  EXPECT_EQ(Control(two, 0, 0), V(1, 2));
  EXPECT_EQ(Control(two, 0, 3), V(30, 7));
}

TEST(SmoothPath, TooFewOrNonFinitePointsLeaveThePath) {
  // MoveTo counts as a segment as well, so the path has 2, and CurveTo is segment 1.
  CBezierPath original;
  original.MoveTo(1, 1);
  original.CurveTo(2, 2, 3, 3, 4, 1);
  const Points badPoint = {{0, 0}, {10, kNaN}, {20, 0}};
  // Five flags are more than any row has points, so a builder that resizes or clears the list
  // before refusing is noticed.
  std::vector<bool> corners = {true, false, true, true, true};
  const std::vector<bool> cornersBefore = corners;

  using Build = bool (*)(CBezierPath&, const Points&, std::vector<bool>&);
  // Lambdas without captures convert to the plain function pointer Build. This gives the three
  // builders one signature; the first two ignore the corner list.
  const Build closed = [](CBezierPath& p, const Points& q, std::vector<bool>&) {
    return p.MakeSmoothClosed(q, 1);
  };
  const Build open = [](CBezierPath& p, const Points& q, std::vector<bool>&) {
    return p.MakeSmoothOpen(q, 1);
  };
  const Build withCorners = [](CBezierPath& p, const Points& q, std::vector<bool>& c) {
    return p.MakeSmoothOpenWithCorners(q, 1, c);
  };
  // In the last row each point is finite, but 1.7e308 - (-1.7e308) exceeds the largest double.
  // Checking the input points is therefore not enough; the computed handles have to be checked
  // too.
  const struct {
    const char* fault;
    Build build;
    Points points;
  } rows[] = {
      {"closed with 2 points", closed, {{0, 0}, {5, 5}}},
      {"open with 1 point", open, {{0, 0}}},
      {"corners with 1 point, the corner list included", withCorners, {{0, 0}}},
      {"closed with a NaN point", closed, badPoint},
      {"open with a NaN point", open, badPoint},
      {"corners with a NaN point", withCorners, badPoint},
      {"handles overflowing to infinity",
       closed,
       {{-1.7e308, 0}, {1.7e308, 0}, {1.7e308, 1.7e308}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    // Each row starts from a fresh copy, so a change made by one builder cannot hide in the next
    // row.
    CBezierPath path = original;
    EXPECT_FALSE(row.build(path, row.points, corners));
    EXPECT_EQ(path.SegmentCount(), 2);
    EXPECT_EQ(path.XCoefficients()[1].c2, 3) << "segments stay as they were";
    EXPECT_EQ(corners, cornersBefore);
  }
  CBezierPath path = original;
  EXPECT_FALSE(path.MakeSmoothOpen(Points{{0, 0}, {1, 1}, {2, 0}}, kInf))
      << "a tension that is not finite is refused";
  EXPECT_EQ(path.SegmentCount(), 2);
}

TEST(SmoothPath, OpenCollinearHandles) {
  CBezierPath path;
  ASSERT_TRUE(path.MakeSmoothOpen(Points{{0, 0}, {10, 0}, {20, 0}}, 1.0));
  ASSERT_EQ(path.SegmentCount(), 2);
  // Each handle is 3 long on a leg of 10, where the closed square of side 10 has 3.5. The
  // outermost handles have the same length as the inner ones, as if the line went on beyond both
  // ends.
  const V want0[4] = {{0, 0}, {3, 0}, {7, 0}, {10, 0}};
  const V want1[4] = {{10, 0}, {13, 0}, {17, 0}, {20, 0}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(Control(path, 0, k).x, want0[k].x, 1e-12);
    EXPECT_NEAR(Control(path, 0, k).y, want0[k].y, 1e-12);
    EXPECT_NEAR(Control(path, 1, k).x, want1[k].x, 1e-12);
    EXPECT_NEAR(Control(path, 1, k).y, want1[k].y, 1e-12);
  }
}

TEST(SmoothPath, BuildersKeepEverythingButTheCoefficients) {
  CBezierPath path;
  path.MoveTo(3, 3);
  path.LineTo(4, 4);
  path.MoveTo(5, 5);
  path.SetClipRect(NRECT(0, 0, 9, 9));
  path.SetFineFlatten(1);
  // The three calls above leave three subpath flags, and the build replaces only the coefficients.
  // Afterwards one segment stands beside three flags, and the current point is still (5, 5), not
  // the chain's end at (10, 5).
  ASSERT_TRUE(path.MakeSmoothOpen(Points{{0, 0}, {10, 5}}, 1.0));
  EXPECT_EQ(path.SegmentCount(), 1) << "the old segments are replaced";
  EXPECT_EQ(path.SubpathFlags().size(), 3u) << "the flags stay";
  EXPECT_TRUE(path.HasSubpathStart());
  EXPECT_EQ(path.CurrentPoint(), V(5, 5));
  EXPECT_EQ(path.ClipRect(), NRECT(0, 0, 9, 9));
  EXPECT_EQ(path.FlattenMode(), 1);
  ASSERT_TRUE(path.MakeSmoothClosed(kSquare, 1.0));
  EXPECT_EQ(path.SegmentCount(), 4);
}

TEST(SmoothPath, ExtrapolatedPoints) {
  const Points line = {{0, 0}, {10, 0}, {20, 0}};
  // The last leg points along +y after a quarter turn. One more quarter turn points along -x, and
  // a leg of 10 from (10, 10) ends at (0, 10). Going backwards from the start reaches the same
  // point.
  const Points turn = {{0, 0}, {10, 0}, {10, 10}};
  // Two points have one leg and so no turn to continue, which is why the nearest end comes back.
  const Points two = {{1, 1}, {4, 5}};
  const struct {
    const char* fault;
    const Points* points;
    int index;
    V want;
  } rows[] = {
      {"one leg beyond the end", &line, 3, {30, 0}},
      {"one leg before the start", &line, -1, {-10, 0}},
      {"keeps turning by the same angle", &turn, 3, {0, 10}},
      {"the turn before the start", &turn, -1, {0, 10}},
      {"any index past the end is the one at n", &turn, 50, {0, 10}},
      {"any index below 0 is the one at -1", &line, -7, {-10, 0}},
      {"inside the list the point itself", &turn, 1, {10, 0}},
      {"two points: the end itself", &two, 2, {4, 5}},
      {"two points: the start itself", &two, -1, {1, 1}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    const V got = CBezierPath::ExtrapolatedPoint(*row.points, row.index);
    EXPECT_NEAR(got.x, row.want.x, 1e-12);
    EXPECT_NEAR(got.y, row.want.y, 1e-12);
  }
  EXPECT_EQ(CBezierPath::ExtrapolatedPoint(Points{}, 0), V(0, 0)) << "no points, no read";
}

// The angle has no sign and lies between 0 and pi. In the last row the two directions are pi -
// atan(0.1) and its negative; their raw difference is nearly 2 pi and must be folded back to 2 x
// atan(0.1), about 0.2.
TEST(SmoothPath, TurnAngles) {
  const struct {
    const char* fault;
    V a, b, c;
    double want;
  } rows[] = {
      {"straight on", {20, 0}, {10, 0}, {0, 0}, 0},
      {"reversal", {0, 0}, {10, 0}, {0, 0}, kPi},
      {"right angle one way", {10, 10}, {10, 0}, {0, 0}, kHalfPi},
      {"right angle the other way", {10, -10}, {10, 0}, {0, 0}, kHalfPi},
      {"directions on both sides of pi", {-20, -1}, {-10, 0}, {0, -1}, 2 * std::atan(0.1)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    EXPECT_NEAR(TurnAngle(row.a, row.b, row.c), row.want, 1e-12);
  }
}

TEST(SmoothPath, CornersAtSharpTurnsOnly) {
  const Points zigzag = Walk(6, 120, true);
  // Every inner point turns by 120 degrees.
  for (int i = 1; i + 1 < 6; ++i) {
    // Confirms the premise first: the arguments run from the later point to the earlier one.
    ASSERT_NEAR(TurnAngle(zigzag[i + 1], zigzag[i], zigzag[i - 1]), DegToRad(120), 1e-9) << i;
  }
  CBezierPath path;
  // Nine flags for six points: the builder has to bring the list to the number of points, not just
  // overwrite the first entries.
  std::vector<bool> corners = {false, false, false, false, false, false, false, false, false};
  ASSERT_TRUE(path.MakeSmoothOpenWithCorners(zigzag, 1.0, corners));
  ASSERT_EQ(path.SegmentCount(), 5);
  EXPECT_EQ(corners, std::vector<bool>(6, true)) << "every point, the end points included";
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(IsStraight(path, i)) << "all handles vanish: " << i;

  const Points arc = Walk(7, 30, false);
  // Path and corner list are reused on purpose. Six true flags must become seven false ones, so
  // nothing of the earlier result may survive.
  ASSERT_TRUE(path.MakeSmoothOpenWithCorners(arc, 1.0, corners));
  ASSERT_EQ(path.SegmentCount(), 6);
  EXPECT_EQ(corners, std::vector<bool>(7, false)) << "a 30-degree arc has no corner";
  CBezierPath plain;
  ASSERT_TRUE(plain.MakeSmoothOpen(arc, 1.0));
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(IsStraight(path, i)) << "handles are kept";
    // Exact equality is intended: at 30 degrees the corner version must leave the plain chain's
    // handles untouched, not merely close.
    EXPECT_EQ(Control(path, i, 1), Control(plain, i, 1)) << "as the plain open chain has them";
    EXPECT_EQ(Control(path, i, 2), Control(plain, i, 2));
  }
}

// The turns tried in these two tests show three outcomes: at 30 degrees the handles stay, at 90
// they vanish without a corner, and at 120 they vanish and the point is marked as a corner.
TEST(SmoothPath, HandleVanishesBetween45And110Degrees) {
  // One 90-degree turn at point 1: its handles vanish, yet it is no corner.
  const Points bend = {{0, 0}, {10, 0}, {10, 10}};
  CBezierPath path;
  std::vector<bool> corners;
  ASSERT_TRUE(path.MakeSmoothOpenWithCorners(bend, 1.0, corners));
  // A vanished handle is one whose control point coincides with the segment's end.
  EXPECT_EQ(Control(path, 0, 2), Control(path, 0, 3)) << "the handle into the bend";
  EXPECT_EQ(Control(path, 1, 1), Control(path, 1, 0)) << "the handle out of it";
  ASSERT_EQ(corners.size(), 3u);
  EXPECT_FALSE(corners[1]);
}

}  // namespace
}  // namespace tesk
