// The anti-aliased disc against a per-pixel reference: which pixels it
// touches and at what alpha, its refusals and its options.
#include "panels/DrawAntialiasedDisc.h"

#include "brush/RoundDab.h"
#include "image/CBltTable.h"
#include "image/CImage32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tesk {
namespace {

// The alpha a pixel should get, or -1 for a pixel the disc leaves alone,
// from the rule written out plainly: corners on a 1/32 grid, samples on an
// n x n grid at the pixel's left and top edges plus i / n, j / n.
int ReferenceAlpha(int x, int y, double cx, double cy, double r, const TBltParam32& p) {
  // The casts truncate, and the box is int(2r + 2) pixels wide. For centre 10, 23 and radius 2.5
  // it starts at 7, 20 and is 7 wide, covering x 7 to 13 and y 20 to 26.
  const int bx = static_cast<int>(cx - r), by = static_cast<int>(cy - r);
  const int side = static_cast<int>(2 * r + 2);
  if (x < bx || y < by || x >= bx + side || y >= by + side) return -1;
  const long long cx32 = static_cast<long long>(32 * cx), cy32 = static_cast<long long>(32 * cy);
  const long long r32 = static_cast<long long>(32 * r);
  int corners = 0;
  // Bit 0 of c picks the right edge and bit 1 the bottom edge. The comparison is strict, so a
  // corner exactly on the circle counts as outside.
  for (int c = 0; c < 4; ++c) {
    const long long dx = 32LL * (x + (c & 1)) - cx32, dy = 32LL * (y + (c >> 1)) - cy32;
    corners += dx * dx + dy * dy < r32 * r32 ? 1 : 0;
  }
  // Up to radius 3 the corner test is overridden: no pixel of the box is skipped and none takes
  // the full-opacity shortcut. A pixel with no sample inside then yields 0, a visit that paints
  // nothing visible, and not -1.
  if (r <= 3.0) corners = 1;
  if (corners == 0) return -1;
  int a = p.opacity;
  if (p.softEdge) {
    // The falloff replaces the flat opacity by a value looked up by distance, measured in whole
    // pixels from the truncated centre. Distances past the table's end count as 0, and such pixels
    // are left alone.
    const std::vector<std::int32_t> table = BuildDabFalloff(r, p.opacity, p.softExponent);
    const int ex = std::abs(x - static_cast<int>(cx)), ey = std::abs(y - static_cast<int>(cy));
    const std::size_t index = GetBltTable().Distance(ex, ey) >> 14;
    a = index < table.size() ? table[index] : 0;
    if (a == 0) return -1;
  }
  if (corners == 4) return a;
  const long long n = p.sampling.grid;
  // The centre and radius are scaled to the sampling grid and truncated, so the sample tests run
  // in whole numbers.
  const long long cxn = static_cast<long long>(n * cx), cyn = static_cast<long long>(n * cy);
  const long long rn = static_cast<long long>(n * r);
  int inside = 0, samples = 0;
  for (long long j = 0; j < n; j += p.sampling.stepY) {
    for (long long i = 0; i < n; i += p.sampling.stepX) {
      const long long sx = n * x + i - cxn, sy = n * y + j - cyn;
      inside += sx * sx + sy * sy < rn * rn ? 1 : 0;
      // Counted and not computed, because the steps need not divide the grid: a grid of 4 with
      // steps 2 and 3 visits two positions on each axis, 4 samples in all.
      ++samples;
    }
  }
  int coverage = inside * 255 / samples;
  // Without anti-aliasing the pixel is either skipped or treated as fully covered, so a painted
  // one gets the whole opacity.
  if (!p.antiAlias) {
    if (coverage < 128) return -1;
    coverage = 255;
  }
  return coverage * a / 255;
}

TBltParam32 Paint(std::uint32_t color, std::uint8_t opacity) {
  TBltParam32 p;
  p.color = color;
  p.opacity = opacity;
  return p;
}

// On a transparent image an opaque colour painted at opacity o < 255 leaves
// alpha o and the colour's RGB, so the alpha byte reads back what the disc
// painted and the RGB shows which pixels it visited.
void ExpectMatchesReference(double cx, double cy, double r, const TBltParam32& p, int w = 40, int h = 50) {
  CImage32 image(w, h);
  image.Fill(0);
  // These assertions end only this helper, not the calling test.
  ASSERT_TRUE(DrawAntialiasedDisc(image, cx, cy, r, p));
  int visited = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int alpha = ReferenceAlpha(x, y, cx, cy, r, p);
      const std::uint32_t expected =
          alpha < 0 ? 0u : alpha == 255 ? p.color : (static_cast<std::uint32_t>(alpha) << 24) | (p.color & 0xFFFFFFu);
      ASSERT_EQ(image.GetPixel(x, y), expected) << "pixel " << x << ", " << y;
      visited += alpha >= 0 ? 1 : 0;
    }
  }
  // Guards against a match between two empty pictures.
  EXPECT_GT(visited, 0);
}

