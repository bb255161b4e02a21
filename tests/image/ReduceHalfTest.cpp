// Half-size reduction of tiled images: the per-depth reductions, the uniform
// shortcut, zero results allocating nothing, and nothing written outside
// the destination.
#include "image/ReduceHalf.h"

#include "image/CImageTile.h"

#include "tests/image/TileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace tesk {
namespace {

TEST(ReduceHalf, OneBitCoverageTable) {
  struct Row {
    std::vector<std::pair<int, int>> set;  // pixels of the block at (2, 4)
    int coverage;
    const char* fault;
  };
  // Each set pixel counts 64, and only the full block needs the cap, as 4 x 64 = 256 does not fit
  // a byte.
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
    // This pixel also gives the check at (100, 100) below: it is alone in its block, so 64 must
    // come out there whatever the row sets.
    src.SetPixel(200, 200, true);  // keeps the tile from being uniform
    for (const auto& [x, y] : r.set) src.SetPixel(x, y, true);
    CImageTile8 dst;
    ASSERT_TRUE(dst.Resize(128, 128));
    ReduceHalf1To8(&dst, &src);
    // The block at (2, 4) covers columns 2 .. 3 and rows 4 .. 5 and halves to (1, 2).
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
  // The sum is 255 x 3 + 254 = 1019, and 1019 >> 2 is 254; rounding to nearest would give 255.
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
  // Two of the four pixels have alpha 0, so the alpha is 510 / 4 = 127. Red and blue share the
  // weight, 255 x 255 / 510 = 127, and green adds nothing. Unweighted, red would be 63 and green
  // would show.
  s32.SetPixel(0, 1, 0x0000FF00u);  // transparent green: weight 0
  CLevelTile32 d32;
  ASSERT_TRUE(d32.Resize(64, 64));
  ReduceHalf32(&d32, &s32);
  EXPECT_EQ(d32.GetPixel(0, 0), 0x7F7F007Fu) << "not alpha-weighted";
}

TEST(ReduceHalf, ClearsTheDestinationAndAllocatesNoZeroTile) {
  CImageTile8 src;
  ASSERT_TRUE(src.Resize(512, 256));
  src.GetOrCreateTile(1, 0);  // present, uniform 0
  // Tiles are 128 pixels wide here, so this pixel lies in tile (2, 0), not in the uniform one. The
  // two take different paths to a zero result: one through the uniform shortcut, one through 2 >>
  // 2 = 0.
  src.SetPixel(300, 10, 2);   // reduces to 0
  CImageTile8 dst;
  ASSERT_TRUE(dst.Resize(256, 128));
  ASSERT_TRUE(dst.FillAll(9));
  ReduceHalf8(&dst, &src);
  EXPECT_EQ(dst.CountTiles(), 0) << "old content survived or a zero result made a tile";

  CImageTile8 empty;
  ASSERT_TRUE(empty.Resize(512, 256));
  // The destination is filled again because the first reduction emptied it; otherwise the count of
  // 0 would hold without any clearing.
  ASSERT_TRUE(dst.FillAll(9));
  ReduceHalf8(&dst, &empty);
  EXPECT_EQ(dst.CountTiles(), 0) << "a source without tiles left tiles behind";
  ReduceHalf8(nullptr, &src);
  ReduceHalf8(&dst, nullptr);  // nothing happens
}

TEST(ReduceHalf, UniformTileFillsOnlyInsideTheDestination) {
  CImageTile8 src;
  ASSERT_TRUE(src.Resize(200, 200));
  // Tile (1, 1) starts at pixel 128 and halves to 64 .. 127 of the destination, of which only 64
  // .. 99 lie inside the image.
  src.GetOrCreateTile(1, 1)->Fill(77);  // uniform, past the image's size too
  CImageTile8 dst;
  ASSERT_TRUE(dst.Resize(100, 100));
  ReduceHalf8(&dst, &src);
  EXPECT_EQ(dst.GetPixel(64, 64), 77);
  EXPECT_EQ(dst.GetPixel(99, 99), 77);
  // The tile is read directly because its 128 columns and rows reach past the image's 100.
  const CImage8* tile = dst.GetTile(0, 0);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->GetPixel(100, 64), 0) << "the fill ran past the destination's width";
  EXPECT_EQ(tile->GetPixel(64, 127), 0) << "the fill ran past the destination's height";
}

