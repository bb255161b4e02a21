// The tile copy of a single-layer save: whole tiles move by the layer
// offset, tiles that leave the grid are dropped, the target starts empty.
#include "image/CopyTilesShifted.h"

#include "image/CImageTile.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

TEST(CopyTilesShifted, ALayerOneTileLeftLosesItsFirstColumn) {
  CImageTile8 layer;
  ASSERT_TRUE(layer.Resize(384, 128));
  for (int tx = 0; tx < 3; ++tx) layer.SetPixel(tx * 128 + 5, 7, static_cast<std::uint8_t>(10 + tx));
  CImageTile8 canvas;
  ASSERT_TRUE(canvas.Resize(384, 128));
  canvas.SetPixel(300, 1, 99);  // an old tile that must go
  ASSERT_TRUE(CopyTilesShifted8(canvas, -128, 0, layer));
  EXPECT_EQ(canvas.CountTiles(), 2);
  EXPECT_EQ(canvas.GetPixel(5, 7), 11);
  EXPECT_EQ(canvas.GetPixel(128 + 5, 7), 12);
  EXPECT_EQ(canvas.GetTile(2, 0), nullptr);
  EXPECT_EQ(canvas.GetPixel(300, 1), 0);
  EXPECT_EQ(layer.CountTiles(), 3);  // the source is only read
}

TEST(CopyTilesShifted, EveryDepthMovesWholeTilesAndTruncatesTowardZero) {
  CImageTile32 layer32;
  CImageTile32 canvas32;
  ASSERT_TRUE(layer32.Resize(256, 256));
  ASSERT_TRUE(canvas32.Resize(256, 256));
  layer32.SetPixel(3, 4, 0xFF112233u);
  layer32.SetPixel(200, 200, 0x80000001u);  // tile (1, 1) moves off the grid
  // 130 / 128 is one tile; -100 / 128 truncates to none.
  ASSERT_TRUE(CopyTilesShifted32(canvas32, 130, -100, layer32));
  EXPECT_EQ(canvas32.CountTiles(), 1);
  EXPECT_EQ(canvas32.GetPixel(128 + 3, 4), 0xFF112233u);

  CImageTile1 layer1;
  CImageTile1 canvas1;
  ASSERT_TRUE(layer1.Resize(128, 128));
  ASSERT_TRUE(canvas1.Resize(256, 384));
  layer1.SetPixel(9, 9, true);
  ASSERT_TRUE(CopyTilesShifted1(canvas1, 128, 256, layer1));
  EXPECT_EQ(canvas1.CountTiles(), 1);
  EXPECT_TRUE(canvas1.GetPixel(128 + 9, 256 + 9));
}

}  // namespace
}  // namespace tesk