TEST(DrawAntialiasedDisc, RefusalsDrawNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct TCase {
    const char* what;
    double cx, cy, r;
  } cases[] = {
      {"radius 0", 10, 10, 0.0},
      {"negative radius", 10, 10, -1.0},
      {"radius past 500", 10, 10, 500.5},
      {"radius not a number", 10, 10, nan},
      {"infinite radius", 10, 10, inf},
      {"centre not a number", nan, 10, 5},
      {"centre infinitely far", 10, -inf, 5},
      {"centre far beyond any image", 1e300, 10, 5},
      {"wholly left of the image", -20, 10, 5},
      {"wholly below the image", 10, 80, 5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CImage32 image(40, 50);
    // Filled with an odd colour so that a stray write would show, even from a call that returns
    // false.
    image.Fill(0xFF123456u);
    EXPECT_FALSE(DrawAntialiasedDisc(image, c.cx, c.cy, c.r, Paint(0xFF000000u, 255)));
    EXPECT_TRUE(image.IsAll(0xFF123456u));
  }
}

TEST(DrawAntialiasedDisc, LargestRadiusAndClippedDiscsDraw) {
  CImage32 image(40, 50);
  image.Fill(0);
  // 500 is still accepted while 500.5 is refused above. The image's corners are about 32 px from
  // the centre, far inside the circle.
  EXPECT_TRUE(DrawAntialiasedDisc(image, 20, 25, 500.0, Paint(0xFF000000u, 255)));
  EXPECT_TRUE(image.IsAll(0xFF000000u)) << "a disc of radius 500 covers the whole image";

  SCOPED_TRACE("partly outside");
  // The first disc crosses the left and top edges, the second the right and bottom edges of the
  // helper's 40 x 50 image.
  ExpectMatchesReference(-2.0, 3.0, 6.0, Paint(0xFF000000u, 200));
  ExpectMatchesReference(38.5, 47.25, 4.0, Paint(0xFF000000u, 200));
}

TEST(DrawAntialiasedDisc, PixelsFollowTheReference) {
  struct TCase {
    const char* what;
    double cx, cy, r;
    TBltParam32 params;
  };
  TBltParam32 aliased = Paint(0xFF102030u, 160);
  aliased.antiAlias = 0;
  TBltParam32 sparse = Paint(0xFF102030u, 200);
  // Takes 4 samples per pixel, so coverage moves in steps of a quarter.
  sparse.sampling = {4, 2, 3};
  TBltParam32 soft = Paint(0xFF102030u, 220);
  soft.softEdge = 1;
  soft.softExponent = 2.0;
  const TCase cases[] = {
      {"the layer list's outer disc: radius 5 on a pixel corner", 10.0, 23.0, 5.0, Paint(0xFF000000u, 64)},
      {"small: every pixel of the 7 x 7 box is sampled, untouched ones at alpha 0", 10.0, 23.0, 2.5,
       Paint(0xFF102030u, 96)},
      {"off-grid centre", 13.3, 17.8, 7.45, Paint(0xFF102030u, 128)},
      {"anti-aliasing off: half coverage decides", 12.2, 20.7, 6.3, aliased},
      {"a sparse sampling grid", 15.5, 21.25, 8.0, sparse},
      {"soft edge by the falloff table", 20.0, 25.0, 9.0, soft},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectMatchesReference(c.cx, c.cy, c.r, c.params);
  }
}

TEST(DrawAntialiasedDisc, DegenerateSamplingCountsAsOneSample) {
  // A grid of 0 would divide by zero and steps of 0 would never end.
  TBltParam32 degenerate = Paint(0xFF102030u, 150);
  // ReferenceAlpha cannot take these values, since a grid of 0 gives it no samples to divide by.
  // The result is therefore compared with a drawing made from one sample, and only that one is
  // checked against the reference.
  degenerate.sampling = {0, 0, -3};
  TBltParam32 single = degenerate;
  single.sampling = {1, 1, 1};
  CImage32 drawn(30, 30), expected(30, 30);
  drawn.Fill(0);
  expected.Fill(0);
  ASSERT_TRUE(DrawAntialiasedDisc(drawn, 14.3, 15.6, 6.2, degenerate));
  ASSERT_TRUE(DrawAntialiasedDisc(expected, 14.3, 15.6, 6.2, single));
  EXPECT_TRUE(std::equal(drawn.Pixels().begin(), drawn.Pixels().end(), expected.Pixels().begin()));
  SCOPED_TRACE("one sample per pixel");
  // The size is passed to match the 30 x 30 images above.
  ExpectMatchesReference(14.3, 15.6, 6.2, single, 30, 30);
}

TEST(DrawAntialiasedDisc, SmallDiscVisitsItsWholeBox) {
  CImage32 image(30, 40);
  image.Fill(0);
  ASSERT_TRUE(DrawAntialiasedDisc(image, 10.0, 23.0, 2.5, Paint(0xFF102030u, 96)));
  int visited = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 30; ++x) {
      const bool inBox = x >= 7 && x < 14 && y >= 20 && y < 27;
      // The RGB tells a visited pixel from an untouched one even where the painted alpha is 0.
      EXPECT_EQ((image.GetPixel(x, y) & 0xFFFFFFu) == 0x102030u, inBox) << x << ", " << y;
      visited += inBox ? 1 : 0;
    }
  }
  EXPECT_EQ(visited, 49);
  // The corner of this pixel nearest the centre is 8, 21, about 2.83 away and so beyond the radius
  // of 2.5. The farthest corner of pixel 9, 22 is only 1.41 away, so it gets the full 96.
  EXPECT_EQ(image.GetPixel(7, 20) >> 24, 0u) << "a box corner the circle does not touch";
  EXPECT_EQ(image.GetPixel(9, 22) >> 24, 96u) << "wholly inside";
}

