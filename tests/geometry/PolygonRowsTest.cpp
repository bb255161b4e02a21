// Polygon row painting: whole-pixel and fractional span ends, the four
// sub-rows and their composite, opacity through coverage, fill colours,
// the touched rectangle and the coverage buffer left clean.
#include "geometry/PolygonRows.h"

#include "geometry/CPolySides.h"
#include "geometry/CShape.h"
#include "image/CImage8.h"
#include "tests/geometry/PolyFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace tesk {
namespace {

using testing_geometry::AlphaAt;
using testing_geometry::CGradientFill;
using testing_geometry::ChangesInside;
using testing_geometry::CountNonZero;
using testing_geometry::FillByRule;
using testing_geometry::kRed;
using testing_geometry::Outline;
using testing_geometry::Rect;
using testing_geometry::RuleName;

// Paints small shapes into CImage32 images under the even-odd and nonzero rules and compares
// pixels, alphas and counts with values worked out by hand. Tests mainly go through FillByRule,
// which takes the rule as a flag, so one set of expectations serves both. Options travel in a
// TShapeFillInfo, which also carries the fill and brings back the touched rectangle. Two tests
// call the row routines directly instead: they add the edges of a closed outline to a CPolySides,
// call Prepare, and only then ask for rows.
TEST(PolygonRows, SquareFillsExactlyItsPixels) {
  for (bool nonZero : {false, true}) {
    for (bool subRows : {false, true}) {
      SCOPED_TRACE(::testing::Message() << RuleName(nonZero) << ", sub-rows " << subRows);
      CImage32 img(30, 30);
      TShapeFillInfo info;
      info.subScanlines = subRows;
      const CShape square = Rect(10, 10, 20, 20);
      ASSERT_TRUE(FillByRule(nonZero, img, square, kRed, 255, info));
      for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
          // The square is half-open: column and row 19 are the last painted ones, while 20, where
          // the right and bottom edges lie, stays 0. That gives exactly 10 x 10 pixels.
          const bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
          ASSERT_EQ(img.GetPixel(x, y), inside ? kRed : 0u) << "(" << x << ", " << y << ")";
        }
      }
    }
  }
}

// Coverage of the span end pixels of one row, for fills that only differ in
// x; each row names the fault it catches.
TEST(PolygonRows, FractionalEndsGetPartialCoverage) {
  const struct {
    const char* fault;
    double x0, x1;
    int width;
    // The second entry must name a painted column, because the colour check at the end of the loop
    // reads alphas[1]. The value 179 comes from 0.3 x 255 = 76.5, cut to 76, and 255 - 76.
    std::vector<std::pair<int, int>> alphas;  // (column, alpha of row 2)
  } rows[] = {
      {"half-pixel ends: 255 - trunc(127.5) and trunc(127.5)", 10.5, 20.5, 30, {{9, 0}, {10, 128}, {11, 255}, {19, 255}, {20, 127}, {21, 0}}},
      {"a start cut at the left border is full", -0.3, 5.5, 30, {{0, 255}, {1, 255}, {4, 255}, {5, 127}, {6, 0}}},
      {"an end cut at the right border", 99.3, 250, 100, {{98, 0}, {99, 179}}},
      {"a one-pixel span: trunc((f1 - f0) x 255)", 4.25, 4.75, 30, {{3, 0}, {4, 127}, {5, 0}}},
  };
  for (const auto& row : rows) {
    for (bool nonZero : {false, true}) {
      SCOPED_TRACE(::testing::Message() << row.fault << ", " << RuleName(nonZero));
      CImage32 img(row.width, 5);
      TShapeFillInfo info;
      info.antialias = true;
      // The strip spans the full image height, so row 2 is completely covered vertically and its
      // alphas depend on x alone.
      const CShape strip = Rect(row.x0, 0, row.x1, 5);
      ASSERT_TRUE(FillByRule(nonZero, img, strip, kRed, 255, info));
      for (const auto& [x, alpha] : row.alphas) EXPECT_EQ(AlphaAt(img, x, 2), alpha) << "column " << x;
      // Partial coverage lowers only the alpha. The colour bits stay full red, since the pixel
      // values are not premultiplied.
      EXPECT_EQ(img.GetPixel(row.alphas[1].first, 2) & 0xFFFFFFu, 0xFF0000u) << "colour of an end pixel";
    }
  }
}

