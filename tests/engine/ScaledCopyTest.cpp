// Scaled copies: the area average, the 3 x 2 sampling, the fall-back to the
// nearest pixel, and the rectangle forms' mapping and clipping.
#include "engine/ScaledCopy.h"

#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/ImageStretch.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

// Checks scaled copies on small images whose results can be worked out by hand. Sources are tiled
// images and targets are plain or tiled ones; the stretch functions take a target rectangle onto
// which the whole source is mapped, while the rectangle form takes a source area and finds the
// target itself. The cases cover weighting by alpha, the ratio at which filters give way to the
// nearest pixel, clipping at the target's edges, and which tiles a one-bit copy creates.
TEST(ScaledCopy, AreaAverageWeighsByAlpha) {
  CImageTile32 src;
  ASSERT_TRUE(src.Resize(256, 256));
  // Each 2 x 2 block: two opaque white and two transparent pixels whose
  // colour bytes are not 0.
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) src.SetPixel(x, y, y % 2 == 0 ? 0xFFFFFFFFu : 0x00123456u);
  CImage32 dst;
  ASSERT_TRUE(dst.Resize(128, 128));
  EXPECT_TRUE(StretchTile32ToImage32(dst, src, 0, 0, 128, 128, kStretchAreaAverage, nullptr));
  // Alpha averages to 255 * 2 / 4 = 127, or 0x7F. The colour stays full white because the
  // transparent pixels have no weight, so their 0x123456 does not tint it.
  EXPECT_EQ(dst.GetPixel(0, 0), 0x7FFFFFFFu);
  EXPECT_EQ(dst.GetPixel(127, 127), 0x7FFFFFFFu);

  CImageTile32 clear;  // transparent with colour bytes: gives 0
  ASSERT_TRUE(clear.Resize(256, 256));
  clear.GetOrCreateTile(0, 0)->Fill(0x00FF00FFu);
  // The filler shows that the transparent result is really written and not skipped. Pixel (10, 10)
  // reads source pixels 20 and 21, inside the one tile that was created.
  dst.Fill(0x11111111u);
  StretchTile32ToImage32(dst, clear, 0, 0, 128, 128, kStretchAreaAverage, nullptr);
  EXPECT_EQ(dst.GetPixel(10, 10), 0u);
}

