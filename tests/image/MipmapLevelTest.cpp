// Level sides of the mipmaps, the level chosen for a display scale, and the
// plain-image mipmaps.
#include "image/MipmapLevel.h"

#include "image/CMipmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace tesk {
namespace {

// Each side comes from the full side, not from the level before: 100 at level 3 is trunc(12.5) =
// 12, where halving level 2's 26 would end at 14. An odd truncation goes to the even number above
// or below by the rounding mode, and a 0 becomes 1. At level 5, trunc(3.125) = 3 turns into 4
// going up and 2 going down.
TEST(MipmapLevelSide, RoundingTable) {
  struct Row {
    int side;
    TMipmapRounding rounding;
    std::vector<int> sides;  // levels 1 .. 8
    const char* fault;
  };
  const auto up = TMipmapRounding::Up;
  const auto down = TMipmapRounding::Down;
  const std::vector<Row> rows = {
      {100, up, {50, 26, 12, 6, 4, 2, 1, 1}, "odd truncation not rounded up"},
      {100, down, {50, 24, 12, 6, 2, 1, 1, 1}, "odd truncation not rounded down, or 0 not raised to 1"},
      {20, up, {10, 6, 2, 2, 1, 1, 1, 1}, "trunc(1.25) = 1 not made even"},
      {7, up, {4, 2, 1, 1, 1, 1, 1, 1}, "a 7-pixel side's level 1 is not 4"},
      {0, up, {1, 1, 1, 1, 1, 1, 1, 1}, "an unsized side gives a 0-pixel level"},
      {32760, up, {16380, 8190, 4096, 2048, 1024, 512, 256, 128}, "the largest side"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fault);
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(MipmapLevelSide(r.side, k, r.rounding), r.sides[k - 1]) << "level " << k;
  }
}

// Level k has the scale 1 / 2^k. The deepest level whose scale is not below the display scale is
// taken, held between 0 and the number of levels, and the residual is the display scale over the
// level's. For 0.1 that is level 3: 0.125 >= 0.1 > 0.0625, residual 0.1 / 0.125 = 0.8.
TEST(SelectMipmapLevel, ChoiceTable) {
  struct Row {
    double scale;
    int levels;
    int level;
    double levelScale, residual;
    const char* fault;
  };
  const std::vector<Row> rows = {
      {0.75, 7, 0, 1.0, 0.75, "above one half must draw level 0"},
      {2.0, 7, 0, 1.0, 2.0, "magnification must draw level 0"},
      {0.5, 7, 1, 0.5, 1.0, "a power of one half takes the smaller level"},
      {0.3, 7, 1, 0.5, 0.6, "residual of level 1"},
      {0.25, 7, 2, 0.25, 1.0, "0.25 takes level 2"},
      {0.1, 7, 3, 0.125, 0.8, "0.1 takes level 3"},
      {1.0 / 64, 7, 6, 1.0 / 64, 1.0, "1/64 takes level 6"},
      // Small previews draw from the deepest level instead of nothing.
      {1.0 / 128, 7, 7, 1.0 / 128, 1.0, "1/128 draws nothing"},
      {160.0 / 32760, 7, 7, 1.0 / 128, 128 * 160.0 / 32760, "a huge canvas in the navigator draws nothing"},
      {1.0 / 200, 8, 7, 1.0 / 128, 128 / 200.0, "eight levels: 1/200 takes level 7"},
      {1.0 / 256, 8, 8, 1.0 / 256, 1.0, "eight levels: 1/256 draws nothing"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fault);
    double levelScale = -1, residual = -1;
    EXPECT_EQ(SelectMipmapLevel(r.scale, levelScale, residual, r.levels), r.level);
    EXPECT_DOUBLE_EQ(levelScale, r.levelScale);
    EXPECT_DOUBLE_EQ(residual, r.residual);
  }
}

TEST(SelectMipmapLevel, RefusesScalesWithNothingToDraw) {
  const std::vector<double> bad = {0.0, -0.5, std::numeric_limits<double>::quiet_NaN()};
  ASSERT_FALSE(bad.empty());
  for (const double s : bad) {
    SCOPED_TRACE(s);
    // A refusal returns -1 and leaves the outputs as the caller had them. NaN has its own entry
    // because it fails every ordered comparison, so a check for s <= 0 alone would let it through.
    double levelScale = 7, residual = 9;
    EXPECT_EQ(SelectMipmapLevel(s, levelScale, residual), -1);
    EXPECT_EQ(levelScale, 7) << "outputs written on refusal";
    EXPECT_EQ(residual, 9);
  }
}

// Level 1 of a 7 x 6 image is 4 x 4, yet the source holds only 3 x 3 whole blocks of 2 x 2. Column
// 3 and row 3 of the level stay 0, and source column 6 enters no block.
TEST(PlainMipmap, SizesLevelsAndDropsTheLastOddColumn) {
  CImage8 src(7, 6);
  ASSERT_TRUE(src.Fill(200));
  CMipmap<CImage8, 7, TBpp8> mip;
  EXPECT_FALSE(mip.Build()) << "built without a source";
  // Without a source Resize succeeds with one-pixel levels while Build fails, hence the order
  // SetSource, Resize, Build below.
  EXPECT_TRUE(mip.Resize());
  EXPECT_EQ(mip.GetLevel(1)->GetWidth(), 1) << "sized without a source";
  mip.SetSource(&src);
  ASSERT_TRUE(mip.Resize());
  ASSERT_TRUE(mip.Build());
  const CImage8& l1 = *mip.GetLevel(1);
  ASSERT_EQ(l1.GetWidth(), 4);
  ASSERT_EQ(l1.GetHeight(), 4);  // trunc(3) = 3, made even
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(l1.GetPixel(x, y), 200) << x << ", " << y;
    EXPECT_EQ(l1.GetPixel(3, y), 0) << "column 3 has no 2 x 2 block above it";
  }
  EXPECT_EQ(l1.GetPixel(0, 3), 0);
  EXPECT_EQ(mip.GetLevel(2)->GetPixel(0, 0), 200);
  EXPECT_EQ(mip.GetLevel(2)->GetPixel(1, 0), 100) << "(200 + 0 + 200 + 0) >> 2 of level 1";
  EXPECT_EQ(mip.GetLevel(0), &src);
  EXPECT_EQ(mip.GetLevel(8), nullptr);
}

TEST(PlainMipmap, ThirtyTwoBitsHasEightAlphaWeightedLevels) {
  CImage32 src(512, 256);
  ASSERT_TRUE(src.Fill(0));
  // One opaque red and three transparent pixels: the colour stays red and
  // the alpha becomes a quarter.
  src.SetPixel(0, 0, 0xFFFF0000u);
  // The blue byte under alpha 0 carries no weight. A plain mean would leave 255 / 4 = 63 of it and
  // fade the red to 63 too; only the alpha is averaged plainly, to 63 = 0x3F.
  src.SetPixel(1, 0, 0x000000FFu);
  CMipmap<CImage32, 8, TBpp32> mip;
  mip.SetSource(&src);
  ASSERT_TRUE(mip.Resize());
  ASSERT_TRUE(mip.Build());
  EXPECT_EQ(mip.GetLevel(1)->GetPixel(0, 0), 0x3FFF0000u);
  ASSERT_NE(mip.GetLevel(8), nullptr);
  EXPECT_EQ(mip.GetLevel(8)->GetWidth(), 2);
  EXPECT_EQ(mip.GetLevel(8)->GetHeight(), 2) << "1 not made even";
  EXPECT_EQ(mip.GetLevel(9), nullptr);
}

}  // namespace
}  // namespace tesk