TEST(PolygonRows, OpacityEntersTheCoverage) {
  for (bool nonZero : {false, true}) {
    // All four option pairs must agree here: whole-pixel edges leave no fraction for anti-aliasing
    // or sub-rows to change.
    for (const auto& [antialias, subRows] : {std::pair{false, true}, std::pair{true, true}, std::pair{false, false},
                                             std::pair{true, false}}) {
      SCOPED_TRACE(::testing::Message() << RuleName(nonZero) << ", antialias " << antialias
                                      << ", sub-rows " << subRows);
      CImage32 img(30, 30);
      TShapeFillInfo info;
      info.antialias = antialias;
      info.subScanlines = subRows;
      const CShape square = Rect(10, 10, 20, 20);
      ASSERT_TRUE(FillByRule(nonZero, img, square, kRed, 128, info));
      // Opacity 128 is 0x80, and full coverage over a transparent pixel passes it on unchanged.
      // Pixel (10, 19) is a corner of the square, so the first column and last row are held to the
      // same value as the middle.
      EXPECT_EQ(img.GetPixel(15, 15), 0x80FF0000u);
      EXPECT_EQ(img.GetPixel(10, 19), 0x80FF0000u);
    }
  }
}

TEST(PolygonRows, HalfCoveredRowAveragesItsSubRows) {
  for (bool nonZero : {false, true}) {
    SCOPED_TRACE(RuleName(nonZero));
    CImage32 img(30, 30);
    TShapeFillInfo info;
    info.subScanlines = true;
    // The top edge at 10.5 cuts row 10 in half, so two of its four sub-rows are empty. Row 11 has
    // all four, and 4 x 255 >> 2 is 255 again, which is why it must be exactly kRed.
    const CShape square = Rect(10, 10.5, 20, 20);
    ASSERT_TRUE(FillByRule(nonZero, img, square, kRed, 255, info));
    EXPECT_EQ(img.GetPixel(15, 10), 0x7FFF0000u) << "sub-rows 2 and 3 only: (255 + 255) >> 2";
    EXPECT_EQ(img.GetPixel(15, 11), kRed);
    EXPECT_EQ(img.GetPixel(15, 9), 0u);
  }
}

TEST(PolygonRows, DoubledOutlineCancelsOnlyUnderEvenOdd) {
  // The same four corners are listed twice in one outline, so a point inside has winding number 2:
  // even, hence outside for one rule, and not zero, hence inside for the other.
  const CShape twice = Outline({{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}, {20, 10}, {20, 20}, {10, 20}});
  for (bool subRows : {false, true}) {
    SCOPED_TRACE(::testing::Message() << "sub-rows " << subRows);
    CImage32 evenOdd(30, 30), nonZero(30, 30);
    TShapeFillInfo a, b;
    a.subScanlines = b.subScanlines = subRows;
    // The even-odd call must return true even though it paints no pixel, so the result does not
    // tell whether anything was drawn.
    ASSERT_TRUE(FillPolygon32(evenOdd, twice, kRed, 128, a));
    ASSERT_TRUE(FillPolygonNonZero32(nonZero, twice, kRed, 128, b));
    EXPECT_EQ(CountNonZero(evenOdd), 0);
    EXPECT_EQ(CountNonZero(nonZero), 100);
    // Opacity 128 makes a double painting visible: 128 composited over 128 would give an alpha
    // near 192 instead of 0x80.
    EXPECT_EQ(nonZero.GetPixel(15, 15), 0x80FF0000u) << "winding 2 must paint once, not twice";
  }
}

