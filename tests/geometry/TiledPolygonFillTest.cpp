// Polygon fills into tiled images: rows and runs of a triangle, interiors at
// the opacity, the two rules, degenerate and off-image outlines, any number
// of crossings, the 1-bit threshold, odd rows, no tiles for nothing, and the
// shape commands' mask fills beside the brush's.
#include "geometry/TiledPolygonFill.h"

#include "geometry/CShape.h"
#include "geometry/CShape2.h"
#include "image/CImageTile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace tesk {
namespace {

CShape Outline(std::vector<CVector2<double>> points) {
  CShape s;
  s.points = std::move(points);
  return s;
}

// The corners run the same way round for every ordered Rect, so under the non-zero rule a Rect
// inside another only adds to the winding and leaves no hole; the ring test needs even-odd.
CShape Rect(double x0, double y0, double x1, double y1) { return Outline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}); }

// Sets both flags together; a test that needs one without the other sets the fields itself.
TShapeFillInfo Flags(bool antialias) {
  TShapeFillInfo info;
  info.antialias = antialias;
  info.subScanlines = antialias;
  return info;
}

// The columns of row y that hold a non-zero value, as first .. last (-1, -1 when none).
std::pair<int, int> RowExtent(const CImageTile8& t, int y) {
  int first = -1, last = -1;
  for (int x = 0; x < t.GetWidth(); ++x) {
    if (t.GetPixel(x, y) == 0) continue;
    if (first < 0) first = x;
    last = x;
  }
  return {first, last};
}

TEST(TiledPolygonFill, TriangleRowsAndRunsWithoutAntiAliasing) {
  const CShape triangle = Outline({{10.2, 10.2}, {30.7, 10.2}, {20.0, 25.5}});
  CImageTile8 brush, mask;
  ASSERT_TRUE(brush.Resize(64, 40));
  ASSERT_TRUE(mask.Resize(64, 40));
  TShapeFillInfo info = Flags(false);
  ASSERT_TRUE(FillOutline8(brush, triangle, 255, 255, info));
  // Rows are sampled at whole y, so the first filled row is 11, just past 10.2, and the last is
  // 25, just before 25.5.
  for (int y = 0; y < 40; ++y) {
    const bool filled = y >= 11 && y <= 25;
    EXPECT_EQ(RowExtent(brush, y).first >= 0, filled) << y;
  }
  // On row 11 the edges lie at about x = 10.71 and 30.14, so the run goes from trunc(11.21) = 11
  // to trunc(30.64) - 1 = 29. On row 25 they lie at about 19.68 and 20.35; both round to 20, and
  // the run keeps that one pixel.
  EXPECT_EQ(RowExtent(brush, 11), std::make_pair(11, 29)) << "pixel centres: trunc(x0 + 0.5) .. trunc(x1 + 0.5) - 1";
  EXPECT_EQ(RowExtent(brush, 25), std::make_pair(20, 20));
  EXPECT_EQ(brush.GetPixel(15, 11), 255);

  // The shape commands' masks start their runs at trunc(x0).
  TShapeFillInfo maskInfo = Flags(false);
  // Truncating 10.71 gives column 10, while the end stays at trunc(30.14) - 1 = 29.
  ASSERT_TRUE(FillPolygonNonZero(&mask, triangle, 255, 255, &maskInfo));
  EXPECT_EQ(RowExtent(mask, 11), std::make_pair(10, 29));
  EXPECT_FALSE(info.touched.IsEmpty());
}

TEST(TiledPolygonFill, InteriorTakesExactlyTheOpacity) {
  const CShape triangle = Outline({{10.2, 10.2}, {30.7, 10.2}, {20.0, 25.5}});
  CImageTile32 layer, single;
  ASSERT_TRUE(layer.Resize(64, 40));
  ASSERT_TRUE(single.Resize(64, 40));
  TShapeFillInfo info = Flags(true);
  const std::uint32_t colour = 0xFF102030u;
  ASSERT_TRUE(FillOutline32(layer, triangle, colour, 100, info));
  // One BlendPixel at opacity 100 on an unpainted pixel supplies the expected value, so the test
  // does not repeat the blend arithmetic.
  single.BlendPixel(0, 0, colour, 100);
  EXPECT_EQ(layer.GetPixel(20, 14), single.GetPixel(0, 0)) << "the colour blended at the opacity";
  int partial = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 64; ++x) {
      const unsigned a = layer.GetPixel(x, y) >> 24;
      EXPECT_LE(a, 100u);
      partial += a > 0 && a < 100;
    }
  }
  EXPECT_GT(partial, 30) << "all three edges are partly covered";
}

