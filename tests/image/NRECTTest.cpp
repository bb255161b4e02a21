// NRECT: set operations at the edges, grid alignment, the aspect and rotated
// sizes, the subtraction that the blur brush filters by, and tile ranges.
#include "image/NRECT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace tesk {
namespace {

::testing::AssertionResult Same(const NRECT& got, const NRECT& want) {
  // Returning an AssertionResult instead of a bool lets EXPECT_TRUE print both rectangles when
  // they differ.
  if (got == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << got.x << ", " << got.y << ", " << got.width << ", " << got.height
         << "), want (" << want.x << ", " << want.y << ", " << want.width << ", " << want.height
         << ")";
}

// Only the rectangle with all four fields 0 counts as empty. Position matters as well as size, so
// code that means "covers no pixel" has to look at width and height, as the tiling test below
// does.
TEST(NRECT, EmptyIsOnlyAllFourZero) {
  EXPECT_TRUE(NRECT().IsEmpty());
  EXPECT_TRUE(NRECT(0, 0, 0, 0).IsEmpty());
  EXPECT_FALSE(NRECT(5, 5, 0, 0).IsEmpty()) << "a zero-size rectangle away from the origin is real";
  EXPECT_FALSE(NRECT(0, 0, 1, 0).IsEmpty());
  NRECT r(1, 2, 3, 4);
  r.Clear();
  EXPECT_TRUE(r.IsEmpty());
  r.Set(-1, -2, -3, -4);
  EXPECT_TRUE(Same(r, NRECT(-1, -2, -3, -4))) << "Set does not normalise";
  EXPECT_TRUE(NRECT(0, 0, 7, 9).IsFullSize(7, 9));
  EXPECT_FALSE(NRECT(1, 0, 7, 9).IsFullSize(7, 9));
}

TEST(NRECT, ContainsAndOverlapsUseExclusiveEdges) {
  const NRECT r(10, 20, 5, 6);
  EXPECT_TRUE(r.Contains(10, 20));
  // The last covered pixel is start + size - 1: 10 + 5 - 1 = 14 across and 20 + 6 - 1 = 25 down.
  EXPECT_TRUE(r.Contains(14, 25));
  EXPECT_FALSE(r.Contains(15, 20)) << "right edge is exclusive";
  EXPECT_FALSE(r.Contains(10, 26)) << "bottom edge is exclusive";
  EXPECT_FALSE(r.Contains(9, 20));
  EXPECT_TRUE(r.ContainsRect(r));
  EXPECT_FALSE(r.ContainsRect(NRECT(10, 20, 6, 6)));
  EXPECT_TRUE(NRECT(-10, -10, 11, 11).OverlapsSize(100, 100)) << "pixel (0, 0) is shared";
  EXPECT_FALSE(NRECT(-10, -10, 10, 10).OverlapsSize(100, 100));
  EXPECT_FALSE(NRECT(100, 0, 5, 5).OverlapsSize(100, 100));
  const NRECT huge(0, 0, 0x7FFFFFFF, 0x7FFFFFFF);
  EXPECT_TRUE(huge.Contains(0x7FFFFFFE, 0x7FFFFFFE)) << "edges beyond 32 bits do not wrap";
  EXPECT_TRUE(huge.ContainsRect(NRECT(100, 100, 0x7FFFFF00, 1)));
}

// An overlap without area comes back as four zeros, not as a zero-size rectangle at the touching
// edge, so IsEmpty is enough to test the result. In the row near the limit, b's right edge passes
// 2^31, and a's edge decides the width: 0x7FFFFF7F - 0x7FFFFF10 = 0x6F.
TEST(NRECT, IntersectClearsZeroAreaResults) {
  struct Row {
    const char* fault;
    NRECT a, b, want;
  };
  const std::vector<Row> rows = {
      {"touching edges share no pixel", {0, 0, 10, 10}, {10, 0, 5, 5}, {}},
      {"ordinary overlap", {0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
      {"empty operand", {0, 0, 10, 10}, {0, 0, 0, 0}, {}},
      {"empty operand inside the other", {-5, -5, 10, 10}, {0, 0, 0, 0}, {}},
      {"containment", {0, 0, 100, 100}, {3, 4, 5, 6}, {3, 4, 5, 6}},
      {"edges near the 32-bit limit", {0x7FFFFF00, 0, 0x7F, 10}, {0x7FFFFF10, 0, 0x7FFFFFFF, 5},
       {0x7FFFFF10, 0, 0x6F, 5}},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // Starting from a non-empty rectangle shows that a result without overlap is cleared and not
    // just left unset. The swapped call below checks that the order of the operands has no
    // influence.
    NRECT r(9, 9, 9, 9);
    r.Intersect(row.a, row.b);
    EXPECT_TRUE(Same(r, row.want));
    NRECT swapped;
    swapped.Intersect(row.b, row.a);
    EXPECT_TRUE(Same(swapped, row.want));
  }
  NRECT self(0, 0, 10, 10);
  self.Intersect(self, NRECT(5, 5, 10, 10));
  EXPECT_TRUE(Same(self, NRECT(5, 5, 5, 5))) << "an operand that is this rectangle is read first";
}

TEST(NRECT, UnionAndAddPoint) {
  NRECT r;
  r.Union(NRECT(3, 4, 5, 6));
  EXPECT_TRUE(Same(r, NRECT(3, 4, 5, 6))) << "empty absorbs the other";
  r.Union(NRECT());
  EXPECT_TRUE(Same(r, NRECT(3, 4, 5, 6))) << "empty adds nothing";
  NRECT z(10, 10, 5, 5);
  // This rectangle has no area but is not empty by IsEmpty, so its corner joins in: x runs from 2
  // to 15 and y from 10 to 20, which gives 13 x 10.
  z.Union(NRECT(2, 20, 0, 0));
  EXPECT_TRUE(Same(z, NRECT(2, 10, 13, 10))) << "a zero-area rectangle still pulls the corner";
  NRECT p;
  p.AddPoint(7, -3);
  EXPECT_TRUE(Same(p, NRECT(7, -3, 1, 1)));
  NRECT origin;
  // A point is added as a 1 x 1 rectangle. As a zero-size one at (0, 0) it would equal the empty
  // rectangle, and the next point would replace it instead of extending it.
  origin.AddPoint(0, 0);
  EXPECT_TRUE(Same(origin, NRECT(0, 0, 1, 1))) << "the origin point is not lost as 'empty'";
  origin.AddPoint(-2, 5);
  EXPECT_TRUE(Same(origin, NRECT(-2, 0, 3, 6)));
}

TEST(NRECT, UnionAndInflateSaturateInsteadOfWrapping) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  // Points at both ends of the 32-bit range: the extent does not fit, and
  // what stays covered is the part about the origin.
  NRECT far;
  // The outer two points span 2^32 columns, more than an int width can hold. The result is then
  // placed at -2^30 with width INT32_MAX, ending before 2^30 - 1. The rows are not affected: 3 to
  // 112 inclusive makes 110.
  far.AddPoint(kMin, 3);
  far.AddPoint(60, 40);
  far.AddPoint(kMax, 112);
  EXPECT_GE(far.width, 0);
  EXPECT_GE(far.height, 0);
  EXPECT_TRUE(far.ContainsRect(NRECT(-(1 << 30), 3, 1 << 30, 110))) << far.x << " " << far.width;
  EXPECT_TRUE(far.ContainsRect(NRECT(0, 3, (1 << 30) - 1, 110)));
  EXPECT_TRUE(Same(far, NRECT(-(1 << 30), 3, kMax, 110)));

  NRECT right(1 << 30, 0, 10, 10);
  // The right edge lands exactly on INT32_MAX and the width 2^30 - 1 fits, so nothing is clipped.
  // Clipping starts only when the extent itself is too wide, as in the next union.
  right.Union(NRECT(kMax - 5, 0, 5, 10));
  EXPECT_TRUE(Same(right, NRECT(1 << 30, 0, kMax - (1 << 30), 10))) << "a fitting union is exact";
  right.Union(NRECT(-(1 << 30) - 10, 0, 1, 10));
  EXPECT_TRUE(Same(right, NRECT(-(1 << 30), 0, kMax, 10))) << "past INT32_MAX wide: kept from -2^30";

  // Growing by 2 would move the left edge below INT32_MIN and the bottom edge above INT32_MAX. The
  // top edge has room and moves normally, from kMax - 1 to kMax - 3.
  NRECT edge(kMin, kMax - 1, 4, 1);
  edge.Inflate(2, 2);
  EXPECT_EQ(edge.x, kMin) << "the left edge stops at the range's end";
  EXPECT_EQ(edge.y, kMax - 3);
  EXPECT_GT(edge.width, 0);
  EXPECT_GT(edge.height, 0);
}

TEST(NRECT, InflateDivideAlign) {
  NRECT r(10, 10, 4, 4);
  // The amounts apply to each side, so the size grows by twice as much: 4 + 2 x 2 = 8 wide and 4 +
  // 2 x 3 = 10 high. Negative amounts shrink in the same way.
  r.Inflate(2, 3);
  EXPECT_TRUE(Same(r, NRECT(8, 7, 8, 10)));
  r.Inflate(-2, -3);
  EXPECT_TRUE(Same(r, NRECT(10, 10, 4, 4)));
  NRECT e;
  // An empty rectangle stays empty; growing it like any other would make (-2, -3, 4, 6), an area
  // about the origin out of nothing.
  e.Inflate(2, 3);
  EXPECT_TRUE(e.IsEmpty());

  NRECT d(128, 256, 384, 128);
  d.Divide(128);
  EXPECT_TRUE(Same(d, NRECT(1, 2, 3, 1)));
  NRECT n(-3, 3, 5, 5);
  n.Divide(2);
  EXPECT_TRUE(Same(n, NRECT(-1, 1, 2, 2))) << "truncation toward zero";
  n.Divide(0);
  EXPECT_TRUE(Same(n, NRECT(-1, 1, 2, 2))) << "divide by zero changes nothing";

  struct Row {
    NRECT in, want;
  };
  // Left and top edges go down to a multiple of 128, right and bottom edges go up to one. For
  // (130, 5, 10, 10) the columns 130 .. 140 become 128 .. 256. A zero-size rectangle away from the
  // origin grows to a full tile, while the empty one stays empty.
  const std::vector<Row> rows = {
      {{130, 5, 10, 10}, {128, 0, 128, 128}},
      {{-1, -1, 2, 2}, {-128, -128, 256, 256}},
      {{0, 0, 128, 128}, {0, 0, 128, 128}},
      {{5, 5, 0, 0}, {0, 0, 128, 128}},
      {{0, 0, 0, 0}, {0, 0, 0, 0}},
      {{-128, 127, 1, 1}, {-128, 0, 128, 128}},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    NRECT a = row.in;
    a.AlignTo(128);
    EXPECT_TRUE(Same(a, row.want)) << "from (" << row.in.x << ", " << row.in.y << ")";
  }
  NRECT two(3, 5, 1, 1);
  // The two steps are separate: x 3 .. 4 aligns by 4 to 0 .. 4, and y 5 .. 6 aligns by 8 to 0 ..
  // 8.
  two.AlignTo(4, 8);
  EXPECT_TRUE(Same(two, NRECT(0, 0, 4, 8)));
}

TEST(NRECT, AlignDownAndUp) {
  // Rounding goes toward minus infinity, where integer division alone would turn -5 into -4.
  // Without this, a rectangle that starts left of the origin would lose the columns before its
  // aligned edge.
  EXPECT_EQ(AlignDown(-5, 4), -8);
  EXPECT_EQ(AlignDown(-8, 4), -8);
  EXPECT_EQ(AlignDown(0, 4), 0);
  EXPECT_EQ(AlignDown(7, 4), 4);
  EXPECT_EQ(AlignUp(0, 4), 0);
  EXPECT_EQ(AlignUp(5, 4), 8);
  EXPECT_EQ(AlignUp(8, 4), 8);
}

TEST(NRECT, FitAspectRect) {
  struct Row {
    int w, h, aw, ah;
    NRECT want;
  };
  // The largest rectangle of the given aspect is placed at the origin, its free side truncated:
  // 100 x 4 / 3 = 133 in the wide box, 100 x 3 / 4 = 75 in the tall one. The aspect 7:0 has no
  // usable ratio and yields the square on the shorter side, 50 x 50.
  const std::vector<Row> rows = {
      {200, 100, 4, 3, {0, 0, 133, 100}}, {100, 200, 4, 3, {0, 0, 100, 75}},
      {100, 100, 1, 1, {0, 0, 100, 100}}, {100, 50, 7, 0, {0, 0, 50, 50}},
      {0, 10, 0, 5, {0, 0, 0, 0}},  // 0 / 0: no undefined conversion
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    NRECT out(9, 9, 9, 9);
    FitAspectRect(row.w, row.h, row.aw, row.ah, out);
    EXPECT_TRUE(Same(out, row.want)) << row.w << " x " << row.h << " at " << row.aw << ":" << row.ah;
  }
}

TEST(NRECT, GetRotatedRectSize) {
  double w = 0, h = 0;
  GetRotatedRectSize(NRECT(7, 9, 100, 50), 0.0, w, h);
  EXPECT_EQ(w, 100.0);
  EXPECT_EQ(h, 50.0);
  // The bounding size is w |cos| + h |sin| by w |sin| + h |cos|, and the position plays no part.
  // At 45 degrees both are 150 x 0.70711 = 106.066. The cosine of a quarter turn is not exactly 0
  // in doubles, hence the tolerance here but not at angle 0.
  GetRotatedRectSize(NRECT(0, 0, 100, 50), std::acos(-1.0) / 2, w, h);
  EXPECT_NEAR(w, 50.0, 1e-9);
  EXPECT_NEAR(h, 100.0, 1e-9);
  GetRotatedRectSize(NRECT(0, 0, 100, 50), std::acos(-1.0) / 4, w, h);
  EXPECT_NEAR(w, 106.066, 1e-3);
  EXPECT_NEAR(h, 106.066, 1e-3);
}

// Codes 0, 2, 3 and 7 append A unchanged, even where 3 and 7 mean that the rectangles overlap, and
// code 1 appends nothing and returns false. Only 4, 5 and 6 split A. For a corner (code 5), the
// strip of 10 x 5 and the rest of 5 x 5 make 75 pixels, which is 100 less the 25 shared.
TEST(NRECTSubtract, Cases) {
  struct Row {
    const char* what;
    NRECT a, b;
    int code;
    bool result;
    std::vector<NRECT> pieces;
  };
  const std::vector<Row> rows = {
      {"b empty: A whole", {0, 0, 10, 10}, {}, 0, true, {{0, 0, 10, 10}}},
      {"A == b: nothing, false", {0, 0, 10, 10}, {0, 0, 10, 10}, 1, false, {}},
      {"far away: A whole", {0, 0, 10, 10}, {50, 50, 5, 5}, 2, true, {{0, 0, 10, 10}}},
      {"b inside A: A whole", {0, 0, 10, 10}, {2, 2, 3, 3}, 3, true, {{0, 0, 10, 10}}},
      {"A inside b: A whole", {2, 2, 3, 3}, {0, 0, 10, 10}, 7, true, {{2, 2, 3, 3}}},
      {"b covers the lower right", {0, 0, 10, 10}, {5, 5, 10, 10}, 5, true,
       {{0, 0, 10, 5}, {0, 5, 5, 5}}},
      {"touching on the left, row 11", {10, 0, 10, 10}, {0, 0, 10, 10}, 5, true,
       {{10, 0, 10, 0}, {10, 0, 10, 10}}},
      {"b overlaps the left part", {4, 0, 10, 10}, {0, 0, 10, 10}, 5, true,
       {{4, 0, 10, 0}, {10, 0, 4, 10}}},
      {"b hangs out below", {0, 0, 10, 10}, {3, 4, 4, 20}, 4, true,
       {{0, 0, 10, 4}, {0, 4, 3, 6}, {7, 4, 3, 6}}},
      {"b hangs out to the right", {0, 0, 10, 10}, {3, 4, 20, 2}, 4, true,
       {{0, 0, 3, 10}, {3, 0, 7, 4}, {3, 6, 7, 4}}},
      // The band cases return both sides, so no strip of the step is skipped.
      {"horizontal band across A", {0, 0, 10, 10}, {-5, 3, 20, 4}, 6, true,
       {{0, 0, 10, 3}, {0, 7, 10, 3}}},
      {"vertical band across A", {0, 0, 10, 10}, {3, -5, 4, 20}, 6, true,
       {{0, 0, 3, 10}, {7, 0, 3, 10}}},
      {"b covers the bottom of A", {0, 0, 10, 10}, {-5, 6, 20, 20}, 6, true, {{0, 0, 10, 6}}},
      {"b covers the left of A", {0, 0, 10, 10}, {-5, -5, 8, 20}, 6, true, {{3, 0, 7, 10}}},
      // b starting at A's exclusive right edge takes nothing from A.
      {"touching on the right, b inside vertically", {0, 0, 10, 10}, {10, 2, 10, 5}, 6, true,
       {{0, 0, 10, 10}}},
      {"touching on the right, b lower", {0, 0, 10, 10}, {10, 3, 10, 20}, 6, true,
       {{0, 0, 10, 10}}},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Subtract appends and does not clear, so one list can collect the pieces of several calls.
    // The entry put in first must survive, which shifts the pieces by one index below.
    std::vector<NRECT> out = {NRECT(1, 1, 1, 1)};
    int code = -1;
    EXPECT_EQ(row.a.Subtract(row.b, out, code), row.result);
    EXPECT_EQ(code, row.code);
    ASSERT_EQ(out.size(), row.pieces.size() + 1);
    EXPECT_TRUE(Same(out[0], NRECT(1, 1, 1, 1))) << "what the vector held stays first";
    for (std::size_t i = 0; i < row.pieces.size(); ++i) EXPECT_TRUE(Same(out[i + 1], row.pieces[i]));
  }
}

// For the splitting codes 4, 5 and 6 the pieces and A ∩ B tile A exactly:
// every pixel of A is covered once, nothing outside A at all.
TEST(NRECTSubtract, PiecesAndIntersectionTileA) {
  std::mt19937 rng(4711);
  std::uniform_int_distribution<int> pos(-12, 12);
  std::uniform_int_distribution<int> size(0, 14);
  int checked[8] = {};
  // The range holds every rectangle drawn: positions start at -12 and no right or bottom edge
  // passes 12 + 15 = 27. Larger positions or sizes need a larger range, or paint would index
  // outside the cover grid.
  constexpr int kLo = -30, kHi = 30, kSide = kHi - kLo;
  std::vector<int> cover(kSide * kSide);
  for (int trial = 0; trial < 40000; ++trial) {
    // A always has at least one pixel, while b may have zero width or height.
    const NRECT a(pos(rng), pos(rng), size(rng) + 1, size(rng) + 1);
    const NRECT b(pos(rng), pos(rng), size(rng), size(rng));
    std::vector<NRECT> out;
    int code = -1;
    a.Subtract(b, out, code);
    ASSERT_GE(code, 0);
    ASSERT_LE(code, 7);
    ++checked[code];
    // The other codes do not split A. Under code 3, for instance, A comes back whole, and adding
    // the intersection would count the shared pixels twice.
    if (code < 4 || code > 6) continue;
    NRECT both;
    both.Intersect(a, b);
    std::fill(cover.begin(), cover.end(), 0);
    auto paint = [&](const NRECT& r) {
      for (int y = r.y; y < r.Bottom(); ++y)
        for (int x = r.x; x < r.Right(); ++x) ++cover[(y - kLo) * kSide + (x - kLo)];
    };
    for (const NRECT& p : out) {
      if (p.width <= 0 || p.height <= 0) continue;  // the callers drop these
      // This check comes before painting because paint does not test its indices; a piece inside A
      // is known to lie inside the grid.
      ASSERT_TRUE(a.ContainsRect(p)) << "trial " << trial << " code " << code;
      NRECT hit;
      hit.Intersect(p, b);
      ASSERT_TRUE(hit.IsEmpty()) << "a piece overlaps b; trial " << trial << " code " << code;
      paint(p);
    }
    paint(both);
    for (int y = kLo; y < kHi; ++y) {
      for (int x = kLo; x < kHi; ++x) {
        ASSERT_EQ(cover[(y - kLo) * kSide + (x - kLo)], a.Contains(x, y) ? 1 : 0)
            << "pixel (" << x << ", " << y << "), A (" << a.x << ", " << a.y << ", " << a.width
            << ", " << a.height << "), B (" << b.x << ", " << b.y << ", " << b.width << ", "
            << b.height << "), code " << code;
      }
    }
  }
  // Codes are skipped or checked as the random draw falls, so these counts make sure that each
  // splitting code really occurred and the loop did not pass without testing it.
  EXPECT_GT(checked[4], 100);
  EXPECT_GT(checked[5], 100);
  EXPECT_GT(checked[6], 100);
}

// The first tile is the position divided by 128, truncated toward zero. The count comes from the
// size alone: the size in tiles rounded up, plus 2. A width of 200 gives 2 + 2 = 4. INT32_MAX
// gives 2^24 + 2 = 16777218, and adding 127 to it in 32 bits in order to round up would overflow.
TEST(RectToTileRange, FirstTileAndMarginTable) {
  struct Row {
    NRECT r;
    int tileX, tileY, wide, high;
    const char* fault;
  };
  const std::vector<Row> rows = {
      {NRECT(130, 0, 200, 1), 1, 0, 4, 3, "first tile or margin wrong"},
      {NRECT(0, 0, 0, 0), 0, 0, 2, 2, "an empty rectangle lost its margin"},
      {NRECT(-1, -129, 128, 129), 0, -1, 3, 4, "the tile of a negative position is not truncated toward zero"},
      {NRECT(0, 0, INT32_MAX, INT32_MAX), 0, 0, 16777218, 16777218, "the widest rectangle overflows"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // No row expects -9, so an output that is not written shows up as a failure.
    int tx = -9, ty = -9, w = -9, h = -9;
    RectToTileRange(row.r, tx, ty, w, h);
    EXPECT_EQ(tx, row.tileX);
    EXPECT_EQ(ty, row.tileY);
    EXPECT_EQ(w, row.wide);
    EXPECT_EQ(h, row.high);
  }
}

}  // namespace
}  // namespace tesk