// A sliver in the right half of pixel 10 paints pixel 11 from every sub-row;
// the row routine composites it and leaves the coverage buffer all 0.
TEST(PolygonRows, SliverIsCompositedAndCoverageLeftClean) {
  const CShape sliver = Rect(10.6, 0, 10.9, 2);
  std::vector<CVector2<double>> points = sliver.points;
  CPolySides edges;
  // The modulo joins the last point back to the first and closes the outline. Edges are passed as
  // addresses into `points`, which is not resized afterwards.
  for (std::size_t i = 0; i < points.size(); ++i) edges.AddEdge(&points[i], &points[(i + 1) % points.size()]);
  edges.Prepare();
  using RowFn = void (*)(CImage32&, CImage8&, int, std::uint32_t, std::uint8_t, TShapeFillInfo&, const CPolySides&);
  // The table holds the routines that take a coverage buffer. FillRowEvenOdd32 has no such
  // parameter, so it does not fit RowFn.
  const struct {
    const char* name;
    RowFn fn;
  } routines[] = {
      {"FillRowEvenOddSubRows32", FillRowEvenOddSubRows32},
      {"FillRowNonZeroSubRows32", FillRowNonZeroSubRows32},
      {"FillRowNonZero32 below opacity 255", FillRowNonZero32},
  };
  for (const auto& routine : routines) {
    SCOPED_TRACE(routine.name);
    CImage32 img(30, 4);
    // The buffer is as wide as the image and 4 rows high. RowWithoutSpansChangesNothing uses the
    // same height with an image of 30 rows.
    CImage8 coverage(30, 4);
    TShapeFillInfo info;
    // One buffer serves all four rows in turn. The sliver ends at y = 2, so rows 2 and 3 have no
    // spans, and coverage left over from row 1 could show up there as paint; the check of pixel
    // (11, 2) looks for that.
    for (int y = 0; y < 4; ++y) routine.fn(img, coverage, y, kRed, 200, info, edges);
    EXPECT_TRUE(coverage.IsClear()) << "coverage left behind for the next row";
    EXPECT_EQ(AlphaAt(img, 11, 0), 200);
    EXPECT_EQ(AlphaAt(img, 11, 1), 200);
    EXPECT_EQ(img.GetPixel(10, 0), 0u);
    EXPECT_EQ(img.GetPixel(11, 2), 0u);
  }
}

// Pixels between two spans of a row, with no coverage, keep their bytes: a
// transparent pixel does not take the colour with alpha 0.
TEST(PolygonRows, UncoveredPixelsInTheRowExtentAreLeftAlone) {
  // One outline draws both boxes. The edges that link them run along y = 2 and enclose no area, so
  // row 5 has two spans, columns 2 to 7 and 14 to 19, with a gap at 8 to 13.
  const CShape twoBoxes = Outline({{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}, {20, 2}, {20, 8}, {14, 8}, {14, 2}, {2, 2}});
  for (bool nonZero : {false, true}) {
    for (bool antialias : {false, true}) {
      SCOPED_TRACE(::testing::Message() << RuleName(nonZero) << ", antialias " << antialias);
      CImage32 img(30, 10);
      TShapeFillInfo info;
      info.subScanlines = true;
      info.antialias = antialias;
      // A new fill for each pass lets its call counter start again. The filler is handed over by
      // address, so it has to live until FillByRule returns.
      CGradientFill fill;
      info.filler = &fill;
      ASSERT_TRUE(FillByRule(nonZero, img, twoBoxes, kRed, 255, info));
      for (int x = 8; x < 14; ++x) EXPECT_EQ(img.GetPixel(x, 5), 0u) << "gap column " << x;
      // With a filler set, the kRed argument is not what reaches the image.
      EXPECT_EQ(img.GetPixel(5, 5), CGradientFill::ColorAt(5, 5));
      EXPECT_EQ(img.GetPixel(16, 5), CGradientFill::ColorAt(16, 5));
      // Two boxes of 6 x 6 pixels make 72 calls. Asking for the whole extent, gap included, would
      // make 18 x 6 = 108.
      EXPECT_EQ(fill.calls, 2 * 6 * 6) << "the fill is asked once per painted pixel";
    }
  }
}

