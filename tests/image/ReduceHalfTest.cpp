// Half-size reduction of tiled images: the per-depth reductions, the uniform
// shortcut, zero results allocating nothing, and nothing written outside
// the destination.
#include "image/ReduceHalf.h"

#include "image/CImageTile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tesk {
namespace {

TEST(ReduceHalf, OneBitCoverageTable) {
  struct Row {
    std::vector<std::pair<int, int>> set;  // pixels of the block at (2, 4)
    int coverage;
    const char* fault;
  };
  const std::vector<Row> rows = {
      {{}, 0, "clear block not 0"},
      {{{3, 4}}, 64, "one pixel not 64"},
      {{{2, 4}, {3, 4}}, 128, "two pixels of one row not 128"},
      {{{2, 4}, {2, 5}, {3, 5}}, 192, "three pixels not 192"},
      {{{2, 4}, {3, 4}, {2, 5}, {3, 5}}, 255, "four pixels give 256, not 255"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fault);
    CImageTile1 src;
    ASSERT_TRUE(src.Resize(256, 256));
    src.SetPixel(200, 200, true);  // keeps the tile from being uniform
    for (const auto& [x, y] : r.set) src.SetPixel(x, y, true);
    CImageTile8 dst;
    ASSERT_TRUE(dst.Resize(128, 128));
    ReduceHalf1To8(&dst, &src);
    EXPECT_EQ(dst.GetPixel(1, 2), r.coverage);
    EXPECT_EQ(dst.GetPixel(100, 100), 64);
  }
}

TEST(ReduceHalf, EightAndThirtyTwoBitBlocks) {
  CImageTile8 s8;
  ASSERT_TRUE(s8.Resize(128, 128));
  s8.SetPixel(10, 20, 255);
  s8.SetPixel(11, 20, 255);
  s8.SetPixel(10, 21, 255);
  s8.SetPixel(11, 21, 254);
  s8.SetPixel(40, 40, 3);  // (3 + 0 + 0 + 0) >> 2 is 0
  CImageTile8 d8;
  ASSERT_TRUE(d8.Resize(64, 64));
  ReduceHalf8(&d8, &s8);
  EXPECT_EQ(d8.GetPixel(5, 10), 254) << "the sum is not shifted right by 2";
  EXPECT_EQ(d8.GetPixel(20, 20), 0);

  CImageTile32 s32;
  ASSERT_TRUE(s32.Resize(128, 128));
  s32.SetPixel(0, 0, 0xFF0000FFu);  // opaque blue
  s32.SetPixel(1, 0, 0xFFFF0000u);  // opaque red
  s32.SetPixel(0, 1, 0x0000FF00u);  // transparent green: weight 0
  CImageTile32 d32;
  ASSERT_TRUE(d32.Resize(64, 64));
  ReduceHalf32(&d32, &s32);
  EXPECT_EQ(d32.GetPixel(0, 0), 0x7F7F007Fu) << "not alpha-weighted";
}

TEST(ReduceHalf, ClearsTheDestinationAndAllocatesNoZeroTile) {
  CImageTile8 src;
  ASSERT_TRUE(src.Resize(512, 256));
  src.GetOrCreateTile(1, 0);  // present, uniform 0
  src.SetPixel(300, 10, 2);   // reduces to 0
  CImageTile8 dst;
  ASSERT_TRUE(dst.Resize(256, 128));
  ASSERT_TRUE(dst.FillAll(9));
  ReduceHalf8(&dst, &src);
  EXPECT_EQ(dst.CountTiles(), 0) << "old content survived or a zero result made a tile";

  CImageTile8 empty;
  ASSERT_TRUE(empty.Resize(512, 256));
  ASSERT_TRUE(dst.FillAll(9));
  ReduceHalf8(&dst, &empty);
  EXPECT_EQ(dst.CountTiles(), 0) << "a source without tiles left tiles behind";
  ReduceHalf8(nullptr, &src);
  ReduceHalf8(&dst, nullptr);  // nothing happens
}

TEST(ReduceHalf, UniformTileFillsOnlyInsideTheDestination) {
  CImageTile8 src;
  ASSERT_TRUE(src.Resize(200, 200));
  src.GetOrCreateTile(1, 1)->Fill(77);  // uniform, past the image's size too
  CImageTile8 dst;
  ASSERT_TRUE(dst.Resize(100, 100));
  ReduceHalf8(&dst, &src);
  EXPECT_EQ(dst.GetPixel(64, 64), 77);
  EXPECT_EQ(dst.GetPixel(99, 99), 77);
  const CImage8* tile = dst.GetTile(0, 0);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->GetPixel(100, 64), 0) << "the fill ran past the destination's width";
  EXPECT_EQ(tile->GetPixel(64, 127), 0) << "the fill ran past the destination's height";
}

}  // namespace
}  // namespace tesk