CShape Pentagram(double cx, double cy, double r) {
  CShape s;
  for (int i = 0; i < 5; ++i) {
    // Each step of 4 pi / 5 is 144 degrees and skips a point, so the edges cross and wind round
    // the centre twice. Starting at -pi / 2 puts the first point at the top.
    const double a = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
    s.points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return s;
}

TEST(TiledPolygonFill, RulesStarAndRing) {
  const CShape star = Pentagram(40.3, 40.7, 30.0);
  CImageTile8 nonZero, evenOdd, ring;
  for (auto* t : {&nonZero, &evenOdd, &ring}) ASSERT_TRUE(t->Resize(80, 80));
  TShapeFillInfo a = Flags(false), b = Flags(false), c = Flags(false);
  ASSERT_TRUE(FillOutline8(nonZero, star, 255, 255, a));
  CShape2 one;
  one.outlines.push_back(star.points);
  ASSERT_TRUE(FillOutlines8(evenOdd, one, 255, 255, b));
  EXPECT_EQ(nonZero.GetPixel(40, 40), 255) << "non-zero fills the centre";
  EXPECT_EQ(evenOdd.GetPixel(40, 40), 0) << "even-odd leaves it empty";
  EXPECT_EQ(evenOdd.GetPixel(40, 17), 255) << "the points are filled under both";

  // Row 35 crosses the squares at x = 10, 25, 45 and 60. Even-odd fills 10 .. 25 and 45 .. 60, so
  // column 15 is painted and column 35 lies in the hole.
  CShape2 squares;
  squares.outlines.push_back(Rect(10, 10, 60, 60).points);
  squares.outlines.push_back(Rect(25, 25, 45, 45).points);
  squares.outlines.push_back({{1, 1}, {2, 2}});  // too short: left out
  ASSERT_TRUE(FillOutlines8(ring, squares, 255, 255, c));
  EXPECT_EQ(ring.GetPixel(35, 35), 0);
  // With sub-scanlines the hole's pixels get no coverage and stay as they
  // were, also the colour bytes of a transparent 32-bit pixel.
  CImageTile32 colourRing;
  ASSERT_TRUE(colourRing.Resize(80, 80));
  TShapeFillInfo d = Flags(true);
  ASSERT_TRUE(FillOutlines32(colourRing, squares, 0xFF0000FFu, 255, d));
  EXPECT_EQ(colourRing.GetPixel(35, 35), 0u);
  EXPECT_EQ(colourRing.GetPixel(15, 35), 0xFF0000FFu);
  EXPECT_EQ(ring.GetPixel(15, 35), 255);
  EXPECT_EQ(ring.GetPixel(5, 5), 0);
}

TEST(TiledPolygonFill, DegenerateAndOffImageOutlines) {
  // result is the fill's return value and anyPixel whether a tile appears. The two differ: an
  // outline left or right of the image still reaches its rows and returns true, while one above or
  // below returns false.
  struct TCase {
    const char* what;
    std::vector<CVector2<double>> points;
    bool result;
    bool anyPixel;
  };
  const TCase cases[] = {
      {"two points", {{1, 1}, {30, 20}}, false, false},
      {"three points on one row", {{1, 5}, {10, 5}, {20, 5}}, true, false},
      {"above the image", {{1, -30}, {30, -20}, {10, -2}}, false, false},
      {"below the image", {{1, 130}, {30, 120}, {10, 140}}, false, false},
      {"left of the image", {{-40, 5}, {-5, 5}, {-5, 30}, {-40, 30}}, true, false},
      {"right of the image", {{70, 5}, {90, 5}, {90, 30}}, true, false},
      {"not a number", {{1, 1}, {std::nan(""), 20}, {10, 30}}, false, false},
      {"across the top edge", {{5, -10}, {30, -10}, {30, 10}, {5, 10}}, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool aa : {false, true}) {
      CImageTile8 t;
      ASSERT_TRUE(t.Resize(64, 48));
      TShapeFillInfo info = Flags(aa);
      EXPECT_EQ(FillOutline8(t, Outline(c.points), 255, 255, info), c.result);
      EXPECT_EQ(t.CountTiles() > 0, c.anyPixel);
      if (c.anyPixel) {
        // These fixed pixels suit the one case that paints, x = 5 .. 30. Another painting case
        // would have to cover (10, 0) and miss (0, 0).
        EXPECT_EQ(t.GetPixel(10, 0), 255) << "drawn from row 0";
        EXPECT_EQ(t.GetPixel(0, 0), 0);
      }
    }
  }
}

TEST(TiledPolygonFill, AnyNumberOfCrossingsFillsWhole) {
  // A comb of 300 teeth: 600 crossings on every row through the teeth.
  CShape comb;
  comb.points.push_back({0.5, 40.5});
  // Tooth i has its top from x = 1 + 3i to 2 + 3i, a vertical right edge and a slanted left edge.
  // The gaps end at y = 30.5; below that the back is solid down to 40.5.
  for (int i = 0; i < 300; ++i) {
    comb.points.push_back({1.0 + i * 3, 2.5});
    comb.points.push_back({2.0 + i * 3, 2.5});
    comb.points.push_back({2.0 + i * 3, 30.5});
    comb.points.push_back({3.0 + i * 3, 30.5});
  }
  comb.points.push_back({905.0, 40.5});
  for (const bool aa : {false, true}) {
    CImageTile8 t;
    ASSERT_TRUE(t.Resize(910, 45));
    TShapeFillInfo info = Flags(aa);
    ASSERT_TRUE(FillOutline8(t, comb, 255, 255, info));
    for (int i = 0; i < 300; i += 37) EXPECT_GT(t.GetPixel(1 + i * 3, 10), 0) << "tooth " << i;
    EXPECT_GT(t.GetPixel(898, 10), 0) << "the last tooth";
    EXPECT_EQ(t.GetPixel(450, 35), 255) << "the back";
  }
}

TEST(TiledPolygonFill, BitsWithSubScanlinesNeedHalfCoverage) {
  const CShape rect = Rect(10.5, 10.5, 30.5, 20.5);
  // The opacity is an int so that the trace prints a number; a std::uint8_t would print as a
  // character.
  for (const int opacity : {100, 200}) {
    SCOPED_TRACE(opacity);
    CImageTile1 bits;
    ASSERT_TRUE(bits.Resize(64, 32));
    TShapeFillInfo info = Flags(true);
    ASSERT_TRUE(FillOutline1(bits, rect, 1, static_cast<std::uint8_t>(opacity), info));
    // Inside, four full sub-rows average to the opacity: 100 stays under 128 and 200 reaches it.
    // At 200, column 10 and row 10 are half covered and average about 100, so their bits stay
    // clear.
    EXPECT_EQ(bits.GetPixel(20, 15), opacity == 200) << "inside: the average is the opacity";
    EXPECT_FALSE(bits.GetPixel(10, 15)) << "an edge pixel half covered averages below 128";
    EXPECT_FALSE(bits.GetPixel(20, 10));
  }
  CImageTile1 plain;
  ASSERT_TRUE(plain.Resize(64, 32));
  TShapeFillInfo info = Flags(false);
  ASSERT_TRUE(FillOutline1(plain, rect, 1, 3, info));
  EXPECT_TRUE(plain.GetPixel(20, 15)) << "without sub-scanlines the opacity plays no part";
}

TEST(TiledPolygonFill, OddRowsSkippedAndNothingAllocatesNoTile) {
  CImageTile8 t;
  ASSERT_TRUE(t.Resize(64, 32));
  TShapeFillInfo info = Flags(false);
  info.skipOddRows = true;
  ASSERT_TRUE(FillOutline8(t, Rect(4, 4, 40, 20), 255, 255, info));
  for (int y = 4; y < 20; ++y) EXPECT_EQ(t.GetPixel(10, y), y % 2 == 0 ? 255 : 0) << y;

  for (const bool aa : {false, true}) {
    CImageTile32 c;
    CImageTile8 v;
    CImageTile1 b;
    ASSERT_TRUE(c.Resize(300, 300));
    ASSERT_TRUE(v.Resize(300, 300));
    ASSERT_TRUE(b.Resize(300, 300));
    TShapeFillInfo i1 = Flags(aa), i2 = Flags(aa), i3 = Flags(aa);
    // The rectangle reaches all nine tiles of a 300 x 300 image, and painting 0 changes nothing in
    // an absent tile, so none may be created.
    const CShape big = Rect(3.3, 3.3, 290.7, 290.7);
    ASSERT_TRUE(FillOutline32(c, big, 0, 255, i1));
    ASSERT_TRUE(FillOutline8(v, big, 0, 255, i2));
    ASSERT_TRUE(FillOutline1(b, big, 0, 255, i3));
    EXPECT_EQ(c.CountTiles() + v.CountTiles() + b.CountTiles(), 0) << aa;
  }
}

TEST(TiledPolygonFill, OnlyTheTilesUnderTheShapeAndNothingPastTheRows) {
  // Rows without spans (the row above the shape is scanned too) make no
  // pixel, so no tile appears at column 0.
  CImageTile8 t;
  ASSERT_TRUE(t.Resize(300, 300));
  TShapeFillInfo info = Flags(true);
  // The shape lies inside tile (1, 1), which covers 128 .. 255 both ways. A stray pixel at column
  // 0 would add tile (0, 1) and raise the count to 2.
  ASSERT_TRUE(FillPolygonNonZero(&t, Rect(200.5, 200.5, 250.5, 250.5), 255, 255, &info));
  EXPECT_EQ(t.CountTiles(), 1);
  EXPECT_NE(t.GetTile(1, 1), nullptr);

  // An outline far past every edge of an image whose width is a whole number
  // of tiles: spans end exactly at the width, where a row read one column
  // too far would leave the row buffer.
  for (const bool aa : {false, true}) {
    CImageTile8 m;
    CImageTile1 b;
    CImageTile32 c;
    ASSERT_TRUE(m.Resize(256, 200));
    ASSERT_TRUE(b.Resize(256, 200));
    ASSERT_TRUE(c.Resize(256, 200));
    const CShape huge = Rect(-500.0, -300.0, 900.0, 700.0);
    TShapeFillInfo i1 = Flags(aa), i2 = Flags(aa), i3 = Flags(aa);
    // Anti-aliasing stays on in both rounds, overriding Flags, so the loop varies sub-scanlines
    // alone and partial-coverage spans meet the right edge each time.
    i1.antialias = i2.antialias = i3.antialias = true;
    ASSERT_TRUE(FillPolygonEvenOdd(&m, huge, 255, 255, &i1));
    ASSERT_TRUE(FillOutline1(b, huge, 1, 255, i2));
    ASSERT_TRUE(FillOutline32(c, huge, 0xFF000000u, 255, i3));
    EXPECT_EQ(m.GetPixel(255, 199), 255);
    EXPECT_TRUE(b.GetPixel(255, 0));
    EXPECT_EQ(c.GetPixel(0, 199), 0xFF000000u);
  }
}

TEST(TiledPolygonFill, AntiAliasedAreaOfATurnedEllipse) {
  CShape ellipse;
  // The sizes are full axes, matching the half axes 500 and 300 in the area below. Turned by 30
  // degrees, the ellipse reaches about 458 sideways and 361 up and down from its centre, so the
  // image does not clip it and the whole area counts.
  ASSERT_TRUE(ellipse.MakeEllipse(600.0, 400.0, 1000.0, 600.0, std::numbers::pi / 6));
  CImageTile8 mask;
  ASSERT_TRUE(mask.Resize(1200, 800));
  TShapeFillInfo info = Flags(true);
  ASSERT_TRUE(FillPolygonNonZero(&mask, ellipse, 255, 255, &info));
  double sum = 0;
  for (int y = 0; y < 800; ++y) {
    for (int x = 0; x < 1200; ++x) sum += mask.GetPixel(x, y);
  }
  const double area = std::numbers::pi * 500.0 * 300.0;
  // A pixel's value / 255 is its covered fraction, so the sum is an area: about 471239 pixels,
  // with 0.2 percent, some 942, allowed.
  EXPECT_NEAR(sum / 255.0, area, area * 0.002);
}

TEST(TiledPolygonFill, ShapeCommandExamples) {
  // antialiasX becomes info.antialias, which smooths along the row, and antialiasY becomes
  // info.subScanlines, which smooths between rows. The position is listed y first, so 1, 2 means
  // row 1, column 2.
  struct TCase {
    const char* what;
    CShape outline;
    bool antialiasX, antialiasY;
    int y, x;
    int low, high;  // expected value range at (x, y)
  };
  // Without anti-aliasing 2.3 .. 7.8 becomes trunc(2.3) = 2 to trunc(7.8) - 1 = 6, and 2.3 .. 2.9
  // keeps column 2 alone. Three quarters of 255 is 191.25, hence 185 .. 195. An edge at y = 10.5
  // leaves two of four sub-rows inside, hence 127 or 128.
  const TCase cases[] = {
      {"2.3 .. 7.8 covers column 2", Rect(2.3, 0, 7.8, 3), false, false, 1, 2, 255, 255},
      {"... to column 6", Rect(2.3, 0, 7.8, 3), false, false, 1, 6, 255, 255},
      {"... not column 7", Rect(2.3, 0, 7.8, 3), false, false, 1, 7, 0, 0},
      {"2.3 .. 2.9 covers column 2 only", Rect(2.3, 0, 2.9, 3), false, false, 1, 2, 255, 255},
      {"fractional start: three quarters", Rect(2.25, 0, 7.75, 3), true, false, 1, 2, 185, 195},
      {"fractional end: three quarters", Rect(2.25, 0, 7.75, 3), true, false, 1, 7, 185, 195},
      {"inner columns full", Rect(2.25, 0, 7.75, 3), true, false, 1, 4, 255, 255},
      {"an edge at y = 10.5 half covers row 10", Rect(2, 10.5, 20, 15), false, true, 10, 8, 127, 128},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CImageTile8 mask;
    ASSERT_TRUE(mask.Resize(32, 20));
    TShapeFillInfo info;
    info.antialias = c.antialiasX;
    info.subScanlines = c.antialiasY;
    ASSERT_TRUE(FillPolygonNonZero(&mask, c.outline, 255, 255, &info));
    EXPECT_GE(mask.GetPixel(c.x, c.y), c.low);
    EXPECT_LE(mask.GetPixel(c.x, c.y), c.high);
  }

  // Two non-zero spans meeting at a fractional x: the second starts at the
  // column below, so the meeting column is fully covered.
  CImageTile8 meet;
  ASSERT_TRUE(meet.Resize(32, 20));
  TShapeFillInfo info;
  info.antialias = true;
  // The last point joins back to the first, so row 5 is crossed at x = 2, 6.25, 10.5 and 20.
  // Column 10 holds the crossing at 10.5 and must still come out full.
  const CShape twice = Outline({{2, 2}, {10.5, 2}, {10.5, 8}, {2, 8}, {2, 2}, {10.5, 2}, {20, 2}, {20, 8}, {10.5, 8}});
  ASSERT_TRUE(FillPolygonNonZero(&meet, twice, 255, 255, &info));
  EXPECT_EQ(meet.GetPixel(10, 5), 255);

  EXPECT_FALSE(FillPolygonEvenOdd(nullptr, Rect(1, 1, 5, 5), 255, 255, &info));
  EXPECT_FALSE(FillPolygonEvenOdd(&meet, Rect(1, 1, 5, 5), 255, 255, nullptr));
}

CShape RandomOutline(std::mt19937& rng, int count) {
  // Points fall up to 20 outside the 100 x 100 image on each side, so clipping is exercised too.
  // The braces below evaluate left to right, so x is drawn before y.
  std::uniform_real_distribution<double> pos(-20.0, 120.0);
  CShape s;
  for (int i = 0; i < count; ++i) s.points.push_back({pos(rng), pos(rng)});
  return s;
}

// Compares pixel values and ignores which tiles exist; both images must have the same size.
template <class TTile>
bool SameImage(const TTile& a, const TTile& b) {
  for (int y = 0; y < a.GetHeight(); ++y) {
    for (int x = 0; x < a.GetWidth(); ++x) {
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    }
  }
  return true;
}

TEST(TiledPolygonFill, BrushAndMaskFillsAgreeWithAntiAliasing) {
  std::mt19937 rng(99);
  int filled = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const CShape outline = RandomOutline(rng, 3 + round % 9);
    CShape2 shapes;
    shapes.outlines.push_back(outline.points);
    shapes.outlines.push_back(RandomOutline(rng, 4).points);
    CImageTile8 a, b, c, d;
    CImageTile32 colour;
    for (auto* t : {&a, &b, &c, &d}) ASSERT_TRUE(t->Resize(100, 100));
    ASSERT_TRUE(colour.Resize(100, 100));
    // Anti-aliasing keeps the run rounding out of play. Without it brush and mask can start a run
    // at different columns, as the triangle test shows, and the equalities below would not hold.
    TShapeFillInfo i1 = Flags(true), i2 = Flags(true), i3 = Flags(true), i4 = Flags(true), i5 = Flags(true);
    EXPECT_EQ(FillOutline8(a, outline, 255, 255, i1), FillPolygonNonZero(&b, outline, 255, 255, &i2));
    EXPECT_TRUE(SameImage(a, b));
    EXPECT_EQ(i1.touched, i2.touched);
    EXPECT_EQ(FillOutlines8(c, shapes, 200, 255, i3), FillShape2EvenOdd(&d, shapes, 200, 255, &i4));
    EXPECT_TRUE(SameImage(c, d));
    // A 32-bit layer takes the mask's coverage as its alpha.
    FillOutline32(colour, outline, 0xFF000000u, 255, i5);
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) ASSERT_EQ(colour.GetPixel(x, y) >> 24, a.GetPixel(x, y)) << x << "," << y;
    }
    filled += a.CountTiles() > 0;
  }
  // More than half of the 40 rounds must have painted something, so the agreement does not rest on
  // pairs of blank images.
  EXPECT_GT(filled, 20);
}

}  // namespace
}  // namespace tesk
