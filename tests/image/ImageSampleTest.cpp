// Point samplers: the integer bilinear weights, alpha weighting, and reads
// outside the image or in absent tiles.
#include "image/ImageSample.h"

#include "image/CImageTile.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tesk {
namespace {

TEST(ImageSample, BilinearWeightsSumTo255) {
  struct Case {
    int fx, fy, w00, w10, w01, w11;
  };
  // The weights must add up to exactly 255 even where rounding makes them uneven: at (128, 128)
  // they are 63 + 63 + 64 + 65.
  const Case cases[] = {{0, 0, 255, 0, 0, 0}, {128, 128, 63, 63, 64, 65}, {255, 0, 0, 255, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fx << ", " << c.fy);
    const TBilinearWeights w = BilinearWeights(c.fx, c.fy);
    EXPECT_EQ(w.w00, c.w00);
    EXPECT_EQ(w.w10, c.w10);
    EXPECT_EQ(w.w01, c.w01);
    EXPECT_EQ(w.w11, c.w11);
  }
  // Steps of 17 and 15 both land exactly on 255, so the two ends of each fraction are covered.
  for (int fx = 0; fx < 256; fx += 17) {
    for (int fy = 0; fy < 256; fy += 15) {
      const TBilinearWeights w = BilinearWeights(fx, fy);
      // Checked apart from the sum, because a negative w11 could still bring the total to 255.
      ASSERT_GE(w.w11, 0);
      ASSERT_EQ(w.w00 + w.w10 + w.w01 + w.w11, 255);
    }
  }
}

TEST(ImageSample, ThirtyTwoBitsWeightColourByAlpha) {
  CImageTile32 t;
  ASSERT_TRUE(t.Resize(4, 4));
  // Starts at 1 so that the 0 expected below must have been written by the sampler.
  std::uint32_t out = 1;
  // Positions are 16.16 fixed point: 1 << 16 is column or row 1 with fraction 0, which puts the
  // full weight on pixel (1, 1).
  SampleBilinearTile32(t, 1 << 16, 1 << 16, out);
  EXPECT_EQ(out, 0u) << "four transparent neighbours";
  t.SetPixel(1, 1, 0xFF336699u);
  SampleBilinearTile32(t, 1 << 16, 1 << 16, out);
  EXPECT_EQ(out, 0xFF336699u) << "weight 255 gives the pixel exactly";
  // Halfway between the opaque pixel and transparent ones: the colour stays,
  // only alpha falls (w00 = 63 at fractions 128, 128).
  SampleBilinearTile32(t, (1 << 16) + 32768, (1 << 16) + 32768, out);
  // Alpha is 255 x 63 / 255 = 63 = 0x3F. The transparent neighbours count nothing towards the
  // colour, so 336699 is kept.
  EXPECT_EQ(out, 0x3F336699u);
  CImage32 p(4, 4);
  p.SetPixel(1, 1, 0xFF336699u);
  SampleBilinear32(p, (1 << 16) + 32768, (1 << 16) + 32768, out);
  EXPECT_EQ(out, 0x3F336699u) << "the plain sampler matches";
}

TEST(ImageSample, NeighboursOutsideReadZero) {
  // A 2 x 2 image full of ink, sampled so that the other neighbours fall
  // outside on each side; wrapping would read ink there.
  CImageTile1 t1;
  CImageTile8 t8;
  CImageTile32 t32;
  CImage8 p8(2, 2);
  ASSERT_TRUE(t1.Resize(2, 2) && t8.Resize(2, 2) && t32.Resize(2, 2));
  t1.FillAll(std::uint8_t{1});
  t8.FillAll(255);
  t32.FillAll(0xFFFFFFFFu);
  p8.Fill(255);
  struct Case {
    const char* where;
    std::int32_t u, v;  // fractions 128, 128
  };
  // -32768 is half a pixel left of 0: column -1 with fraction 128, and column 0 as its right
  // neighbour. (1 << 16) + 32768 is 1.5, between column 1 and the missing column 2.
  const Case cases[] = {
      {"left of column 0", -32768, 32768},
      {"above row 0", 32768, -32768},
      {"right of the last column", (1 << 16) + 32768, 32768},
      {"below the last row", 32768, (1 << 16) + 32768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const TBilinearWeights w = BilinearWeights(128, 128);
    const bool leftOut = c.u < 0, upOut = c.v < 0, rightOut = c.u >= (1 << 16), downOut = c.v >= (1 << 16);
    // Adds the weights of the neighbours that exist. The four cases give 63 + 65 = 128, 64 + 65 =
    // 129, 63 + 64 = 127 and 63 + 63 = 126, all different, so mixed-up neighbours show.
    const int inside = (leftOut || upOut ? 0 : w.w00) + (rightOut || upOut ? 0 : w.w10) +
                       (leftOut || downOut ? 0 : w.w01) + (rightOut || downOut ? 0 : w.w11);
    std::uint8_t v8 = 0;
    SampleBilinearTile8(t8, c.u, c.v, v8);
    EXPECT_EQ(v8, 255 * inside / 255);
    SampleBilinear8(p8, c.u, c.v, v8);
    EXPECT_EQ(v8, inside);
    std::uint32_t v32 = 0;
    SampleBilinearTile32(t32, c.u, c.v, v32);
    EXPECT_EQ(v32 >> 24, static_cast<std::uint32_t>(inside * 255 / 255));
    EXPECT_EQ(v32 & 0xFFFFFFu, 0xFFFFFFu) << "colour unaffected by the missing neighbours";
  }
  std::uint8_t bit = 9;
  // -1 lies a 65536th of a pixel left of column 0. Rounding towards zero would read column 0,
  // which holds ink.
  SampleNearestTile1(t1, -1, 0, bit);
  EXPECT_EQ(bit, 0) << "u = -1 is column -1";
  SampleNearestTile1(t1, 2 << 16, 0, bit);
  EXPECT_EQ(bit, 0);
  // The largest fraction still belongs to column 1 and row 0; rounding up would step outside.
  SampleNearestTile1(t1, (1 << 16) + 65535, 65535, bit);
  EXPECT_EQ(bit, 1);
  std::uint8_t v = 9;
  // This is position 32767 plus the largest fraction; moving one pixel further in 16.16 would
  // overflow 32 bits.
  SampleBilinearTile8(t8, INT32_MAX, INT32_MAX, v);
  EXPECT_EQ(v, 0) << "the largest position has no neighbour to its right";
}

TEST(ImageSample, AbsentTilesReadZero) {
  CImageTile8 t;
  ASSERT_TRUE(t.Resize(300, 10));
  t.SetPixel(127, 0, 200);  // tile 0 only; column 128 is in an absent tile
  std::uint8_t v = 0;
  SampleBilinearTile8(t, (127 << 16) + 32768, 0, v);
  // The row fraction is 0, so only columns 127 and 128 share the weight, and the absent one adds
  // 0.
  EXPECT_EQ(v, 200 * BilinearWeights(128, 0).w00 / 255);
}

}  // namespace
}  // namespace tesk