// A level tile is made without clearing, so the reduction must write every
// byte of each tile it keeps: levels of odd and even sizes, every depth,
// sources with absent, uniform, clear and seeded tiles, reduced into tiles
// already holding 0xA5 everywhere and into tiles holding 0, must give the
// same bytes, past the level's edge included.
template <class TDst, class TSrc, class TReduce>
void ExpectEveryByteWritten(TReduce reduce, int w, int h, std::mt19937& rng, int& kept) {
  TSrc src;
  ASSERT_TRUE(src.Resize(w, h));
  for (int ty = 0; ty < src.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < src.GetTilesAcross(); ++tx) {
      const unsigned kind = rng() % 4;  // absent, uniform, seeded, clear
      if (kind == 0) continue;
      const std::span<std::uint8_t> bytes = testing::TileRawBytes(*src.GetOrCreateTile(tx, ty));
      // The fill is never 0, so a uniform tile can't turn into a clear one. The bytes are written
      // raw, past the image's edge too.
      const auto fill = static_cast<std::uint8_t>(1 + rng() % 255);
      for (std::uint8_t& b : bytes) b = kind == 1 ? fill : kind == 2 ? static_cast<std::uint8_t>(rng()) : 0;
    }
  }
  std::array<TDst, 2> dst;
  for (int k = 0; k < 2; ++k) {
    // Halves round up, so 301 gives 151 and a 1 x 1 source still has a 1 x 1 level.
    ASSERT_TRUE(dst[k].Resize((w + 1) / 2, (h + 1) / 2));
    for (int ty = 0; ty < dst[k].GetTilesDown(); ++ty) {
      for (int tx = 0; tx < dst[k].GetTilesAcross(); ++tx) {
        const std::span<std::uint8_t> bytes = testing::TileRawBytes(*dst[k].GetOrCreateTile(tx, ty));
        std::fill(bytes.begin(), bytes.end(), k == 0 ? std::uint8_t{0} : std::uint8_t{0xA5});
      }
    }
    // Both destinations see the same source. A byte the reduction skips stays 0 in one and 0xA5 in
    // the other, so it shows as a difference.
    reduce(&dst[k], &src);
  }
  for (int ty = 0; ty < dst[0].GetTilesDown(); ++ty) {
    for (int tx = 0; tx < dst[0].GetTilesAcross(); ++tx) {
      const std::span<const std::uint8_t> zero = testing::TileBytes(dst[0], tx, ty);
      const std::span<const std::uint8_t> marked = testing::TileBytes(dst[1], tx, ty);
      // An absent tile counts as an empty span, so a tile kept in only one destination fails here.
      // The assertion leaves this helper only, and the calling test goes on.
      ASSERT_EQ(zero.size(), marked.size()) << "tile " << tx << ", " << ty;
      EXPECT_TRUE(std::equal(zero.begin(), zero.end(), marked.begin())) << "tile " << tx << ", " << ty;
      kept += zero.empty() ? 0 : 1;
    }
  }
}

TEST(ReduceHalf, EveryByteOfAKeptTileIsWritten) {
  // The fixed seed repeats the same tiles in every run. One generator serves all calls, so a size
  // added in the middle changes the tiles of those after it.
  std::mt19937 rng(129);
  struct TSize {
    int w, h;
  };
  const std::vector<TSize> sizes = {{1, 1}, {3, 5}, {128, 128}, {130, 255}, {256, 130}, {301, 257}, {513, 390}};
  ASSERT_FALSE(sizes.empty());
  int kept = 0;
  for (const TSize& size : sizes) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(::testing::Message() << size.w << " x " << size.h << " round " << round);
      // ReduceHalf32 is overloaded on its source type, and the template can't deduce TReduce from
      // the bare name; the cast picks the overload.
      ExpectEveryByteWritten<CLevelTile32, CImageTile32>(
          static_cast<void (*)(CLevelTile32*, const CImageTile32*)>(ReduceHalf32), size.w, size.h, rng, kept);
      ExpectEveryByteWritten<CLevelTile32, CLevelTile32>(
          static_cast<void (*)(CLevelTile32*, const CLevelTile32*)>(ReduceHalf32), size.w, size.h, rng, kept);
      ExpectEveryByteWritten<CImageTile8, CImageTile8>(ReduceHalf8, size.w, size.h, rng, kept);
      ExpectEveryByteWritten<CImageTile8, CImageTile1>(ReduceHalf1To8, size.w, size.h, rng, kept);
    }
  }
  // Absent tiles compare as equal empty spans, so without this count a reduction that dropped
  // every tile would pass.
  EXPECT_GT(kept, 0) << "no level tile was kept to compare";
}

}  // namespace
}  // namespace tesk