TEST(ScaledCopy, MagnificationByTwoOrMoreSamplesTheNearestPixel) {
  struct Row {
    int srcSide, dstSide;
    bool nearest;
    const char* fault;
  };
  const Row rows[] = {
      {100, 300, true, "rx 1/3 must sample the nearest pixel"},
      {100, 200, true, "rx exactly 0.5 must sample the nearest pixel"},
      {100, 199, false, "rx just above 0.5 keeps the average"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    CImageTile1 src;
    ASSERT_TRUE(src.Resize(row.srcSide, row.srcSide));
    // Alternating pixels make neighbours differ, so averaging across them gives other values than
    // picking one.
    for (int x = 0; x < row.srcSide; x += 2) src.SetPixel(x, 0, true);
    CImage8 average, nearest, sampled;
    ASSERT_TRUE(average.Resize(row.dstSide, row.dstSide));
    ASSERT_TRUE(nearest.Resize(row.dstSide, row.dstSide));
    ASSERT_TRUE(sampled.Resize(row.dstSide, row.dstSide));
    // The target is one pixel high, so 100 source rows fall on it and the vertical ratio is far
    // from a magnification. The horizontal ratio alone decides: 100 / 200 is exactly 0.5, and 100
    // / 199 is about 0.503.
    StretchTile1ToImage8(average, src, 0, 0, row.dstSide, 1, kStretchAreaAverage, nullptr);
    StretchTile1ToImage8(nearest, src, 0, 0, row.dstSide, 1, kStretchNearest, nullptr);
    StretchTile1ToImage8(sampled, src, 0, 0, row.dstSide, 1, kStretchSample3x2, nullptr);
    bool averageIsNearest = true, sampledIsNearest = true;
    for (int x = 0; x < row.dstSide; ++x) {
      averageIsNearest = averageIsNearest && average.GetPixel(x, 0) == nearest.GetPixel(x, 0);
      sampledIsNearest = sampledIsNearest && sampled.GetPixel(x, 0) == nearest.GetPixel(x, 0);
    }
    EXPECT_EQ(averageIsNearest, row.nearest);
    // The last row sets no expectation for the 3 x 2 sampling.
    if (row.nearest) {
      EXPECT_TRUE(sampledIsNearest);
    }
  }
}

TEST(ScaledCopy, ThreeByTwoSamplesCountSetBits) {
  CImageTile1 src;
  ASSERT_TRUE(src.Resize(3, 2));
  for (int x = 0; x < 3; ++x) src.SetPixel(x, 0, true);  // three of the six samples
  CImage8 dst;
  ASSERT_TRUE(dst.Resize(1, 1));
  StretchTile1ToImage8(dst, src, 0, 0, 1, 1, kStretchSample3x2, nullptr);
  // 255 * 3 / 6 is 127.5, cut to 127.
  EXPECT_EQ(dst.GetPixel(0, 0), 127);

  CImageTile32 colour;
  ASSERT_TRUE(colour.Resize(3, 2));
  for (int x = 0; x < 3; ++x) colour.SetPixel(x, 0, 0xFF0000FFu);
  CImage32 out;
  ASSERT_TRUE(out.Resize(1, 1));
  StretchTile32ToImage32(out, colour, 0, 0, 1, 1, kStretchSample3x2, nullptr);
  // Half the samples are set, so alpha is 0x7F, while the blue byte stays 0xFF because the empty
  // samples do not darken it.
  EXPECT_EQ(out.GetPixel(0, 0), 0x7F0000FFu);
}

TEST(ScaledCopy, RectangleFormMapsAndClips) {
  CImageTile32 src;
  ASSERT_TRUE(src.Resize(400, 400));
  for (int ty = 0; ty < src.GetTilesDown(); ++ty)
    for (int tx = 0; tx < src.GetTilesAcross(); ++tx) src.GetOrCreateTile(tx, ty)->Fill(0xFFFFFFFFu);
  CImage32 dst;
  ASSERT_TRUE(dst.Resize(100, 100));
  dst.Fill(0);
  // The source is four times the target's size, so the area from 10 to 30 lands on 2.5 to 7.5. It
  // is widened to whole pixels, 2 up to but not including 8, giving 6 x 6 = 36 pixels.
  EXPECT_TRUE(StretchRectTile32ToImage32(dst, src, 10, 10, 20, 20, kStretchAreaAverage, nullptr));
  int drawn = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      const bool inside = x >= 2 && x < 8 && y >= 2 && y < 8;  // target rectangle (2, 2, 6, 6)
      EXPECT_EQ(dst.GetPixel(x, y) != 0, inside) << x << "," << y;
      drawn += dst.GetPixel(x, y) != 0;
    }
  }
  EXPECT_EQ(drawn, 36);

  dst.Fill(0);
  // Column 100 is the first one past the target, and the next rectangle ends at -10. Both calls
  // still return true: drawing nothing is not a failure.
  EXPECT_TRUE(StretchTile32ToImage32(dst, src, 100, 0, 10, 10, kStretchAreaAverage, nullptr));
  EXPECT_TRUE(StretchTile32ToImage32(dst, src, -50, 0, 40, 10, kStretchAreaAverage, nullptr));
  EXPECT_TRUE(dst.IsTransparent()) << "a rectangle wholly outside draws nothing";
  // Covers -5 to 4 on each axis. Had it been moved to start at 0 it would reach 9 and colour pixel
  // (5, 5).
  EXPECT_TRUE(StretchTile32ToImage32(dst, src, -5, -5, 10, 10, kStretchAreaAverage, nullptr));
  EXPECT_NE(dst.GetPixel(4, 4), 0u);
  EXPECT_EQ(dst.GetPixel(5, 5), 0u) << "a partly outside rectangle is clipped, not shifted";
}

TEST(ScaledCopy, OneBitToOneBitWritesOnlySetBitsIntoAbsentTiles) {
  CImageTile1 src;
  ASSERT_TRUE(src.Resize(512, 512));
  // Halving maps this pixel to (150, 150), in the target's tile (1, 1), which does not exist yet.
  src.SetPixel(300, 300, true);
  CImageTile1 dst;
  ASSERT_TRUE(dst.Resize(256, 256));
  dst.SetPixel(0, 0, true);
  EXPECT_TRUE(StretchTile1(dst, src, 0, 0, 256, 256, nullptr));
  EXPECT_TRUE(dst.GetPixel(150, 150));
  EXPECT_FALSE(dst.GetPixel(0, 0)) << "a clear source bit clears a present tile";
  // Tile (0, 0) stays allocated although its only set bit was cleared, and tile (1, 1) was created
  // for the new bit. The other two got no set bits and stay absent.
  EXPECT_EQ(dst.CountTiles(), 2);
}

}  // namespace
}  // namespace tesk
