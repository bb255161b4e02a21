// Coverage of the anti-aliased non-zero fill held to an independent
// rasteriser: overlapping and self-intersecting outlines, nested outlines
// running the same way, tiny shapes and shapes on pixel borders; and spans
// that meet inside one pixel, with and without anti-aliasing.
#include "geometry/CShape.h"
#include "geometry/PolygonFill.h"
#include "image/CImage32.h"
#include "tests/geometry/PolyFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <utility>
#include <vector>

namespace tesk::testing_geometry {
namespace {

using V = CVector2<double>;

constexpr int kSide = 128;

// Pixel coverage (0 .. 1) of the outline's non-zero region, by a method of
// its own: `scans` scanlines per pixel row at (k + 0.5) / scans, each crossed
// with every edge (upper end included, lower end not), the intervals of
// non-zero winding measured exactly in x and averaged over the scanlines.
std::vector<double> ReferenceCoverage(const std::vector<V>& p, int scans) {
  std::vector<double> cover(static_cast<std::size_t>(kSide) * kSide, 0.0);
  std::vector<std::pair<double, int>> hits;
  for (int row = 0; row < kSide; ++row) {
    for (int k = 0; k < scans; ++k) {
      const double y = row + (k + 0.5) / scans;
      hits.clear();
      for (std::size_t i = 0; i < p.size(); ++i) {
        const V& a = p[i];
        const V& b = p[(i + 1) % p.size()];
        if (std::min(a.y, b.y) <= y && y < std::max(a.y, b.y)) {
          hits.emplace_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y), b.y > a.y ? 1 : -1);
        }
      }
      std::sort(hits.begin(), hits.end());
      int winding = 0;
      for (std::size_t i = 0; i + 1 < hits.size(); ++i) {
        winding += hits[i].second;
        if (winding == 0) continue;
        const double x0 = std::max(hits[i].first, 0.0);
        const double x1 = std::min(hits[i + 1].first, static_cast<double>(kSide));
        for (int x = static_cast<int>(std::floor(x0)); x < x1; ++x) {
          const double inside = std::min(x1, x + 1.0) - std::max(x0, static_cast<double>(x));
          if (inside > 0) cover[static_cast<std::size_t>(row) * kSide + x] += inside / scans;
        }
      }
    }
  }
  return cover;
}

std::vector<V> Square(double x0, double y0, double x1, double y1) { return Rect(x0, y0, x1, y1).points; }

// One outline tracing the given loops one after the other.
std::vector<V> Loops(std::initializer_list<std::vector<V>> loops) {
  std::vector<V> out;
  for (const auto& loop : loops) out.insert(out.end(), loop.begin(), loop.end());
  return out;
}

std::vector<V> Closed(std::vector<V> loop) {
  loop.push_back(loop.front());
  return loop;
}

std::vector<V> Ellipse(double cx, double cy, double r) {
  CShape s;
  s.MakeEllipse(cx, cy, 2 * r, 2 * r, 0.0);
  return s.points;
}

std::vector<V> ThickPolyline(std::vector<V> line, double width) {
  CShape s;
  s.MakeThickPolyline(line, width);
  return s.points;
}

std::vector<V> Scribble(std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(10.0, 110.0);
  std::vector<V> p;
  for (int i = 0; i < 14; ++i) p.push_back({u(rng), u(rng)});
  return p;
}

struct TCoverageCase {
  const char* shape;  // and the fault it would show
  std::vector<V> outline;
  double areaTolerance;  // share of the reference area, in sub-row fills
};

