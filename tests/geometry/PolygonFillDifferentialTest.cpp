// The polygon fills held byte for byte to the reference (the row code before
// the crossing walk, the row state and the span fast paths) over seeded
// outlines, colours, opacities, image sizes, backgrounds and row ranges:
// pixels, result, `touched` and the fill's colour calls must all agree.
#include "geometry/CPolySides.h"
#include "geometry/CShape.h"
#include "geometry/CShape2.h"
#include "geometry/PolygonFill.h"
#include "geometry/PolygonRows.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "tests/geometry/PolyFixtures.h"
#include "tests/geometry/PolyReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tesk::testing_geometry {
namespace {

struct TDiffOptions {
  bool antialias, subScanlines, skipOddRows, filler;
  std::uint8_t opacity;
  std::uint32_t color;
  int rule;  // 0 even-odd, 1 non-zero, 2 even-odd over two outlines
};

std::vector<TDiffOptions> AllDiffOptions() {
  std::vector<TDiffOptions> options;
  for (int bits = 0; bits < 16; ++bits) {
    for (std::uint8_t opacity : {std::uint8_t{255}, std::uint8_t{140}, std::uint8_t{0}}) {
      for (std::uint32_t color : {0xFF336699u, 0x80336699u, 0x00336699u}) {
        for (int rule = 0; rule < 3; ++rule) {
          options.push_back({(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, opacity, color, rule});
        }
      }
    }
  }
  return options;
}

std::string DescribeDiff(EDiffShape shape, int seed, int w, int h, const TDiffOptions& o) {
  return "shape " + std::to_string(static_cast<int>(shape)) + " seed " + std::to_string(seed) + " size " +
         std::to_string(w) + "x" + std::to_string(h) + " aa " + std::to_string(o.antialias) + " sub " +
         std::to_string(o.subScanlines) + " skipOdd " + std::to_string(o.skipOddRows) + " filler " +
         std::to_string(o.filler) + " opacity " + std::to_string(o.opacity) + " color " + std::to_string(o.color) +
         " rule " + std::to_string(o.rule);
}

TShapeFillInfo DiffInfo(const TDiffOptions& o, CGradientFill& fill) {
  TShapeFillInfo info;
  info.antialias = o.antialias;
  info.subScanlines = o.subScanlines;
  info.skipOddRows = o.skipOddRows;
  info.filler = o.filler ? &fill : nullptr;
  return info;
}

bool SamePixels(const CImage32& a, const CImage32& b) {
  return a.Pixels().size() == b.Pixels().size() && std::equal(a.Pixels().begin(), a.Pixels().end(), b.Pixels().begin());
}

// One fill of the outline (rule 2: of the pair) by ours and by the
// reference on copies of the background: result, `touched`, the fill's
// colour calls and the pixels agree.
::testing::AssertionResult FillsAgree(const CShape& outline, const CShape2& pair, const CImage32& background,
                                      const TDiffOptions& o) {
  std::array<CImage32, 2> img = {background, background};
  std::array<CGradientFill, 2> fill;
  std::array<TShapeFillInfo, 2> info = {DiffInfo(o, fill[0]), DiffInfo(o, fill[1])};
  const bool ours = o.rule == 0   ? FillPolygon32(img[0], outline, o.color, o.opacity, info[0])
                    : o.rule == 1 ? FillPolygonNonZero32(img[0], outline, o.color, o.opacity, info[0])
                                  : FillPolygons32(img[0], pair, o.color, o.opacity, info[0]);
  const bool theirs = o.rule == 0   ? reference::FillPolygon32(img[1], outline, o.color, o.opacity, info[1])
                      : o.rule == 1 ? reference::FillPolygonNonZero32(img[1], outline, o.color, o.opacity, info[1])
                                    : reference::FillPolygons32(img[1], pair, o.color, o.opacity, info[1]);
  if (ours != theirs) return ::testing::AssertionFailure() << "result " << ours << " vs " << theirs;
  if (!(info[0].touched == info[1].touched)) return ::testing::AssertionFailure() << "touched differs";
  if (fill[0].calls != fill[1].calls) {
    return ::testing::AssertionFailure() << "fill calls " << fill[0].calls << " vs " << fill[1].calls;
  }
  if (!SamePixels(img[0], img[1])) return ::testing::AssertionFailure() << "pixels differ";
  return ::testing::AssertionSuccess();
}

TEST(PolygonFillDifferentialTest, FillsMatchTheReferenceForEveryShapeSizeAndOption) {
  const std::vector<TDiffOptions> options = AllDiffOptions();
  // 600 wide: rows longer than the chunks in which a fill's colours are asked for.
  constexpr std::array<std::array<int, 2>, 6> kSizes = {{{1, 1}, {2, 3}, {7, 5}, {61, 47}, {130, 97}, {600, 7}}};
  ASSERT_FALSE(options.empty());
  int compared = 0;
  for (EDiffShape shape : kDiffShapes) {
    for (int seed = 0; seed < 3; ++seed) {
      for (const auto& size : kSizes) {
        const int w = size[0], h = size[1];
        std::mt19937 rng(static_cast<std::uint32_t>(seed * 104729 + static_cast<int>(shape) * 31 + w));
        CShape outline;
        outline.points = DiffOutline(shape, w, h, rng);
        CShape2 pair;
        pair.outlines.push_back(outline.points);
        pair.outlines.push_back(DiffOutline(shape, w, h, rng));
        const CImage32 background = RandomBackground(w, h, rng);
        for (std::size_t k = 0; k < options.size(); ++k) {
          const TDiffOptions& o = options[k];
          // The big images take every fourth option: the others run on the small ones.
          if (w > 100 && k % 4 != static_cast<std::size_t>(seed)) continue;
          SCOPED_TRACE(DescribeDiff(shape, seed, w, h, o));
          ASSERT_TRUE(FillsAgree(outline, pair, background, o));
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, static_cast<int>(kDiffShapes.size() * options.size()));
}

// The row-range entry points (a band of rows, as tiled and clipped fills
// use them) and the single-row routines on a band edge list, from rows
// above, inside and below the image, against the reference.
TEST(PolygonFillDifferentialTest, RowRangesAndSingleRowsMatchTheReference) {
  const std::vector<TDiffOptions> options = AllDiffOptions();
  int compared = 0;
  for (int seed = 0; seed < 12; ++seed) {
    std::mt19937 rng(static_cast<std::uint32_t>(7001 + seed));
    const int w = 3 + static_cast<int>(rng() % 60), h = 3 + static_cast<int>(rng() % 50);
    const auto points = DiffOutline(kDiffShapes[static_cast<std::size_t>(seed) % kDiffShapes.size()], w, h, rng);
    CPolySides edges;
    for (std::size_t i = 0; i < points.size(); ++i) edges.AddEdge(&points[i], &points[(i + 1) % points.size()]);
    edges.Prepare();
    const CImage32 background = RandomBackground(w, h, rng);
    for (const TDiffOptions& o : options) {
      if (o.rule == 2) continue;
      const int first = static_cast<int>(rng() % static_cast<unsigned>(h + 8)) - 4;
      const int last = first + static_cast<int>(rng() % static_cast<unsigned>(h + 4)) - 2;
      SCOPED_TRACE(DescribeDiff(EDiffShape::kConvex, seed, w, h, o) + " rows " + std::to_string(first) + " .. " +
                   std::to_string(last));
      std::array<CImage32, 2> img = {background, background};
      std::array<CGradientFill, 2> fill;
      std::array<TShapeFillInfo, 2> info = {DiffInfo(o, fill[0]), DiffInfo(o, fill[1])};
      const bool ours = o.rule == 1 ? FillPolygonRowsNonZero32(img[0], edges, o.color, o.opacity, info[0], first, last)
                                    : FillPolygonRows32(img[0], edges, o.color, o.opacity, info[0], first, last);
      const bool theirs = o.rule == 1
                              ? reference::FillRows<true>(img[1], edges, o.color, o.opacity, info[1], first, last)
                              : reference::FillRows<false>(img[1], edges, o.color, o.opacity, info[1], first, last);
      ASSERT_EQ(ours, theirs);
      // One row of each routine on the whole edge list, through coverage
      // buffers that start and must stay clear.
      std::array<CImage8, 2> coverage = {CImage8(w, 4), CImage8(w, 4)};
      const int y = first;
      if (o.subScanlines) {
        if (o.rule == 1) {
          FillRowNonZeroSubRows32(img[0], coverage[0], y, o.color, o.opacity, info[0], edges);
          reference::FillRowNonZeroSubRows32(img[1], coverage[1], y, o.color, o.opacity, info[1], edges);
        } else {
          FillRowEvenOddSubRows32(img[0], coverage[0], y, o.color, o.opacity, info[0], edges);
          reference::FillRowEvenOddSubRows32(img[1], coverage[1], y, o.color, o.opacity, info[1], edges);
        }
      } else if (o.rule == 1) {
        FillRowNonZero32(img[0], coverage[0], y, o.color, o.opacity, info[0], edges);
        reference::FillRowNonZero32(img[1], coverage[1], y, o.color, o.opacity, info[1], edges);
      } else {
        FillRowEvenOdd32(img[0], y, o.color, o.opacity, info[0], edges);
        reference::FillRowEvenOdd32(img[1], y, o.color, o.opacity, info[1], edges);
      }
      ASSERT_EQ(info[0].touched, info[1].touched);
      ASSERT_EQ(fill[0].calls, fill[1].calls);
      ASSERT_TRUE(SamePixels(img[0], img[1]));
      ASSERT_TRUE(coverage[0].IsAll(0));
      ++compared;
    }
  }
  EXPECT_EQ(compared, 12 * static_cast<int>(options.size()) * 2 / 3);
}

// Wide rows: ellipses held inside the image, whose rows are convex with
// long interiors of every length (the one-pass convex rows and the colour
// runs with their tails), many-spiked stars whose rows average coverage in
// blocks of sixteen columns, rectangles whose sides lie on pixel borders
// (span ends on whole columns), and the other outlines across wide images.
TEST(PolygonFillDifferentialTest, WideRowsMatchTheReference) {
  const std::vector<TDiffOptions> options = AllDiffOptions();
  constexpr std::array<std::array<int, 2>, 2> kSizes = {{{1030, 21}, {259, 37}}};
  constexpr int kKinds = 6;
  int compared = 0;
  for (int kind = 0; kind < kKinds; ++kind) {
    for (int seed = 0; seed < 8; ++seed) {
      for (const auto& size : kSizes) {
        const int w = size[0], h = size[1];
        std::mt19937 rng(static_cast<std::uint32_t>(90001 + seed * 131 + kind * 17 + w));
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        CShape outline;
        if (kind == 0) {
          const double rx = 2.0 + unit(rng) * (w / 2.0 - 4.0);
          outline.MakeEllipse(w / 2.0 + (unit(rng) - 0.5) * (w / 2.0 - rx), h / 2.0, 2.0 * rx,
                              h * (0.5 + 3.0 * unit(rng)), (unit(rng) - 0.5) * 0.2);
        } else if (kind == 1) {
          outline.MakeRegularPolygon(w * unit(rng), h * unit(rng), 0.6 * w, 0.4 + 0.5 * unit(rng),
                                     200 + static_cast<int>(rng() % 300));
        } else if (kind == 2) {
          const double x0 = static_cast<double>(rng() % static_cast<unsigned>(w / 2));
          const double x1 = x0 + 1.0 + static_cast<double>(rng() % static_cast<unsigned>(w / 2 - 1));
          const double y0 = unit(rng) * h / 2.0, y1 = y0 + unit(rng) * h;
          outline.points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        } else {
          const EDiffShape shapes[] = {EDiffShape::kConvex, EDiffShape::kComb, EDiffShape::kStroke};
          outline.points = DiffOutline(shapes[kind - 3], w, h, rng);
        }
        CShape2 pair;
        pair.outlines.push_back(outline.points);
        pair.outlines.push_back(DiffOutline(EDiffShape::kConvex, w, h, rng));
        const CImage32 background = RandomBackground(w, h, rng);
        for (std::size_t k = static_cast<std::size_t>(seed) % 6; k < options.size(); k += 6) {
          const TDiffOptions& o = options[k];
          SCOPED_TRACE(DescribeDiff(EDiffShape::kEllipse, seed, w, h, o) + " kind " + std::to_string(kind));
          ASSERT_TRUE(FillsAgree(outline, pair, background, o));
          ++compared;
        }
      }
    }
  }
  EXPECT_EQ(compared, kKinds * 8 * 2 * static_cast<int>(options.size()) / 6);
}

}  // namespace
}  // namespace tesk::testing_geometry
