// The anti-aliased line: refusals, the pixels of plain cases, the split
// between two pixels, the fade and its independence of the direction.
#include "panels/DrawAntialiasedLine.h"

#include "image/CImage32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tesk {
namespace {

// Opaque black painted at opacity o < 255 onto transparency leaves alpha o,
// so alphas read back what the line painted.
int AlphaAt(const CImage32& image, int x, int y) { return static_cast<int>(image.GetPixel(x, y) >> 24); }

int CountPainted(const CImage32& image) {
  int n = 0;
  for (std::uint32_t v : image.Pixels()) n += v != 0 ? 1 : 0;
  return n;
}

TEST(DrawAntialiasedLine, SegmentsOutsideDrawNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    const char* what;
    double x0, y0, x1, y1;
  } cases[] = {
      {"left of the image", -10, 2, -3, 8},
      {"above", 1, -9, 8, -2},
      {"right", 12, 0, 30, 9},
      {"below", 0, 14, 9, 11},
      {"far off, the minor axis beyond any image", 0, 1e12, 3e12, 2e12},
      {"not a number", nan, 2, 5, 5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CImage32 image(10, 10);
    image.Fill(0xFF445566u);
    EXPECT_FALSE(DrawAntialiasedLine(image, c.x0, c.y0, 200, c.x1, c.y1, 200, 0xFF000000u));
    EXPECT_TRUE(image.IsAll(0xFF445566u));
  }
}

TEST(DrawAntialiasedLine, PlainCases) {
  CImage32 image(10, 10);
  image.Fill(0);

  SCOPED_TRACE("a single point: full opacity in its pixel, none to its right");
  ASSERT_TRUE(DrawAntialiasedLine(image, 4, 4, 4, 4, 0xFF000000u, 200));
  EXPECT_EQ(AlphaAt(image, 4, 4), 200);
  EXPECT_EQ(CountPainted(image), 1);

  SCOPED_TRACE("a row: ten pixels at the opacity, nothing in the next row");
  image.Fill(0);
  ASSERT_TRUE(DrawAntialiasedLine(image, 0, 5, 9, 5, 0xFF000000u, 200));
  for (int x = 0; x < 10; ++x) EXPECT_EQ(AlphaAt(image, x, 5), 200) << x;
  EXPECT_EQ(CountPainted(image), 10);

  SCOPED_TRACE("a diagonal walks along y, one pixel per row");
  image.Fill(0);
  ASSERT_TRUE(DrawAntialiasedLine(image, 0, 0, 3, 3, 0xFF000000u, 200));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(AlphaAt(image, k, k), 200) << k;
  EXPECT_EQ(CountPainted(image), 4);
}

TEST(DrawAntialiasedLine, StepsSplitBetweenTwoPixels) {
  // From (0, 0) to (10, 5) the minor position gains half a pixel a step:
  // at x = 1 the split is 127 / 128 of 255.
  CImage32 image(12, 8);
  image.Fill(0);
  ASSERT_TRUE(DrawAntialiasedLine(image, 0, 0, 10, 5, 0xFF000000u, 255));
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(AlphaAt(image, 1, 0), 127);
  EXPECT_EQ(AlphaAt(image, 1, 1), 128);
  EXPECT_EQ(image.GetPixel(2, 1), 0xFF000000u);
  EXPECT_EQ(image.GetPixel(10, 5), 0xFF000000u);
}

TEST(DrawAntialiasedLine, FadeFollowsTheEnds) {
  SCOPED_TRACE("255 to 0 over 256 steps drops one unit a step");
  CImage32 row(256, 2);
  row.Fill(0);
  ASSERT_TRUE(DrawAntialiasedLine(row, 0.0, 0.0, 255, 255.0, 0.0, 0, 0xFF000000u));
  for (int x = 0; x < 256; ++x) ASSERT_EQ(AlphaAt(row, x, 0), 255 - x) << x;

  SCOPED_TRACE("drawn backwards, the same pixels with each opacity at its end");
  const struct {
    double x0, y0, x1, y1;
  } lines[] = {{2.0, 1.0, 40.0, 13.0}, {3.5, 30.0, 9.25, 2.0}, {39.0, 20.0, 0.0, 20.0}};
  for (const auto& l : lines) {
    CImage32 forward(42, 32), backward(42, 32);
    forward.Fill(0);
    backward.Fill(0);
    ASSERT_TRUE(DrawAntialiasedLine(forward, l.x0, l.y0, 250, l.x1, l.y1, 10, 0xFF000000u));
    ASSERT_TRUE(DrawAntialiasedLine(backward, l.x1, l.y1, 10, l.x0, l.y0, 250, 0xFF000000u));
    EXPECT_TRUE(std::equal(forward.Pixels().begin(), forward.Pixels().end(), backward.Pixels().begin()));
    EXPECT_GT(AlphaAt(forward, static_cast<int>(l.x0), static_cast<int>(l.y0)), 200);
  }
}

TEST(DrawAntialiasedLine, ClippedAtTheImage) {
  CImage32 image(10, 10);
  image.Fill(0);
  ASSERT_TRUE(DrawAntialiasedLine(image, -100, 3, 100, 3, 0xFF000000u, 90));
  for (int x = 0; x < 10; ++x) EXPECT_EQ(AlphaAt(image, x, 3), 90) << x;
  EXPECT_EQ(CountPainted(image), 10);
}

TEST(DrawAntialiasedLine, MinorAxisFarOffTheImage) {
  // The clipping keeps the ends on the major axis only: here the rows at the
  // clipped ends lie a million pixels below, past what 16.16 fixed point in
  // 32 bits holds. Nothing lands in the image and nothing overflows.
  CImage32 image(10, 10);
  image.Fill(0);
  DrawAntialiasedLine(image, 0.0, 1e6, 255, 4e6, -1e6, 255, 0xFF000000u);
  EXPECT_EQ(CountPainted(image), 0);
}

}  // namespace
}  // namespace tesk
