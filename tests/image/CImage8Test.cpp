// CImage8: sizes, access outside the image, wrapped reads, the 2 x 2 average,
// copies, the uniformity tests and the mask ops.
#include "image/CImage8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tesk {
namespace {

TEST(CImage8, SizesAndDerivedFields) {
  const CImage8 clamped(0, -5);
  // Both sides are raised to at least 1, so a request of 0 x -5 gives a 1 x 1 image.
  EXPECT_EQ(clamped.GetWidth(), 1);
  EXPECT_EQ(clamped.GetHeight(), 1);
  struct Row {
    int w, h;
    bool pow2;
    int wrapMask;
  };
  // A square of side n has wrap mask n - 1 and other shapes have 0. The 96 x 96 row gives 95,
  // which does not work as an AND mask for coordinates, so IsPow2Square has to be checked first.
  const std::vector<Row> rows = {{64, 64, true, 63}, {96, 96, false, 95}, {64, 32, false, 0},
                                 {1, 1, true, 0}};
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    const CImage8 img(row.w, row.h);
    EXPECT_EQ(img.IsPow2Square(), row.pow2) << row.w << " x " << row.h;
    EXPECT_EQ(img.GetWrapMask(), row.wrapMask) << row.w << " x " << row.h;
    EXPECT_EQ(img.GetBytesPerRow(), row.w);
  }
  const CImage8 fresh(33, 17);
  EXPECT_TRUE(fresh.IsClear()) << "a new buffer is zero-filled";
}

TEST(CImage8, OutsideAndWrapped) {
  CImage8 img(10, 6);
  // The pixels hold 1 to 60. None is 0, so a 0 read later can't be a real pixel.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) img.SetPixelFast(x, y, static_cast<std::uint8_t>(y * 10 + x + 1));
  struct P {
    int x, y;
  };
  // Each point is one step past an edge. Rows are 10 bytes long, so without a range check (10, 0)
  // would land on pixel (0, 1).
  for (const P p : {P{-1, 0}, P{10, 0}, P{0, 6}, P{0, -1}}) {
    EXPECT_EQ(img.GetPixel(p.x, p.y), 0) << p.x << ", " << p.y;
    EXPECT_EQ(img.GetPtr(p.x, p.y), nullptr);
    img.SetPixel(p.x, p.y, 0xEE);
  }
  int sum = 0;
  for (const std::uint8_t v : img.Pixels()) sum += v;
  EXPECT_EQ(sum, 60 * 61 / 2) << "outside writes changed a pixel";

  // Wrapping is a true modulo for negative coordinates: -13 + 3 * 6 = 5, where the C++ % operator
  // would give -1.
  EXPECT_EQ(img.GetPixelWrap(-1, -1), img.GetPixel(9, 5));
  EXPECT_EQ(img.GetPixelWrap(-10, 0), img.GetPixel(0, 0));
  EXPECT_EQ(img.GetPixelWrap(23, 0), img.GetPixel(3, 0));
  EXPECT_EQ(img.GetPixelWrap(4, -13), img.GetPixel(4, 5));
}

TEST(CImage8, Average2x2) {
  CImage8 img(4, 3);
  img.SetPixel(1, 1, 10);
  img.SetPixel(2, 1, 20);
  img.SetPixel(1, 2, 30);
  // The sum is 103 and 103 / 4 is 25.75, so 43 makes a truncating average (25) differ from a
  // rounding one (26).
  img.SetPixel(2, 2, 43);
  EXPECT_EQ(img.Average2x2(1, 1), 25) << "(10 + 20 + 30 + 43) >> 2";
  EXPECT_EQ(img.Average2x2Checked(1, 1), 25);
  EXPECT_EQ(img.Average2x2Checked(3, 0), 0) << "x = width - 1";
  EXPECT_EQ(img.Average2x2Checked(0, 2), 0) << "y = height - 1";
  EXPECT_EQ(img.Average2x2Checked(1, -1), 0);
  EXPECT_EQ(img.Average2x2Checked(-1, 1), 0);
}

