// Clipping of copies, scaled copies, rectangles and segments: the edge rules
// and, for the copy, a brute-force check on random records.
#include "image/Clipping.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace tesk {
namespace {

// Only rows that expect success are compared through this, because a refused row lists an empty
// record that the test does not look at.
bool Equal(const TCopyRect& a, const TCopyRect& b) {
  return a.sx == b.sx && a.sy == b.sy && a.w == b.w && a.h == b.h && a.dx == b.dx && a.dy == b.dy;
}

TEST(ClipCopyRect, EdgeRows) {
  struct Row {
    const char* fault;
    TImageSize src, dst;
    TCopyRect in;
    bool ok;
    TCopyRect want;
  };
  const TImageSize s100{100, 100};
  // In the first row the source starts 10 columns left of its image, so the copy loses those 10
  // columns on both sides: sx goes from -10 to 0, dx from 0 to 10 and w from 50 to 40.
  const std::vector<Row> rows = {
      {"negative source x moves the destination", s100, s100, {-10, 0, 50, 5, 0, 0}, true,
       {0, 0, 40, 5, 10, 0}},
      {"cut at the destination's right edge", s100, s100, {0, 0, 50, 5, 90, 0}, true,
       {0, 0, 10, 5, 90, 0}},
      {"destination x at the width", s100, s100, {0, 0, 50, 5, 100, 0}, false, {}},
      {"negative destination y moves the source", s100, s100, {0, 0, 5, 50, 0, -20}, true,
       {0, 20, 5, 30, 0, 0}},
      {"source cut at its bottom edge", {10, 10}, s100, {0, 5, 4, 50, 3, 3}, true,
       {0, 5, 4, 5, 3, 3}},
      {"ends exactly at the source's left edge", s100, s100, {-10, 0, 10, 5, 0, 0}, false, {}},
      {"zero width", s100, s100, {0, 0, 0, 5, 0, 0}, false, {}},
      {"extreme offsets do not overflow", s100, s100, {INT_MIN, 0, INT_MAX, 5, INT_MAX, 0}, false,
       {}},
      {"extreme negative destination", s100, s100, {0, 0, INT_MAX, 5, INT_MIN + 1, 0}, false, {}},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // ClipCopyRect edits its record in place, so it gets a copy of the const row.
    TCopyRect r = row.in;
    ASSERT_EQ(ClipCopyRect(row.src, row.dst, r), row.ok);
    if (row.ok) {
      EXPECT_TRUE(Equal(r, row.want));
    }
  }
}

// Per axis: how many offsets i in [0, len) put both s + i and d + i inside.
long long PairsOnAxis(int s, int len, int d, int srcSize, int dstSize) {
  // Testing one offset at a time keeps this count independent of the arithmetic being tested. With
  // s = -10, len = 50, d = 0 and both sizes 100, offsets 10 .. 49 pass, which gives 40.
  long long n = 0;
  for (int i = 0; i < len; ++i) {
    if (s + i >= 0 && s + i < srcSize && d + i >= 0 && d + i < dstSize) ++n;
  }
  return n;
}

TEST(ClipCopyRect, RandomRecordsMatchBruteForce) {
  // A fixed seed lets the record number in a failure message lead back to the same record on the
  // next run with the same standard library.
  std::mt19937 rng(20240601);
  std::uniform_int_distribution<int> size(1, 300);
  // Every other record stays nearer the images, so both paths get many records.
  std::uniform_int_distribution<int> wide(-400, 400);
  std::uniform_int_distribution<int> near(-100, 300);
  // Extent 0 is drawn too. Its count is 0, so such a record must be refused.
  std::uniform_int_distribution<int> extent(0, 500);
  int kept = 0;
  constexpr int kRecords = 100000;
  for (int k = 0; k < kRecords; ++k) {
    // The braces below evaluate their elements from left to right, so these draws leave the
    // generator in a fixed order. Ordinary function arguments would not promise that.
    auto offset = [&] { return k % 2 == 0 ? wide(rng) : near(rng); };
    const TImageSize src{size(rng), size(rng)};
    const TImageSize dst{size(rng), size(rng)};
    const TCopyRect in{offset(), offset(), extent(rng), extent(rng), offset(), offset()};
    TCopyRect r = in;
    const bool ok = ClipCopyRect(src, dst, r);
    // The two axes clip independently, so the surviving pixels number columns times rows, and a 0
    // on either axis means nothing is left to copy.
    const long long want = PairsOnAxis(in.sx, in.w, in.dx, src.width, dst.width) *
                           PairsOnAxis(in.sy, in.h, in.dy, src.height, dst.height);
    ASSERT_EQ(ok, want > 0) << "record " << k;
    if (!ok) continue;
    ++kept;
    // The area alone would accept a rectangle of the right size in the wrong place, so the shift
    // and bounds checks that follow pin down its position as well.
    ASSERT_EQ(static_cast<long long>(r.w) * r.h, want) << "record " << k;
    // Clipping has to move both corners by the same amount, or the pixels would land beside their
    // places. Going from sx -10, dx 0 to sx 0, dx 10 keeps the difference at -10.
    ASSERT_EQ(r.sx - r.dx, in.sx - in.dx) << "the source-destination shift changed, record " << k;
    ASSERT_EQ(r.sy - r.dy, in.sy - in.dy) << "record " << k;
    ASSERT_GE(r.sx, 0);
    ASSERT_GE(r.sy, 0);
    ASSERT_GE(r.dx, 0);
    ASSERT_GE(r.dy, 0);
    ASSERT_LE(r.sx + r.w, src.width);
    ASSERT_LE(r.sy + r.h, src.height);
    ASSERT_LE(r.dx + r.w, dst.width);
    ASSERT_LE(r.dy + r.h, dst.height);
  }
  // The checks after the continue say little if nearly all records are refused, so at least 2000
  // of the 100000 or so must land on either side.
  EXPECT_GT(kept, kRecords / 50) << "the random records must exercise the kept path";
  EXPECT_LT(kept, kRecords - kRecords / 50) << "and the rejected path";
}

TEST(ClipRectToBounds, EdgeRowsAndRandomRects) {
  struct Row {
    const char* fault;
    TImageSize size;
    NRECT in;
    bool ok;
    NRECT want;
  };
  const std::vector<Row> rows = {
      {"negative corner", {100, 100}, {-5, -5, 10, 10}, true, {0, 0, 5, 5}},
      {"x at the width", {100, 100}, {100, 0, 10, 10}, false, {}},
      {"zero width", {100, 100}, {0, 0, 0, 10}, false, {}},
      {"ends at the left edge", {100, 100}, {-10, 0, 10, 10}, false, {}},
      {"cut at the bottom", {100, 100}, {90, 95, 10, 10}, true, {90, 95, 10, 5}},
      {"image without pixels", {0, 0}, {-5, -5, 10, 10}, false, {}},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    NRECT r = row.in;
    ASSERT_EQ(ClipRectToBounds(row.size, r), row.ok);
    // The yes-or-no query must agree with the clipper. It is given row.in, since r may already
    // have been clipped.
    EXPECT_EQ(RectIntersectsImage(row.size, row.in.x, row.in.y, row.in.width, row.in.height),
              row.ok);
    if (row.ok) {
      EXPECT_TRUE(r == row.want);
    }
  }

  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pos(-60, 60);
  // The range starts at -5 so that zero and negative extents are drawn as well.
  std::uniform_int_distribution<int> ext(-5, 60);
  const TImageSize size{40, 30};
  const NRECT image(0, 0, 40, 30);
  for (int k = 0; k < 20000; ++k) {
    const NRECT in(pos(rng), pos(rng), ext(rng), ext(rng));
    NRECT r = in;
    NRECT want;
    // For a zero or negative extent want stays default-constructed and empty, so the clipper is
    // expected to refuse the rectangle.
    if (in.width > 0 && in.height > 0) want.Intersect(in, image);
    ASSERT_EQ(ClipRectToBounds(size, r), !want.IsEmpty()) << "rect " << k;
    if (!want.IsEmpty()) {
      ASSERT_TRUE(r == want) << "rect " << k;
    }
  }
}

TEST(ClipScaledCopyRect, Rows) {
  // The scale is source width over destination width, 200 / 100 = 2. The destination start 10.5
  // snaps down to 10, and the source start follows by half a pixel at that scale: 10 - 2 x 0.5 =
  // 9.
  TScaledCopyRect r{10, 0, 200, 50, 10.5, 0, 100, 25, 0, 0};
  ASSERT_TRUE(ClipScaledCopyRect({400, 100}, {1000, 100}, r));
  EXPECT_DOUBLE_EQ(r.scaleX, 2.0);
  EXPECT_DOUBLE_EQ(r.dw, 100.0);
  EXPECT_DOUBLE_EQ(r.sx, 9.0) << "moved back by 2 x 0.5";

  TScaledCopyRect up{10, 0, 200, 50, 10.5, 0, 99.5, 25, 0, 0};
  ASSERT_TRUE(ClipScaledCopyRect({400, 100}, {1000, 100}, up));
  EXPECT_DOUBLE_EQ(up.dw, 100.0) << "rounded up to whole pixels";

  // The 20 source pixels left of the image are worth 10 destination pixels at this scale, so dx
  // moves to 10 and dw shrinks from 50 to 40.
  TScaledCopyRect left{-20, 0, 100, 10, 0, 0, 50, 10, 0, 0};  // 2 source pixels per pixel
  ASSERT_TRUE(ClipScaledCopyRect({400, 100}, {1000, 100}, left));
  EXPECT_DOUBLE_EQ(left.sx, 0.0);
  EXPECT_DOUBLE_EQ(left.dx, 10.0);
  EXPECT_DOUBLE_EQ(left.dw, 40.0);

  // Here the destination is cut instead: 10 lost destination pixels take 20 source pixels with
  // them, leaving sw at 80 and dw at 40.
  TScaledCopyRect neg{0, 0, 100, 10, -10, 0, 50, 10, 0, 0};
  ASSERT_TRUE(ClipScaledCopyRect({400, 100}, {1000, 100}, neg));
  EXPECT_DOUBLE_EQ(neg.sx, 20.0);
  EXPECT_DOUBLE_EQ(neg.sw, 80.0);
  EXPECT_DOUBLE_EQ(neg.dw, 40.0);

  TScaledCopyRect right{0, 0, 100, 10, 980, 0, 50, 10, 0, 0};
  ASSERT_TRUE(ClipScaledCopyRect({400, 100}, {1000, 100}, right));
  EXPECT_DOUBLE_EQ(right.dw, 20.0) << "cut at the destination's edge";

  // The source has only 400 - 350 = 50 columns left, and at 2 per destination pixel they fill 25.
  TScaledCopyRect past{350, 0, 100, 10, 0, 0, 50, 10, 0, 0};
  ASSERT_TRUE(ClipScaledCopyRect({400, 100}, {1000, 100}, past));
  EXPECT_DOUBLE_EQ(past.dw, 25.0) << "cut at the source's edge";

  // NaN compares false with any number, so a plain test such as width <= 0 would let it through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<TScaledCopyRect> refused = {
      {0, 0, 100, 10, 0, 0, 0, 10, 0, 0},      // no destination width
      {0, 0, 100, 10, 1000, 0, 50, 10, 0, 0},  // starts at the destination's edge
      {0, 0, 0, 10, 0, 0, 50, 10, 0, 0},       // no source width
      {nan, 0, 100, 10, 0, 0, 50, 10, 0, 0},
      {0, 0, 100, 10, -inf, 0, 50, 10, 0, 0},
  };
  ASSERT_FALSE(refused.empty());
  for (std::size_t i = 0; i < refused.size(); ++i) {
    TScaledCopyRect c = refused[i];
    EXPECT_FALSE(ClipScaledCopyRect({400, 100}, {1000, 100}, c)) << "row " << i;
  }
}

