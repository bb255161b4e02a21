// One-pixel lines and rectangle outlines on 32-bit images: the pixels each
// step takes, the major-axis rule, clipping, symmetry of direction, and how
// often each outline pixel is blended.
#include "image/CImage32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tesk {
namespace {

using TPixelSet = std::set<std::pair<int, int>>;

// Opaque black has no colour bits set, so only its alpha 255 makes a drawn pixel non-zero. It also
// hides a repeated blend, so the tests that count blends use opacity 128 instead.
constexpr TPaintColor kInk{0xFF000000, 255};

// The pixels that are not transparent.
TPixelSet Drawn(const CImage32& img) {
  // A set holds each position once, whatever the drawing order and however often the pixel was
  // blended. Blend counts must be read from the alpha values.
  TPixelSet out;
  for (int y = 0; y < img.GetHeight(); ++y)
    for (int x = 0; x < img.GetWidth(); ++x)
      if (img.GetPixel(x, y) != 0) out.insert({x, y});
  return out;
}

// Each call draws on its own new image, so the returned set holds this one line's pixels. The
// result pointer may be null when only the pixels matter.
TPixelSet LinePixels(int w, int h, double x0, double y0, double x1, double y1, bool* result = nullptr) {
  CImage32 img(w, h);
  const bool r = CImage32::DrawLine(img, x0, y0, x1, y1, kInk);
  if (result) *result = r;
  return Drawn(img);
}

TEST(DrawLine, PixelsOfEachStep) {
  struct Row {
    double x0, y0, x1, y1;
    TPixelSet want;
    const char* catches;
  };
  // In the fractional row, trunc(0.7) = 0 is the first column and |trunc(0.7 - 3.9)| + 1 = 4 the
  // number of steps, giving columns 0 to 3, while y = 1.2 rounds to 1. The row from -3 to 3 spans
  // seven columns, of which the three negative ones are clipped.
  const std::vector<Row> rows = {
      {2, 3, 2, 3, {{2, 3}}, "a point blends exactly one pixel"},
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}, "x-major: y = 0.5 rounds to 1, 1.5 to 2"},
      {4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}, "drawn right to left: the same pixels"},
      {0, 0, 2, 2, {{0, 0}, {1, 1}, {2, 2}}, "equal spans are y-major"},
      {1, 0, 1, 3, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}, "vertical: both integer ends drawn"},
      {0.7, 1.2, 3.9, 1.2, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, "start at trunc(x0), |trunc(x0 - x1)| + 1 steps"},
      {-3, 1, 3, 1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, "clipped at the left edge"},
      {5, 2, 12, 2, {{5, 2}, {6, 2}, {7, 2}}, "drawn up to the right edge"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.catches);
    bool result = false;
    EXPECT_EQ(LinePixels(8, 6, r.x0, r.y0, r.x1, r.y1, &result), r.want);
    EXPECT_TRUE(result);
  }
}

TEST(DrawLine, MissesAndBadEndsDrawNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    double x0, y0, x1, y1;
    const char* catches;
  };
  const std::vector<Row> rows = {
      {-5, 1, -1, 3, "wholly left"},
      {1, 7, 4, 9, "wholly below"},
      {9, 0, 12, 4, "wholly right"},
      {nan, 0, 3, 3, "a not-a-number end"},
      {0, 0, inf, 3, "an infinite end"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.catches);
    bool result = true;
    EXPECT_TRUE(LinePixels(8, 6, r.x0, r.y0, r.x1, r.y1, &result).empty());
    EXPECT_FALSE(result);
  }
  // These ends lie far outside the range of int and 2e12 apart, yet exactly the image's eight
  // columns must be drawn.
  bool result = false;
  EXPECT_EQ(LinePixels(8, 6, -1e12, 2, 1e12, 2, &result).size(), 8u) << "far ends: one row across the image";
  EXPECT_TRUE(result);
}