TEST(CImage8, CopyResizesAndCopiesEveryPixel) {
  CImage8 src(300, 200);
  // Neighbours differ by 7 across and 3 down, modulo 256, so a copy shifted by a column or a row
  // shows up.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) src.SetPixelFast(x, y, static_cast<std::uint8_t>(x * 7 + y * 3));
  CImage8 dst;
  ASSERT_TRUE(dst.Copy(src));
  ASSERT_EQ(dst.GetWidth(), 300);
  ASSERT_EQ(dst.GetHeight(), 200);
  EXPECT_TRUE(std::equal(src.Pixels().begin(), src.Pixels().end(), dst.Pixels().begin()));
  CImage8 assigned;
  assigned = src;
  EXPECT_EQ(assigned.GetPixel(299, 199), src.GetPixel(299, 199));
  CImage8 constructed(src);
  constructed.SetPixel(0, 0, 99);
  EXPECT_NE(src.GetPixel(0, 0), 99) << "copies do not share pixels";
  ASSERT_TRUE(dst.Copy(dst));
  EXPECT_EQ(dst.GetPixel(5, 5), src.GetPixel(5, 5)) << "copy onto itself keeps the pixels";

  CImage8 same(5, 5);
  same.SetPixel(2, 2, 7);
  ASSERT_TRUE(same.Resize(5, 5));
  EXPECT_EQ(same.GetPixel(2, 2), 7) << "same size keeps the pixels";
}

TEST(CImage8, UniformityTestsSeeADifferenceAnywhere) {
  CImage8 img(13, 11);  // 143 bytes: two whole blocks and a tail
  ASSERT_TRUE(img.Fill(5));
  std::uint8_t v = 0;
  EXPECT_TRUE(img.IsUniform(v));
  EXPECT_EQ(v, 5);
  EXPECT_TRUE(img.IsUniform());
  EXPECT_TRUE(img.IsAll(5));
  EXPECT_FALSE(img.IsClear());
  const auto pixels = img.Pixels();
  ASSERT_EQ(pixels.size(), 143u);
  // One byte differs at a time and is restored afterwards, so a test that skipped any position,
  // tail included, would fail at that index.
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = 6;
    ASSERT_FALSE(img.IsAll(5)) << "byte " << i;
    ASSERT_FALSE(img.IsUniform()) << "byte " << i;
    pixels[i] = 5;
  }
}

TEST(CImage8, MaskPixels) {
  struct Row {
    int op;
    std::uint8_t mask, in, want;
  };
  // Op 0 is AND, 1 is OR, 2 is XOR and 3 is NOT, which ignores the mask. Other values such as 4
  // and -1 leave the pixels alone but still return true.
  const std::vector<Row> rows = {{0, 0x0F, 0x3C, 0x0C}, {1, 0x0F, 0x30, 0x3F}, {2, 0xFF, 0x3C, 0xC3},
                                 {3, 0x00, 0x3C, 0xC3}, {4, 0xFF, 0x3C, 0x3C}, {-1, 0xFF, 0x3C, 0x3C}};
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    CImage8 img(6, 4);
    img.Fill(row.in);
    // Clipping to 6 x 4 leaves columns 0 and 1 of rows 1 to 3, since -2 + 4 = 2 and the height of
    // 10 runs past the bottom.
    ASSERT_TRUE(img.MaskPixelsRect(-2, 1, 4, 10, row.op, row.mask)) << "op " << row.op;
    EXPECT_EQ(img.GetPixel(0, 1), row.want) << "op " << row.op;
    EXPECT_EQ(img.GetPixel(1, 3), row.want) << "op " << row.op;
    EXPECT_EQ(img.GetPixel(2, 1), row.in) << "outside the clipped rectangle, op " << row.op;
    EXPECT_EQ(img.GetPixel(0, 0), row.in) << "op " << row.op;
  }
  CImage8 img(6, 4);
  EXPECT_FALSE(img.MaskPixelsRect(6, 0, 3, 3, 1, 0xFF)) << "nothing left after clipping";
  EXPECT_TRUE(img.IsClear());
  // OR onto zeros stores the mask itself, so one IsAll call checks the whole image.
  ASSERT_TRUE(img.MaskPixels(1, 0x81));
  EXPECT_TRUE(img.IsAll(0x81));
}

}  // namespace
}  // namespace tesk