TEST(ClipSegmentToRect, Rows) {
  const NRECT r(0, 0, 100, 50);
  // Starting from true shows that the function writes the flag even when it refuses the segment.
  bool swapped = true;
  double x0 = -5, y0 = 10, x1 = -1, y1 = 40;
  EXPECT_FALSE(ClipSegmentToRect(x0, y0, x1, y1, r, swapped)) << "both left";
  EXPECT_FALSE(swapped);
  x0 = 0, y0 = 60, x1 = 50, y1 = 51;
  EXPECT_FALSE(ClipSegmentToRect(x0, y0, x1, y1, r, swapped)) << "both below";
  // The far edges count as inside here, unlike for the pixel rectangles above, where x at the
  // width is already outside.
  x0 = 100, y0 = 50, x1 = 120, y1 = 80;
  EXPECT_TRUE(ClipSegmentToRect(x0, y0, x1, y1, r, swapped)) << "an end point on the edge is inside";

  // 45 degrees counts as mostly vertical: y is clipped, x follows.
  x0 = -10, y0 = -10, x1 = 60, y1 = 60;
  ASSERT_TRUE(ClipSegmentToRect(x0, y0, x1, y1, r, swapped));
  EXPECT_FALSE(swapped);
  EXPECT_DOUBLE_EQ(y0, 0.0);
  EXPECT_DOUBLE_EQ(x0, 0.0);
  EXPECT_DOUBLE_EQ(y1, 50.0);
  EXPECT_DOUBLE_EQ(x1, 50.0);

  // Bottom-up comes back top-down.
  x0 = 10, y0 = 70, x1 = 20, y1 = -30;
  // x changes by -0.1 per unit of y, so y = 0 gives x = 17 and y = 50 gives x = 12. The top end
  // comes first, which is why swapped is set.
  ASSERT_TRUE(ClipSegmentToRect(x0, y0, x1, y1, r, swapped));
  EXPECT_TRUE(swapped);
  EXPECT_DOUBLE_EQ(y0, 0.0);
  EXPECT_DOUBLE_EQ(x0, 17.0);
  EXPECT_DOUBLE_EQ(y1, 50.0);
  EXPECT_DOUBLE_EQ(x1, 12.0);

  // Mostly horizontal, right to left: x is clipped, y follows; y stays unclipped.
  x0 = 150, y0 = 5, x1 = -50, y1 = 105;
  // y falls by 0.5 per unit of x, so x = 0 gives y = 80 and x = 100 gives y = 30. The 80 lies
  // below the rectangle's bottom at 50 and is still returned as it is.
  ASSERT_TRUE(ClipSegmentToRect(x0, y0, x1, y1, r, swapped));
  EXPECT_TRUE(swapped);
  EXPECT_DOUBLE_EQ(x0, 0.0);
  EXPECT_DOUBLE_EQ(y0, 80.0);
  EXPECT_DOUBLE_EQ(x1, 100.0);
  EXPECT_DOUBLE_EQ(y1, 30.0);

  // Both differences are 0, so a slope taken from them would be 0 / 0. An x1 that is still 5 shows
  // that no NaN reached it.
  x0 = 5, y0 = 5, x1 = 5, y1 = 5;
  ASSERT_TRUE(ClipSegmentToRect(x0, y0, x1, y1, r, swapped)) << "a point inside";
  EXPECT_DOUBLE_EQ(x1, 5.0);
}

}  // namespace
}  // namespace tesk