// Every routine and painter with a fill takes each covered pixel's colour
// from it, at that pixel.
TEST(PolygonRows, FillColoursComeFromTheFillAtEachPixel) {
  for (bool nonZero : {false, true}) {
    // The bits of o select the options: 1 for anti-aliasing, 2 for sub-rows, 4 for full opacity.
    // For example, o = 5 is anti-aliased, without sub-rows, at opacity 255.
    for (int o = 0; o < 8; ++o) {
      const bool antialias = (o & 1) != 0, subRows = (o & 2) != 0;
      const std::uint8_t opacity = (o & 4) != 0 ? 255 : 128;
      SCOPED_TRACE(::testing::Message() << RuleName(nonZero) << ", antialias " << antialias
                                      << ", sub-rows " << subRows << ", opacity " << int(opacity));
      CImage32 img(40, 40);
      TShapeFillInfo info;
      info.antialias = antialias;
      info.subScanlines = subRows;
      CGradientFill fill;
      info.filler = &fill;
      const CShape square = Rect(5, 5, 30, 30);
      ASSERT_TRUE(FillByRule(nonZero, img, square, kRed, opacity, info));
      int wrong = 0;
      for (int y = 5; y < 30; ++y) {
        for (int x = 5; x < 30; ++x) {
          // The expected pixel takes its colour bits from the fill and its alpha from the opacity
          // alone, as the square sits on whole pixels and the image starts transparent.
          const std::uint32_t want = (CGradientFill::ColorAt(x, y) & 0xFFFFFFu) | std::uint32_t{opacity} << 24;
          // Mismatches are counted, so a wrong fill gives one failure and not up to 625.
          wrong += img.GetPixel(x, y) != want;
        }
      }
      EXPECT_EQ(wrong, 0);
      // The count over the whole image also shows that nothing outside the square was painted.
      EXPECT_EQ(CountNonZero(img), 25 * 25);
    }
  }
}

TEST(PolygonRows, FillSpanPaintersClipAndRefuse) {
  CImage32 img(10, 3);
  CGradientFill fill;
  EXPECT_FALSE(FillSpanFiller32(img, 2, 5, 3, fill, 255)) << "row below the image";
  EXPECT_FALSE(FillSpanFiller32(img, 10, 12, 0, fill, 255)) << "span right of the image";
  EXPECT_FALSE(FillSpanFillerAA32(img, -5, -0.5, 0, fill, 255)) << "span left of the image";
  // NaN compares false with everything, so ordinary range tests may not catch it; it needs a
  // refusal of its own.
  EXPECT_FALSE(FillSpanFillerAA32(img, std::nan(""), 4, 0, fill, 255)) << "an end not a number";
  // All four refusals have to come before the fill is asked for a colour.
  EXPECT_EQ(fill.calls, 0);
  EXPECT_TRUE(FillSpanFiller32(img, 12, 7, 0, fill, 255)) << "ends in either order, clipped";
  // The ends 12 and 7 are put in order and cut at the last column, which leaves 7, 8 and 9.
  EXPECT_EQ(fill.calls, 3);
  EXPECT_EQ(img.GetPixel(9, 0), CGradientFill::ColorAt(9, 0));
  EXPECT_TRUE(FillSpanFillerAA32(img, 2.25, 1e9, 1, fill, 255));
  // The start covers from 0.25 on: 0.25 x 255 = 63.75 is cut to 63 and taken from 255, giving 192.
  // The far end is cut at the border, so column 9 is full.
  EXPECT_EQ(AlphaAt(img, 2, 1), 255 - 63);
  EXPECT_EQ(AlphaAt(img, 9, 1), 255);
  EXPECT_TRUE(FillSpanFillerAA32(img, 3.5, 3.75, 2, fill, 255)) << "one pixel";
  // Start and end share pixel 3, so the width counts: (0.75 - 0.5) x 255 = 63.75, cut to 63.
  EXPECT_EQ(AlphaAt(img, 3, 2), 63);
  EXPECT_EQ(AlphaAt(img, 4, 2), 0);
}