std::vector<TCoverageCase> CoverageCases() {
  return {
      {"two squares 0.3 apart as one outline: spans meet inside pixel 10",
       Loops({Closed(Square(10.5, 10, 20.5, 20)), Closed(Square(10.8, 10, 20.8, 20))}), 0.003},
      {"width-5.5 stroke folding back on itself",
       ThickPolyline({{89.3, 34.6}, {32.3, 92.7}, {85.4, 40.0}}, 5.5), 0.003},
      {"a circle traced twice at radii 30 and 30.4: a ring of winding 1 round winding 2",
       Loops({Ellipse(60.3, 60.6, 30.0), Ellipse(60.3, 60.6, 30.4)}), 0.003},
      {"pentagram: winding 2 inside, 1 in the points",
       {{64, 10}, {95.7, 107.6}, {12.6, 47.3}, {115.4, 47.3}, {32.3, 107.6}}, 0.003},
      {"bow tie: windings +1 and -1", {{10.2, 20.3}, {100.7, 90.1}, {100.7, 20.3}, {10.2, 90.1}}, 0.003},
      {"seeded scribble crossing itself everywhere", Scribble(7), 0.003},
      {"nested squares running the same way, inner left side half a pixel in",
       Loops({Closed(Square(10.25, 10, 60, 60)), Closed(Square(10.75, 20, 40, 40))}), 0.003},
      {"nested circles running the same way", Loops({Ellipse(64.2, 63.7, 40), Ellipse(60.9, 66.1, 17.3)}), 0.003},
      {"two squares sharing the whole-pixel side x = 20",
       Loops({Closed(Square(10, 10, 20, 30)), Closed(Square(20, 10, 30, 30))}), 0.003},
      {"two squares sharing the half-pixel side x = 20.5",
       Loops({Closed(Square(10.5, 10.5, 20.5, 30.5)), Closed(Square(20.5, 10.5, 30.5, 30.5))}), 0.003},
      {"square on pixel borders", Square(10, 10, 40, 40), 0.003},
      {"square on pixel centres", Square(10.5, 10.5, 40.5, 40.5), 0.003},
      {"diamond through pixel corners", {{10, 40}, {40, 10}, {70, 40}, {40, 70}}, 0.003},
      // Four sub-rows place a horizontal edge only to a quarter pixel, which
      // is a large share of a shape of a pixel or less.
      {"tiny triangle inside one pixel", {{10.2, 10.1}, {10.9, 10.4}, {10.3, 10.8}}, 0.1},
      {"two overlapping tiny squares inside one pixel",
       Loops({Closed(Square(10.1, 10.2, 10.5, 10.9)), Closed(Square(10.3, 10.2, 10.7, 10.9))}), 0.1},
      // Coverage values are truncated (to 1/255, and to 1/128 at opacity
      // 128): a steady loss in every pixel of a sliver 0.3 wide.
      {"sliver 0.3 wide across rows", {{20.6, 5.2}, {20.9, 5.2}, {30.9, 60.7}, {30.6, 60.7}}, 0.03},
  };
}

struct TFillCase {
  bool subScanlines;
  std::uint8_t opacity;
};

// Each pixel's alpha lies within 64/255 of the reference (scaled by the
// opacity); with sub-rows the total coverage also keeps the area.
TEST(PolygonCoverage, NonZeroAntialiasedFillFollowsAnIndependentRasteriser) {
  const std::vector<TCoverageCase> cases = CoverageCases();
  ASSERT_FALSE(cases.empty());
  for (const TCoverageCase& c : cases) {
    for (const TFillCase fill : {TFillCase{true, 255}, TFillCase{true, 128}, TFillCase{false, 255},
                                 TFillCase{false, 128}}) {
      SCOPED_TRACE(::testing::Message() << c.shape << ", sub-rows " << fill.subScanlines << ", opacity "
                                      << int(fill.opacity));
      // The single-scanline fill samples each row at its centre only.
      const std::vector<double> reference = ReferenceCoverage(c.outline, fill.subScanlines ? 64 : 1);
      double referenceArea = 0;
      for (double v : reference) referenceArea += v;
      ASSERT_GT(referenceArea, 0.0);
      CImage32 img(kSide, kSide);
      TShapeFillInfo info;
      info.antialias = true;
      info.subScanlines = fill.subScanlines;
      ASSERT_TRUE(FillPolygonNonZero32(img, Outline(c.outline), kRed, fill.opacity, info));
      const double scale = fill.opacity / 255.0;
      const double bound = 64.0 * scale + 1.0;
      double worst = 0, area = 0;
      int worstX = 0, worstY = 0;
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
          const double want = reference[static_cast<std::size_t>(y) * kSide + x] * 255.0 * scale;
          const double got = AlphaAt(img, x, y);
          area += got / 255.0 / scale;
          if (std::fabs(got - want) > worst) {
            worst = std::fabs(got - want);
            worstX = x;
            worstY = y;
          }
        }
      }
      EXPECT_LE(worst, bound) << "pixel (" << worstX << ", " << worstY << "): alpha "
                              << int(AlphaAt(img, worstX, worstY)) << ", reference "
                              << reference[static_cast<std::size_t>(worstY) * kSide + worstX] * 255.0 * scale;
      if (fill.subScanlines) {
        EXPECT_NEAR(area, referenceArea, referenceArea * c.areaTolerance);
      }
    }
  }
}

