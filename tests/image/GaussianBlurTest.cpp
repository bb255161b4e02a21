// The separable Gaussian blur: weights and spread, the area's limits, the
// selection mask, and the alpha-weighted colour.
#include "image/GaussianBlur.h"

#include "image/CImageTile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace tesk {
namespace {

TFilterArea Area(int x, int y, int w, int h) {
  TFilterArea area;
  area.area = NRECT(x, y, w, h);
  return area;
}

TEST(GaussianBlur, OnePixelSpreadsByTheWeightTable) {
  // sigma 1: half-width 3, weights 64, 38, 8, 0. A lone 255 in a row of 0s
  // becomes 255 w[i] / W along each axis, W the weights inside the area.
  CImageTile8 image;
  ASSERT_TRUE(image.Resize(30, 30));
  image.SetPixel(15, 15, 255);
  const TFilterArea area = Area(0, 0, 30, 30);
  ASSERT_TRUE(GaussianBlur8(&area, &image, &image, 1.0));
  const int w[] = {64, 38, 8, 0};
  const int sum = 64 + 2 * (38 + 8 + 0);
  for (int i = 0; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const int row = 255 * w[i] / sum;  // after the horizontal pass
    EXPECT_EQ(image.GetPixel(15 + i, 15), row * 64 / sum);
    EXPECT_EQ(image.GetPixel(15 - i, 15), row * 64 / sum) << "symmetric";
    EXPECT_EQ(image.GetPixel(15, 15 + i), 255 * 64 / sum * w[i] / sum);
  }
  EXPECT_EQ(image.GetPixel(19, 15), 0) << "beyond 3 sigma";
}

TEST(GaussianBlur, StaysInsideTheAreaAndKeepsFlatColour) {
  CImageTile32 image;
  ASSERT_TRUE(image.Resize(40, 20));
  ASSERT_TRUE(image.FillAll(0x80336699u));
  image.SetPixel(10, 10, 0xFFFFFFFFu);
  image.SetPixel(30, 10, 0xFFFFFFFFu);
  const TFilterArea area = Area(0, 0, 20, 20);
  ASSERT_TRUE(GaussianBlur32(&area, &image, &image, 2.0));
  EXPECT_EQ(image.GetPixel(30, 10), 0xFFFFFFFFu) << "outside the area: untouched";
  EXPECT_EQ(image.GetPixel(2, 2), 0x80336699u) << "a flat area stays flat";
  EXPECT_NE(image.GetPixel(10, 10), 0xFFFFFFFFu);
  EXPECT_EQ(image.GetPixel(19, 10), 0x80336699u) << "the area's edge reads nothing beyond it";
  // Transparent neighbours add no colour, only lower the alpha.
  CImageTile32 lone;
  ASSERT_TRUE(lone.Resize(20, 20));
  lone.SetPixel(10, 10, 0xFF204060u);
  const TFilterArea all = Area(0, 0, 20, 20);
  ASSERT_TRUE(GaussianBlur32(&all, &lone, &lone, 1.5));
  EXPECT_EQ(lone.GetPixel(11, 10) & 0xFFFFFFu, 0x204060u);
  EXPECT_LT(lone.GetPixel(11, 10) >> 24, 255u);
}

TEST(GaussianBlur, MaskKeepsUnselectedPixelsAndBlendsPartlySelectedOnes) {
  CImageTile8 image, mask;
  ASSERT_TRUE(image.Resize(20, 10) && mask.Resize(24, 10));
  for (int x = 0; x < 20; ++x) {
    for (int y = 0; y < 10; ++y) image.SetPixel(x, y, x % 2 ? 200 : 0);
  }
  // The mask lies 4 columns to the right: image column x reads mask column x + 4.
  for (int y = 0; y < 10; ++y) {
    for (int x = 4; x < 14; ++x) mask.SetPixel(x, y, 255);
    for (int x = 14; x < 19; ++x) mask.SetPixel(x, y, 128);
  }
  TFilterArea area = Area(0, 0, 20, 10);
  area.mask = &mask;
  area.offsetX = 4;
  ASSERT_TRUE(GaussianBlur8(&area, &image, &image, 1.0));
  EXPECT_EQ(image.GetPixel(17, 5), 200) << "mask 0: unchanged";
  EXPECT_EQ(image.GetPixel(16, 5), 0);
  EXPECT_GT(image.GetPixel(4, 5), 0) << "selected: blurred";
  EXPECT_LT(image.GetPixel(5, 5), 200);
  const int half = image.GetPixel(11, 5);  // mask 128: between the two
  EXPECT_GT(half, 0);
  EXPECT_LT(half, 200);
  // A radius that is not positive changes nothing.
  CImageTile8 flat;
  ASSERT_TRUE(flat.Resize(4, 4));
  flat.SetPixel(1, 1, 9);
  const TFilterArea small = Area(0, 0, 4, 4);
  ASSERT_TRUE(GaussianBlur8(&small, &flat, &flat, 0.0));
  ASSERT_TRUE(GaussianBlur8(&small, &flat, &flat, std::nan("")));
  EXPECT_EQ(flat.GetPixel(1, 1), 9);
}

}  // namespace
}  // namespace tesk