TEST(PolygonRows, TouchedHoldsEveryChangedPixel) {
  // The shapes cover fractional edges, an outline that crosses itself, and a rectangle reaching
  // past the left, top and right borders.
  const CShape shapes[] = {
      Rect(10.5, 3.25, 20.5, 12.75),
      Outline({{3, 3}, {25, 8}, {6, 14}, {18, 1}}),
      Rect(-5, -5, 40, 3),
  };
  for (const CShape& shape : shapes) {
    for (bool nonZero : {false, true}) {
      for (int o = 0; o < 8; ++o) {
        SCOPED_TRACE(::testing::Message() << "outline " << (&shape - shapes) << ", " << RuleName(nonZero)
                                        << ", options " << o);
        TShapeFillInfo info;
        info.antialias = (o & 1) != 0;
        info.subScanlines = (o & 2) != 0;
        const std::uint8_t opacity = (o & 4) != 0 ? 255 : 100;
        CImage32 before(30, 16);
        // The background is neither red nor empty, so blended paint stands out against it.
        before.Fill(0x40102030u);
        CImage32 after = before;
        ASSERT_TRUE(FillByRule(nonZero, after, shape, kRed, opacity, info));
        // The check works one way: a rectangle larger than needed passes, one that misses a
        // changed pixel fails.
        EXPECT_TRUE(ChangesInside(before, after, info.touched));
      }
    }
  }
}

TEST(PolygonRows, RowWithoutSpansChangesNothing) {
  const CShape square = Rect(10, 10, 20, 20);
  std::vector<CVector2<double>> points = square.points;
  CPolySides edges;
  for (std::size_t i = 0; i < points.size(); ++i) edges.AddEdge(&points[i], &points[(i + 1) % points.size()]);
  edges.Prepare();
  CImage32 img(30, 30);
  img.Fill(0x80112233u);
  CImage8 coverage(30, 4);
  TShapeFillInfo info;
  // Row 9 lies directly above the square, whose first row is 10, so the edges give it no span.
  FillRowEvenOdd32(img, 9, kRed, 255, info, edges);
  // Opacity 100 picks the case below 255, the one the sliver test names for this routine.
  FillRowNonZero32(img, coverage, 9, kRed, 100, info, edges);
  FillRowEvenOddSubRows32(img, coverage, 9, kRed, 255, info, edges);
  FillRowNonZeroSubRows32(img, coverage, 9, kRed, 255, info, edges);
  FillRowEvenOdd32(img, 40, kRed, 255, info, edges);  // a row below the image
  std::uint32_t v = 0;
  EXPECT_TRUE(img.IsUniform(v));
  EXPECT_EQ(v, 0x80112233u);
  // Rows without spans must not widen the touched rectangle either.
  EXPECT_TRUE(info.touched.IsEmpty());
  // Without this last call the checks above would also pass for an edge list that never paints.
  FillRowEvenOdd32(img, 10, kRed, 255, info, edges);
  EXPECT_EQ(img.GetPixel(10, 10), kRed) << "the same edges do paint row 10";
}

// A 200-pixel-radius ellipse with sub-rows and anti-aliasing covers its
// outline's area to within 0.3 %.
TEST(PolygonRows, EllipseCoverageMatchesItsArea) {
  CShape ellipse;
  ASSERT_TRUE(ellipse.MakeEllipse(250.3, 249.6, 400, 400, 0.3));
  // The reference is the area of the generated points, not pi x r x r, so the difference between
  // the point outline and a true ellipse does not enter the tolerance.
  const auto& p = ellipse.points;
  ASSERT_GE(p.size(), 3u);
  double area = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const auto& a = p[i];
    const auto& b = p[(i + 1) % p.size()];
    // Shoelace sum: the cross products add up to twice the signed area. The sign depends on the
    // direction of the outline, hence the fabs and the halving below.
    area += a.x * b.y - b.x * a.y;
  }
  area = std::fabs(area) / 2;
  for (bool nonZero : {false, true}) {
    SCOPED_TRACE(RuleName(nonZero));
    CImage32 img(500, 500);
    TShapeFillInfo info;
    info.antialias = true;
    info.subScanlines = true;
    ASSERT_TRUE(FillByRule(nonZero, img, ellipse, kRed, 255, info));
    double covered = 0;
    // The image starts transparent and the fill is opaque, so alpha / 255 is the covered part of
    // each pixel and the sum is an area in pixels.
    for (std::uint32_t px : img.Pixels()) covered += (px >> 24) / 255.0;
    // The area is about 125,700 pixels, so 0.3 % allows an error of roughly 377.
    EXPECT_NEAR(covered, area, area * 0.003);
  }
}

}  // namespace
}  // namespace tesk