TEST(DrawAntialiasedDisc, AliasedEdgeSplitsAtHalfCoverage) {
  // Find edge pixels with 12 and with 13 of 25 samples inside and check that
  // the first is skipped and the second painted at full strength.
  TBltParam32 p = Paint(0xFF000000u, 200);
  p.antiAlias = 0;
  // With opacity 255 and anti-aliasing on, the reference returns the coverage itself, which tells
  // how many samples are inside.
  TBltParam32 counting = Paint(0xFF000000u, 255);
  bool seen12 = false, seen13 = false;
  // The odd increments shift the circle against the pixel grid until both sample counts have
  // turned up.
  for (int step = 0; step < 40 && !(seen12 && seen13); ++step) {
    const double cx = 15.0 + step * 0.137, cy = 16.0 + step * 0.071, r = 5.0 + step * 0.09;
    CImage32 image(40, 40);
    image.Fill(0);
    ASSERT_TRUE(DrawAntialiasedDisc(image, cx, cy, r, p));
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        const int coverage = ReferenceAlpha(x, y, cx, cy, r, counting);
        // 12 of 25 samples give 122, below the limit of 128, and 13 give 132, above it.
        if (coverage == 12 * 255 / 25) {
          seen12 = true;
          EXPECT_EQ(image.GetPixel(x, y), 0u);
        } else if (coverage == 13 * 255 / 25) {
          seen13 = true;
          EXPECT_EQ(image.GetPixel(x, y) >> 24, 200u);
        }
      }
    }
  }
  // Without this the test would pass if neither count ever occurred.
  EXPECT_TRUE(seen12 && seen13);
}

TEST(DrawAntialiasedDisc, KeepAlphaPaintsOnlyVisiblePixels) {
  TBltParam32 p = Paint(0xFFFF0000u, 255);
  // With composeOver at 0 the image's own alpha decides. Pixel 9, 9 lies well inside the disc, so
  // its staying empty is due to its transparency and not to its distance.
  p.composeOver = 0;
  CImage32 image(20, 20);
  image.Fill(0);
  image.SetPixel(10, 10, 0x80FFFFFFu);
  ASSERT_TRUE(DrawAntialiasedDisc(image, 10.0, 10.0, 6.0, p));
  EXPECT_EQ(image.GetPixel(9, 9), 0u) << "transparent pixels stay transparent";
  EXPECT_EQ(image.GetPixel(10, 10) >> 24, 0x80u) << "alpha kept";
  EXPECT_NE(image.GetPixel(10, 10) & 0xFFFFFFu, 0xFFFFFFu) << "colour blended in";
}

}  // namespace
}  // namespace tesk
