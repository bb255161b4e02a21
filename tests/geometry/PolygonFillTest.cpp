// The polygon fill entry points: row range and refusals, the two fill rules
// over stars, rings and doubled outlines, rows with many crossings, rows
// through vertices, odd-row skipping, and the point-in-polygon test.
#include "geometry/PolygonFill.h"

#include "core/MathUtil.h"
#include "geometry/CShape.h"
#include "geometry/CShape2.h"
#include "geometry/TTextureQuad.h"
#include "tests/geometry/PolyFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace tesk {
namespace {

using testing_geometry::CountNonZero;
using testing_geometry::kRed;
using testing_geometry::Outline;
using testing_geometry::Rect;
using V = CVector2<double>;

using FillFn = std::function<bool(CImage32&, const CShape&, TShapeFillInfo&)>;

struct TRule {
  const char* name;
  FillFn fill;
};

// Colour and opacity are fixed at kRed and 255, which lets the tests compare a fully covered pixel
// with kRed exactly.
std::vector<TRule> BothRules() {
  return {
      {"even-odd", [](CImage32& t, const CShape& s, TShapeFillInfo& i) { return FillPolygon32(t, s, kRed, 255, i); }},
      {"non-zero",
       [](CImage32& t, const CShape& s, TShapeFillInfo& i) { return FillPolygonNonZero32(t, s, kRed, 255, i); }},
  };
}

// The four combinations of the two span options.
std::vector<TShapeFillInfo> AllOptions() {
  // Bit 0 of the index sets antialias and bit 1 subScanlines, so entry 2 has sub-rows without
  // antialiasing. Callers copy an entry before filling, because a fill writes `touched` into it.
  std::vector<TShapeFillInfo> options(4);
  for (int i = 0; i < 4; ++i) {
    options[static_cast<std::size_t>(i)].antialias = (i & 1) != 0;
    options[static_cast<std::size_t>(i)].subScanlines = (i & 2) != 0;
  }
  return options;
}

// Corners advance by 144 degrees from the top one, so the edges cross and wind twice round the
// middle. For centre (50, 50) and radius 40 the first corner is (50, 10).
CShape Pentagram(double cx, double cy, double r) {
  CShape s;
  for (int k = 0; k < 5; ++k) {
    const double a = -kHalfPi + k * 4.0 * kPi / 5.0;  // every second corner of a pentagon
    s.points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return s;
}

// The centre is wound twice: an even count leaves it outside for even-odd, while a winding of 2 is
// not zero and so counts as inside. The spike pixel at (50, 16), six rows under the tip, is wound
// once, so both rules paint it.
TEST(PolygonFill, StarCentreDependsOnTheRule) {
  const CShape star = Pentagram(50, 50, 40);
  for (const TShapeFillInfo& options : AllOptions()) {
    SCOPED_TRACE(::testing::Message() << "antialias " << options.antialias << ", sub-rows " << options.subScanlines);
    CImage32 evenOdd(100, 100), nonZero(100, 100);
    TShapeFillInfo a = options, b = options;
    ASSERT_TRUE(FillPolygon32(evenOdd, star, kRed, 255, a));
    ASSERT_TRUE(FillPolygonNonZero32(nonZero, star, kRed, 255, b));
    EXPECT_EQ(evenOdd.GetPixel(50, 50), 0u) << "even-odd filled the central pentagon";
    EXPECT_EQ(nonZero.GetPixel(50, 50), kRed) << "non-zero left the central pentagon empty";
    EXPECT_EQ(evenOdd.GetPixel(50, 16), kRed) << "the top spike";
    EXPECT_EQ(nonZero.GetPixel(50, 16), kRed);
  }
}

// Row 20 crosses the sides at x 0, 10, 30 and 40, and even-odd pairs them as 0 to 10 and 30 to 40.
// Direction plays no part in the pairing, so all four combinations must give the same ring.
TEST(PolygonFill, NestedSquaresMakeARingWhicheverWayTheyRun) {
  const std::vector<V> outer = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
  const std::vector<V> inner = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  for (int dirs = 0; dirs < 4; ++dirs) {
    SCOPED_TRACE(::testing::Message() << "outer reversed " << (dirs & 1) << ", inner reversed " << (dirs >> 1));
    CShape2 rings;
    rings.outlines = {outer, inner};
    if (dirs & 1) std::reverse(rings.outlines[0].begin(), rings.outlines[0].end());
    if (dirs & 2) std::reverse(rings.outlines[1].begin(), rings.outlines[1].end());
    CImage32 img(50, 50);
    TShapeFillInfo info;
    ASSERT_TRUE(FillPolygons32(img, rings, kRed, 255, info));
    EXPECT_EQ(img.GetPixel(20, 20), 0u) << "the hole was filled";
    EXPECT_EQ(img.GetPixel(5, 5), kRed);
    EXPECT_EQ(img.GetPixel(35, 20), kRed);
    // 1600 - 400 = 1200 pixels exactly, since the sides lie on pixel borders and no pixel is
    // partly covered.
    EXPECT_EQ(CountNonZero(img), 40 * 40 - 20 * 20);
  }
}

TEST(PolygonFill, RefusedOutlinesPaintNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  using Outlines = std::vector<std::vector<V>>;
  // Each row holds one reason for refusal. The image is 30 rows high, so height + 1 is 31. The
  // rows with two outlines show that a good outline does not make up for a bad one.
  const struct {
    const char* fault;
    Outlines outlines;
  } rows[] = {
      {"a second outline of 2 points", {{{0, 0}, {20, 0}, {20, 20}}, {{0, 0}, {5, 5}}}},
      {"no outline at all", {}},
      {"an empty first outline", {{}, {{0, 0}, {20, 0}, {20, 20}}}},
      {"every point at y <= -2", {{{0, -2}, {20, -5}, {20, -2}}}},
      {"every point at y >= height + 1", {{{0, 31}, {20, 35}, {20, 31}}}},
      {"a coordinate not a number", {{{0, 0}, {nan, 10}, {20, 20}}}},
      {"an infinite coordinate", {{{0, 0}, {20, inf}, {20, 20}}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    CImage32 img(30, 30);
    TShapeFillInfo info;
    CShape2 shapes;
    shapes.outlines = row.outlines;
    EXPECT_FALSE(FillPolygons32(img, shapes, kRed, 255, info));
    // The single-outline functions take one CShape, so only rows holding exactly one outline can
    // go to them.
    if (row.outlines.size() == 1) {
      const CShape one = Outline(row.outlines[0]);
      EXPECT_FALSE(FillPolygon32(img, one, kRed, 255, info));
      EXPECT_FALSE(FillPolygonNonZero32(img, one, kRed, 255, info));
      EXPECT_FALSE(PointInPolygon(one, 10, 10));
    }
    EXPECT_EQ(CountNonZero(img), 0);
    EXPECT_TRUE(info.touched.IsEmpty());
  }
  // A true result means the outline was accepted, not that a pixel was painted: both calls below
  // succeed and the image stays empty.
  CImage32 img(30, 30);
  TShapeFillInfo info;
  EXPECT_TRUE(FillPolygon32(img, Outline({{0, -1}, {20, -0.5}, {20, -0.1}}), kRed, 255, info))
      << "an outline just above the image still counts as inside the widened range";
  EXPECT_TRUE(FillPolygon32(img, Outline({{0, 5}, {20, 5}, {10, 5}}), kRed, 255, info))
      << "a flat outline inside the image";
  EXPECT_EQ(CountNonZero(img), 0);
}

// Rows of a comb of 300 teeth cross 600 edges: every tooth is painted on
// every row, under both rules and all span options.
TEST(PolygonFill, CombOf300TeethPaintsEveryTooth) {
  // Tooth k covers column 2k and leaves column 2k + 1 open: on rows 0 to 19 tooth 50 paints column
  // 100 and leaves 101 empty. Below y 20 the back joins the teeth.
  constexpr int kTeeth = 300;
  CShape comb;
  for (int k = 0; k < kTeeth; ++k) {  // teeth from y 0 to 20, one pixel wide, two apart
    comb.points.push_back({2.0 * k, 20});
    comb.points.push_back({2.0 * k, 0});
    comb.points.push_back({2.0 * k + 1, 0});
    comb.points.push_back({2.0 * k + 1, 20});
  }
  comb.points.push_back({2.0 * kTeeth, 24});  // the back of the comb
  comb.points.push_back({0, 24});
  for (const TRule& rule : BothRules()) {
    for (const TShapeFillInfo& options : AllOptions()) {
      SCOPED_TRACE(::testing::Message() << rule.name << ", antialias " << options.antialias << ", sub-rows "
                                      << options.subScanlines);
      CImage32 img(2 * kTeeth + 8, 30);
      TShapeFillInfo info = options;
      ASSERT_TRUE(rule.fill(img, comb, info));
      int missing = 0, leaked = 0;
      for (int y = 0; y < 20; ++y) {
        for (int k = 0; k < kTeeth; ++k) {
          missing += img.GetPixel(2 * k, y) != kRed;
          leaked += img.GetPixel(2 * k + 1, y) != 0;
        }
      }
      EXPECT_EQ(missing, 0) << "tooth pixels left unpainted";
      EXPECT_EQ(leaked, 0) << "gap pixels painted";
      EXPECT_EQ(img.GetPixel(100, 22), kRed) << "the back";
    }
  }
}

// A diamond whose side corners lie exactly on row 5's sampled scanline: each
// is crossed once, so the row is painted across.
TEST(PolygonFill, RowThroughVerticesIsPainted) {
  // Two edges meet at each side corner. Counting both would give crossings 0, 0, 20, 20, whose
  // even-odd pairs are empty; counting neither would give no span at all.
  const double scan = 5.0 + 0.5 + kScanlineOffset;
  const CShape diamond = Outline({{10, 0}, {20, scan}, {10, 12}, {0, scan}});
  for (const TRule& rule : BothRules()) {
    SCOPED_TRACE(rule.name);
    CImage32 img(30, 20);
    TShapeFillInfo info;
    ASSERT_TRUE(rule.fill(img, diamond, info));
    for (int x = 1; x < 20; ++x) EXPECT_EQ(img.GetPixel(x, 5), kRed) << "x " << x;
    EXPECT_EQ(img.GetPixel(10, 4), kRed);
  }
  // PointInPolygon samples at y plus the offset, without the half pixel used for the fills above,
  // so the kite needs side corners at a height of their own.
  const double pointScan = 5.0 + kScanlineOffset;
  const CShape kite = Outline({{10, 0}, {20, pointScan}, {10, 12}, {0, pointScan}});
  EXPECT_TRUE(PointInPolygon(kite, 10, 5));
  EXPECT_TRUE(PointInPolygon(kite, 3, 5));
}

// As the rectangle starts at row 1, the test tells the parity of the image row from the distance
// to the outline's top: rows 2, 4 and on to 38 are painted, while row 1 is inside but odd and row
// 0 is even but above.
TEST(PolygonFill, SkipOddRowsPaintsEvenRowsOnly) {
  for (const TRule& rule : BothRules()) {
    for (bool subRows : {false, true}) {
      SCOPED_TRACE(::testing::Message() << rule.name << ", sub-rows " << subRows);
      CImage32 img(10, 50);
      TShapeFillInfo info;
      info.skipOddRows = true;
      info.subScanlines = subRows;
      ASSERT_TRUE(rule.fill(img, Rect(0, 1, 10, 40), info));
      for (int y = 0; y < 50; ++y) {
        const bool want = y >= 1 && y < 40 && y % 2 == 0;
        EXPECT_EQ(img.GetPixel(5, y), want ? kRed : 0u) << "row " << y;
      }
    }
  }
}

TEST(PolygonFill, OutlinesBeyondTheImageAreClipped) {
  // With a corner at 1e300 the crossing on row 5 is far beyond what an int holds, so it has to be
  // clipped before it becomes a column.
  const double huge = 1e300;
  // The infinite slope comes from 1e308 - (-1e308), which overflows a double although each
  // coordinate is finite. Rows marked -1 only have to return true and keep `touched` in range.
  const struct {
    const char* fault;
    CShape outline;
    int paintedAt;  // a column of row 5 that must be painted, or -1
  } rows[] = {
      {"a square larger than the image on every side", Rect(-50, -50, 100, 100), 10},
      {"a point far outside", Outline({{0, 0}, {huge, 5}, {0, 10}}), 15},
      {"an edge of infinite slope", Outline({{-1e308, 5}, {1e308, 6}, {0, 20}}), -1},
      {"an outline wholly left of the image", Rect(-40, 0, -10, 10), -1},
  };
  for (const TRule& rule : BothRules()) {
    for (const TShapeFillInfo& options : AllOptions()) {
      for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << rule.name << ", " << row.fault << ", antialias " << options.antialias
                                        << ", sub-rows " << options.subScanlines);
        CImage32 img(20, 20);
        TShapeFillInfo info = options;
        EXPECT_TRUE(rule.fill(img, row.outline, info));
        if (row.paintedAt >= 0) {
          EXPECT_EQ(img.GetPixel(row.paintedAt, 5), kRed);
        }
        // An empty `touched` is accepted, as an outline left of the image has no column to report.
        // The limit is 21, one more than the image width of 20.
        EXPECT_TRUE(info.touched.IsEmpty() || (info.touched.x >= 0 && info.touched.x + info.touched.width <= 21))
            << "touched reaches past the image's columns";
      }
    }
  }
}

// The sampled line lies slightly below the integer row, which decides the horizontal sides: y 0
// falls inside the square and y 10 below it. Across, both ends of the span count as inside.
TEST(PointInPolygon, SquareEndsAreInclusive) {
  const CShape square = Rect(0, 0, 10, 10);
  const struct {
    const char* fault;
    int x, y;
    bool inside;
  } rows[] = {
      {"left end of the span", 0, 5, true},
      {"right end of the span", 10, 5, true},
      {"the bottom: scanline 10.0012 lies below", 5, 10, false},
      {"the top: scanline 0.0012 lies inside", 5, 0, true},
      {"centre", 5, 5, true},
      {"left of the square", -1, 5, false},
      {"above the square", 5, -1, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    EXPECT_EQ(PointInPolygon(square, row.x, row.y), row.inside);
  }
  // The point lies on the segment itself, yet two points enclose nothing.
  EXPECT_FALSE(PointInPolygon(Outline({{0, 0}, {10, 10}}), 5, 5)) << "two points";
  EXPECT_FALSE(PointInPolygon(Pentagram(50, 50, 40), 50, 50)) << "even-odd: the star's centre is outside";
}

}  // namespace
}  // namespace tesk