TEST(DrawLine, ForwardAndReversedSetTheSamePixels) {
  std::mt19937 random(20240607);
  // Both ranges reach past the 40 x 30 image on every side, so clipping is compared in both
  // directions too.
  std::uniform_real_distribution<double> coordinate(-12.0, 52.0);
  std::uniform_int_distribution<int> whole(-6, 46);
  int drawn = 0;
  for (int i = 0; i < 500; ++i) {
    // A third of the segments get integer ends, where ties and both end pixels matter.
    const bool integral = i % 3 == 0;
    const auto pick = [&] { return integral ? static_cast<double>(whole(random)) : coordinate(random); };
    // The four initializers run from left to right, so a seed always yields the ends in the same
    // order. As call arguments their order would be unspecified.
    const double x0 = pick(), y0 = pick(), x1 = pick(), y1 = pick();
    SCOPED_TRACE(::testing::Message() << "(" << x0 << ", " << y0 << ") - (" << x1 << ", " << y1 << ")");
    bool forwardResult = false, reversedResult = false;
    const TPixelSet forward = LinePixels(40, 30, x0, y0, x1, y1, &forwardResult);
    const TPixelSet reversed = LinePixels(40, 30, x1, y1, x0, y0, &reversedResult);
    ASSERT_EQ(forward, reversed);
    ASSERT_EQ(forwardResult, reversedResult);
    if (!forward.empty()) ++drawn;
  }
  EXPECT_GT(drawn, 250) << "most segments must cross the image for the check to mean anything";
}

TEST(DrawRect, OutlineInsideTheRectangleEachPixelOnce) {
  // Opacity 128 onto transparency gives alpha 128 once; a second blend would raise it.
  CImage32 img(20, 20);
  // The outline of 4 x 3 has 2 * (4 + 3) - 4 = 10 pixels, and (11, 11) and (12, 11) inside it must
  // stay clear.
  ASSERT_TRUE(CImage32::DrawRect(img, 10, 10, 4, 3, TPaintColor{0xFF000000, 128}));
  const TPixelSet want = {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {10, 11},
                          {13, 11}, {10, 12}, {11, 12}, {12, 12}, {13, 12}};
  EXPECT_EQ(Drawn(img), want);
  for (const auto& [x, y] : want) EXPECT_EQ(img.GetPixel(x, y), 0x80000000u) << x << "," << y;
}

TEST(DrawRect, ThinRectanglesSpanTwoPixelsAndBlendCornersTwice) {
  struct Row {
    int w, h;
    TPixelSet twice;
    TPixelSet once;
    const char* catches;
  };
  const std::vector<Row> rows = {
      {1, 4, {}, {{3, 3}, {4, 3}, {3, 4}, {4, 4}, {3, 5}, {4, 5}, {3, 6}, {4, 6}}, "w = 1 draws columns x and x + 1"},
      {0, 4, {}, {{3, 3}, {4, 3}, {3, 4}, {4, 4}, {3, 5}, {4, 5}, {3, 6}, {4, 6}}, "w = 0 as w = 1"},
      {3, 1, {{3, 3}, {3, 4}, {5, 3}, {5, 4}}, {{4, 3}, {4, 4}}, "h = 1: rows y and y + 1, corners twice"},
      {3, 2, {{3, 3}, {3, 4}, {5, 3}, {5, 4}}, {{4, 3}, {4, 4}}, "h = 2 as h = 1"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.catches);
    CImage32 img(12, 12);
    ASSERT_TRUE(CImage32::DrawRect(img, 3, 3, r.w, r.h, TPaintColor{0xFF000000, 128}));
    // The union checks the shape first; the alphas below then tell single from double blends. For
    // a doubled corner only a value above 128 is required, not an exact one.
    TPixelSet all = r.once;
    all.insert(r.twice.begin(), r.twice.end());
    EXPECT_EQ(Drawn(img), all);
    for (const auto& [x, y] : r.once) EXPECT_EQ(img.GetPixel(x, y) >> 24, 128u) << x << "," << y;
    for (const auto& [x, y] : r.twice) EXPECT_GT(img.GetPixel(x, y) >> 24, 128u) << x << "," << y;
  }
}

TEST(DrawRect, FarOffOrHugeRectanglesStayInside) {
  CImage32 img(6, 6);
  EXPECT_TRUE(CImage32::DrawRect(img, 100, 100, 5, 5, kInk)) << "the outline always reports true";
  EXPECT_TRUE(Drawn(img).empty());
  // The bottom row would be 2 + 2147483647 - 1 = 2147483648, one more than an int holds. The left
  // side at x = -5 is off the image, so only row 2 shows, six pixels wide.
  EXPECT_TRUE(CImage32::DrawRect(img, -5, 2, 2147483647, 2147483647, kInk));
  // The smallest int is written as a subtraction because 2147483648 alone does not fit an int.
  // Here x + w would overflow downwards, and the call must add no pixel to the six already drawn
  // on the shared image.
  EXPECT_TRUE(CImage32::DrawRect(img, -2147483647 - 1, 0, -2147483647 - 1, 1, kInk));
  EXPECT_EQ(Drawn(img).size(), 6u) << "only the top line of the first crosses the image; no overflow";
}

}  // namespace
}  // namespace tesk