// Where one span of a row ends exactly where the next begins, the pixel they
// share takes the area the two cover together: half of pixel 10 here, not
// all of it (the later span must not restart at the pixel's left edge).
TEST(PolygonCoverage, SpansMeetingInsideAPixelCoverOnlyTheirArea) {
  const CShape twoSquares = Outline(Loops({Closed(Square(10.5, 10, 20.5, 20)), Closed(Square(10.8, 10, 20.8, 20))}));
  for (bool subRows : {false, true}) {
    for (std::uint8_t opacity : {std::uint8_t{255}, std::uint8_t{128}}) {
      SCOPED_TRACE(::testing::Message() << "sub-rows " << subRows << ", opacity " << int(opacity));
      CImage32 img(30, 30);
      TShapeFillInfo info;
      info.antialias = true;
      info.subScanlines = subRows;
      ASSERT_TRUE(FillPolygonNonZero32(img, twoSquares, kRed, opacity, info));
      EXPECT_NEAR(AlphaAt(img, 10, 15), 128 * opacity / 255, 1);
      EXPECT_EQ(AlphaAt(img, 11, 15), opacity);
      EXPECT_NEAR(AlphaAt(img, 20, 15), 204 * opacity / 255, 1) << "0.8 of the last pixel";
      EXPECT_EQ(AlphaAt(img, 9, 15), 0);
    }
  }
}

// Without anti-aliasing, meeting spans paint the whole pixels of their union,
// each once: no pixel left of the outline, no pixel blended twice in a
// translucent colour, no pixel asked of the fill twice.
TEST(PolygonCoverage, MeetingSpansPaintTheWholePixelsOfTheirUnionOnce) {
  const CShape twoSquares = Outline(Loops({Closed(Square(10.5, 10, 20.5, 20)), Closed(Square(10.8, 10, 20.8, 20))}));
  const CShape union_ = Rect(10.5, 10, 20.8, 20);
  for (int o = 0; o < 8; ++o) {
    const bool subRows = (o & 1) != 0, withFill = (o & 2) != 0;
    const std::uint8_t opacity = (o & 4) != 0 ? 255 : 128;
    for (std::uint32_t color : {kRed, 0x80FF0000u}) {
      SCOPED_TRACE(::testing::Message() << "sub-rows " << subRows << ", fill " << withFill << ", opacity "
                                      << int(opacity) << ", colour " << std::hex << color);
      CImage32 got(30, 30), want(30, 30);
      CGradientFill gotFill, wantFill;
      TShapeFillInfo a, b;
      a.subScanlines = b.subScanlines = subRows;
      a.filler = withFill ? &gotFill : nullptr;
      b.filler = withFill ? &wantFill : nullptr;
      ASSERT_TRUE(FillPolygonNonZero32(got, twoSquares, color, opacity, a));
      ASSERT_TRUE(FillPolygonNonZero32(want, union_, color, opacity, b));
      ASSERT_GT(CountNonZero(want), 0);
      EXPECT_TRUE(std::equal(got.Pixels().begin(), got.Pixels().end(), want.Pixels().begin()));
      EXPECT_EQ(gotFill.calls, wantFill.calls);
      EXPECT_EQ(a.touched, b.touched);
    }
  }
}

}  // namespace
}  // namespace tesk::testing_geometry
