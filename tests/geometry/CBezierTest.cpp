// CBezier: evaluation, the straight-segment test, translation, chord length
// and the segment built from four neighbours.
#include "geometry/CBezier.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

using V = CVector2<double>;

// A CBezier holds one coordinate's four values, so the plane-curve tests below build two of them,
// one for x and one for y.
CBezier Of(double c0, double c1, double c2, double c3) {
  CBezier b;
  b.Set(c0, c1, c2, c3);
  return b;
}

TEST(CBezier, DefaultIsZeroAndSetStoresInOrder) {
  const CBezier zero;
  EXPECT_EQ(zero.c0, 0.0);
  EXPECT_EQ(zero.c1, 0.0);
  EXPECT_EQ(zero.c2, 0.0);
  EXPECT_EQ(zero.c3, 0.0);
  const CBezier b = Of(1, 2, 3, 4);
  EXPECT_EQ(b.c0, 1.0);
  EXPECT_EQ(b.c1, 2.0);
  EXPECT_EQ(b.c2, 3.0);
  EXPECT_EQ(b.c3, 4.0);
}

// The weights at t = 0.5 are 1/8, 3/8, 3/8, 1/8, so the arch (0, 1, 1, 0) gives 0.75. Values 0, 1,
// 2, 3 are evenly spaced and reduce to 3t, which makes the unclamped results easy to check: 6 at t
// = 2 and -3 at t = -1.
TEST(CBezier, Evaluate) {
  const struct {
    const char* fault;
    CBezier b;
    double t, want;
  } rows[] = {
      {"S curve at the middle", Of(0, 0, 1, 1), 0.5, 0.5},
      {"arch at the middle", Of(0, 1, 1, 0), 0.5, 0.75},
      {"start is exact", Of(0.1, 7, -3, 0.3), 0.0, 0.1},
      {"end is exact", Of(0.1, 7, -3, 0.3), 1.0, 0.3},
      {"t is not clamped above 1", Of(0, 1, 2, 3), 2.0, 6.0},
      {"t is not clamped below 0", Of(0, 1, 2, 3), -1.0, -3.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    EXPECT_DOUBLE_EQ(row.b.Evaluate(row.t), row.want);
  }
  // EXPECT_DOUBLE_EQ in the loop tolerates a few units in the last place. The end values must come
  // back bit for bit, hence the exact comparison here.
  EXPECT_EQ(Of(0.1, 7, -3, 0.3).Evaluate(0), 0.1);
  EXPECT_EQ(Of(0.1, 7, -3, 0.3).Evaluate(1), 0.3);
}

TEST(CBezier, IsLineNeedsControlsOnTheEnds) {
  EXPECT_TRUE(Of(0, 0, 30, 30).IsLine());
  // These values trace a straight line too, yet the answer is false: the test wants c1 equal to c0
  // and c2 equal to c3, not mere collinearity.
  EXPECT_FALSE(Of(0, 10, 20, 30).IsLine()) << "controls on the chord are not recognised";
  EXPECT_FALSE(Of(0, 0, 29.999, 30).IsLine());
  EXPECT_FALSE(Of(0, 1e-300, 30, 30).IsLine()) << "the comparison is exact";
}

TEST(CBezier, OffsetMovesAllFourValues) {
  CBezier b = Of(1, 2, 3, 4);
  b.Offset(-1.5);
  EXPECT_EQ(b.c0, -0.5);
  EXPECT_EQ(b.c1, 0.5);
  EXPECT_EQ(b.c2, 1.5);
  EXPECT_EQ(b.c3, 2.5);
}

TEST(CBezier, LengthSumsChords) {
  // Controls at the thirds make x = 30t and y = 40t, so the chords lie on one line and add up to
  // the 3-4-5 distance 50 for each step count.
  const CBezier thirdsX = Of(0, 10, 20, 30);
  const CBezier thirdsY = Of(0, 40.0 / 3, 80.0 / 3, 40);
  for (int steps : {1, 2, 5, 17}) {
    SCOPED_TRACE(steps);
    EXPECT_NEAR(CBezier::Length(thirdsX, thirdsY, steps), 50, 1e-12);
  }
  // A bent curve: one chord is the straight distance, more chords are longer.
  const CBezier x = Of(0, 0, 30, 30);
  const CBezier y = Of(0, 40, 40, 0);
  // One chord joins (0, 0) to (30, 0). Two chords pass through (15, 30) and already give about
  // 67.1.
  EXPECT_DOUBLE_EQ(CBezier::Length(x, y, 1), 30);
  EXPECT_GT(CBezier::Length(x, y, 5), CBezier::Length(x, y, 2));
  EXPECT_LT(CBezier::Length(x, y, 100), 40 + 30 + 40) << "never above the control polygon";
  // A step count of zero or less yields length 0 rather than a division by zero.
  EXPECT_EQ(CBezier::Length(x, y, 0), 0.0);
  EXPECT_EQ(CBezier::Length(x, y, -4), 0.0);
}

TEST(CBezier, FromNeighbours) {
  CBezier x;
  CBezier y;
  // The segment runs from the second point to the third. Each control moves by k times the
  // difference of the points on either side of its end: x.c1 = 1 + 0.2 * (2 - 0) = 1.4 and x.c2 =
  // 2 - 0.2 * (3 - 1) = 1.6.
  CBezier::FromNeighbours(V(0, 0), V(1, 10), V(2, 20), V(3, 30), x, y, 0.2);
  EXPECT_DOUBLE_EQ(x.c0, 1);
  EXPECT_DOUBLE_EQ(x.c1, 1.4);
  EXPECT_DOUBLE_EQ(x.c2, 1.6);
  EXPECT_DOUBLE_EQ(x.c3, 2);
  EXPECT_DOUBLE_EQ(y.c1, 14);
  EXPECT_DOUBLE_EQ(y.c2, 16);

  CBezier::FromNeighbours(V(0, 0), V(1, 0), V(2, 0), V(3, 0), x, y, 1.0 / 6);
  EXPECT_DOUBLE_EQ(x.c1, 1 + 1.0 / 3) << "k = 1/6 puts the controls at the thirds";
  EXPECT_DOUBLE_EQ(x.c2, 2 - 1.0 / 3);

  // Ends repeated: the controls still leave the end points.
  CBezier::FromNeighbours(V(0, 0), V(0, 0), V(10, 5), V(10, 5), x, y, 0.2);
  // With the first point doubled, the difference is still 10 - 0, so c1 = 0.2 * 10 = 2. IsLine is
  // therefore false even though the points lie on one line.
  EXPECT_DOUBLE_EQ(x.c1, 2);
  EXPECT_DOUBLE_EQ(x.c2, 8);
  EXPECT_DOUBLE_EQ(y.c1, 1);
  EXPECT_DOUBLE_EQ(y.c2, 4);
  EXPECT_FALSE(x.IsLine());
}

}  // namespace
}  // namespace tesk
