// Tiled mipmaps: level sizes of each kind, sizing and clearing, the level-wise
// and the tile-wise build against a dense reference and against each other,
// tile deletion and the partial rebuild of one tile.
#include "image/CMipmapTile.h"

#include "image/internal/ReduceQuadrant.h"
#include "image/kernels/PixelKernels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

namespace tesk {
namespace {

template <class M>
struct Kind;
template <>
struct Kind<CMangaMipmap32> {
  static std::uint32_t Ink(std::mt19937& g) {
    const std::uint32_t a = (g() % 3 == 0) ? 0u : (g() & 0xFFu);  // transparent pixels with colour too
    return (a << 24) | (g() & 0xFFFFFFu);
  }
  static std::uint32_t Solid() { return 0xFF336699u; }
  static std::uint32_t Reduce(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    const std::uint32_t block[4] = {a, b, c, d};
    return AveragePixels2x2(block, 2);
  }
};
template <>
struct Kind<CMangaMipmapLoop32> : Kind<CMangaMipmap32> {};
template <>
struct Kind<CMangaMipmap8> {
  static std::uint8_t Ink(std::mt19937& g) { return static_cast<std::uint8_t>(g()); }
  static std::uint8_t Solid() { return 200; }
  static std::uint8_t Reduce(int a, int b, int c, int d) { return static_cast<std::uint8_t>((a + b + c + d) >> 2); }
};
template <>
struct Kind<CMangaMipmapLoop8> : Kind<CMangaMipmap8> {};
template <>
struct Kind<CMangaMipmap1> {
  static bool Ink(std::mt19937& g) { return (g() & 1u) != 0; }
  static bool Solid() { return true; }
  static std::uint8_t Reduce(int a, int b, int c, int d) {
    return static_cast<std::uint8_t>(std::min(64 * (a + b + c + d), 255));
  }
};

// A w x h source with 5 % of its tiles inked at random, one interior tile
// solid (the uniform shortcut), one tile present but empty, and, when edges
// is set, edge tiles filled wholly, past the image's size too.
template <class M>
void MakeSparse(typename M::Source& src, int w, int h, std::mt19937& g, bool edges) {
  ASSERT_TRUE(src.Resize(w, h));
  std::bernoulli_distribution ink(0.05);
  for (int ty = 0; ty < src.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < src.GetTilesAcross(); ++tx) {
      if (!ink(g) && tx + ty != 1) continue;
      for (int i = 0; i < 3000; ++i) {
        src.SetPixel(tx * 128 + static_cast<int>(g() % 128), ty * 128 + static_cast<int>(g() % 128), Kind<M>::Ink(g));
      }
    }
  }
  const int lastX = src.GetTilesAcross() - 1;
  const int lastY = src.GetTilesDown() - 1;
  if (lastX >= 2 && lastY >= 2) {
    for (int y = 128; y < 256; ++y) {
      for (int x = 128; x < 256; ++x) src.SetPixel(x, y, Kind<M>::Solid());
    }
    src.GetOrCreateTile(lastX - 1, lastY);
  }
  if (edges) {
    src.GetOrCreateTile(lastX, 0)->Fill(Kind<M>::Solid());
    src.GetOrCreateTile(0, lastY)->Fill(Kind<M>::Solid());
  }
}

// Level k as GetPixel shows level k - 1: every level pixel is the reduction
// of the 2 x 2 block above it, pixels outside a level reading 0.
template <class M>
void ExpectMatchesReference(const M& mip) {
  for (int k = 1; k <= M::kLevels; ++k) {
    SCOPED_TRACE("level " + std::to_string(k));
    const auto& level = *mip.GetLevel(k);
    // The levels below the first coverage level of a 1-bit source are 8-bit.
    using Rule = std::conditional_t<std::is_same_v<M, CMangaMipmap1>, Kind<CMangaMipmap8>, Kind<M>>;
    auto check = [&level](const auto& upper, auto rule) {
      ASSERT_GT(level.GetWidth(), 0);
      for (int y = 0; y < level.GetHeight(); ++y) {
        for (int x = 0; x < level.GetWidth(); ++x) {
          const auto want = decltype(rule)::Reduce(upper.GetPixel(2 * x, 2 * y), upper.GetPixel(2 * x + 1, 2 * y),
                                            upper.GetPixel(2 * x, 2 * y + 1), upper.GetPixel(2 * x + 1, 2 * y + 1));
          ASSERT_EQ(level.GetPixel(x, y), want) << "pixel (" << x << ", " << y << ")";
        }
      }
    };
    if (k == 1) check(*mip.GetSource(), Kind<M>());
    else check(*mip.GetLevel(k - 1), Rule());
  }
}

// Same sizes, same tiles present, same bytes in every tile (what lies past a
// level's size included, since the next level reads it).
template <class T>
void ExpectSameTiles(const T& a, const T& b) {
  ASSERT_EQ(a.GetWidth(), b.GetWidth());
  ASSERT_EQ(a.GetHeight(), b.GetHeight());
  for (int ty = 0; ty < a.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < a.GetTilesAcross(); ++tx) {
      const auto* ta = a.GetTile(tx, ty);
      const auto* tb = b.GetTile(tx, ty);
      ASSERT_EQ(ta == nullptr, tb == nullptr) << "tile (" << tx << ", " << ty << ") present in one build only";
      if (ta == nullptr) continue;
      ASSERT_EQ(std::memcmp(ta->Pixels().data(), tb->Pixels().data(), ta->Pixels().size_bytes()), 0)
          << "tile (" << tx << ", " << ty << ")";
    }
  }
}

template <class M>
class MipmapTileTest : public ::testing::Test {};
using Kinds = ::testing::Types<CMangaMipmap32, CMangaMipmap8, CMangaMipmap1, CMangaMipmapLoop32, CMangaMipmapLoop8>;
TYPED_TEST_SUITE(MipmapTileTest, Kinds);

TYPED_TEST(MipmapTileTest, NoSourceChangesNothing) {
  TypeParam mip;
  ASSERT_TRUE(mip.Resize()) << "sizing without a source must still answer true";
  EXPECT_FALSE(mip.Build());
  EXPECT_FALSE(mip.BuildTiles());
  EXPECT_FALSE(mip.RebuildTile(1, 0, 0));
  EXPECT_EQ(mip.GetLevel(1)->GetWidth(), 0) << "a level was sized from no source";
  EXPECT_EQ(mip.GetLevel(0), nullptr);
  EXPECT_EQ(mip.GetLevel(8), nullptr);
  EXPECT_EQ(mip.GetLevel(-1), nullptr);
}

TYPED_TEST(MipmapTileTest, TileWiseAndLevelWiseBuildsAreIdentical) {
  struct Row {
    int w, h;
    bool edges;
    const char* fault;
  };
  const std::vector<Row> rows = {
      {700, 500, false, "the common sparse layer differs"},
      {700, 500, true, "edge tiles filled past the image size differ"},
      {261, 300, true, "an odd side whose last column lands in a created tile leaks into the next level"},
      {1000, 1000, false, "a larger layer differs"},
      {100, 90, true, "a layer below one tile (level-wise fallback) differs"},
      {300, 20, false, "a flat layer (level-wise after level 0) differs"},
      {516, 516, true, "rounded down, a level below half the one above leaves tiles that no deeper tile covers"},
      {1290, 300, true, "a level whose tiles cover more than the grid above differs"},
  };
  ASSERT_FALSE(rows.empty());
  std::mt19937 g(2024);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fault);
    typename TypeParam::Source src;
    MakeSparse<TypeParam>(src, r.w, r.h, g, r.edges);
    TypeParam levelWise, tileWise;
    levelWise.SetSource(&src);
    tileWise.SetSource(&src);
    ASSERT_TRUE(levelWise.Resize());
    ASSERT_TRUE(levelWise.Build());
    ASSERT_TRUE(tileWise.BuildTiles());
    ASSERT_GT(levelWise.GetLevel(1)->CountTiles(), 0) << "the fixture reduced to nothing";
    for (int k = 1; k <= TypeParam::kLevels; ++k) {
      SCOPED_TRACE("level " + std::to_string(k));
      ExpectSameTiles(*levelWise.GetLevel(k), *tileWise.GetLevel(k));
    }
    if (!r.edges) ExpectMatchesReference(tileWise);
  }
}

// A rebuild over the levels of another picture equals a build into empty
// levels made without reused tiles. Tile-wise, the levels whose size stays
// keep their tiles; level-wise, Resize hands every tile on to Build, which
// takes them for other positions and levels. Either way no pixel of the
// earlier picture is left in a reused tile (every quadrant, those from absent
// or clear sources too, is written again), and tiles that now reduce to
// nothing are gone.
TYPED_TEST(MipmapTileTest, RebuildOverAnEarlierPictureEqualsAFreshBuild) {
  struct TReuseGuard {
    ~TReuseGuard() { internal::SetSpareTileReuseEnabled(true); }
  } guard;
  std::mt19937 g(7016);
  int compared = 0;
  for (const bool tileWise : {true, false}) {
    for (const bool sameSize : {true, false}) {
      SCOPED_TRACE(::testing::Message() << (tileWise ? "tile-wise, " : "level-wise, ")
                                        << (sameSize ? "same size" : "new size"));
      typename TypeParam::Source first, second;
      MakeSparse<TypeParam>(first, 700, 500, g, true);
      MakeSparse<TypeParam>(second, sameSize ? 700 : 640, 500, g, false);
      // Where the first picture has tiles the second leaves empty.
      for (int ty = 0; ty < first.GetTilesDown(); ++ty) {
        for (int tx = 0; tx < first.GetTilesAcross(); ++tx) {
          first.GetOrCreateTile(tx, ty)->Fill(Kind<TypeParam>::Solid());
        }
      }
      const auto build = [tileWise](TypeParam& mip) {
        return tileWise ? mip.BuildTiles() : mip.Resize() && mip.Build();
      };
      TypeParam reused, fresh;
      internal::SetSpareTileReuseEnabled(true);
      reused.SetSource(&first);
      ASSERT_TRUE(build(reused));
      reused.SetSource(&second);
      ASSERT_TRUE(build(reused));
      internal::SetSpareTileReuseEnabled(false);
      fresh.SetSource(&second);
      ASSERT_TRUE(build(fresh));
      ASSERT_GT(fresh.GetLevel(1)->CountTiles(), 0) << "the fixture reduced to nothing";
      for (int k = 1; k <= TypeParam::kLevels; ++k) {
        SCOPED_TRACE("level " + std::to_string(k));
        ExpectSameTiles(*reused.GetLevel(k), *fresh.GetLevel(k));
      }
      ++compared;
    }
  }
  EXPECT_EQ(compared, 4);
}

TYPED_TEST(MipmapTileTest, EmptySourceGivesLevelsWithoutTiles) {
  typename TypeParam::Source src;
  ASSERT_TRUE(src.Resize(1000, 700));
  src.GetOrCreateTile(2, 2);  // present but empty
  TypeParam mip;
  mip.SetSource(&src);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "level-wise" : "tile-wise");
    ASSERT_TRUE(mip.Resize());
    ASSERT_TRUE(pass == 0 ? mip.Build() : mip.BuildTiles());
    for (int k = 1; k <= TypeParam::kLevels; ++k) EXPECT_EQ(mip.GetLevel(k)->CountTiles(), 0) << "level " << k;
  }
}

TYPED_TEST(MipmapTileTest, ResizeAndClearEmptyTheLevels) {
  typename TypeParam::Source src;
  std::mt19937 g(5);
  MakeSparse<TypeParam>(src, 700, 500, g, false);
  TypeParam mip;
  mip.SetSource(&src);
  ASSERT_TRUE(mip.BuildTiles());
  ASSERT_GT(mip.GetLevel(1)->CountTiles(), 0);
  mip.ClearReducedLevels();
  for (int k = 1; k <= TypeParam::kLevels; ++k) EXPECT_EQ(mip.GetLevel(k)->CountTiles(), 0) << "cleared level " << k;
  EXPECT_EQ(mip.GetLevel(1)->GetWidth(), 350) << "clearing changed a size";
  ASSERT_TRUE(mip.Build());
  ASSERT_TRUE(mip.ResizeLevels());
  for (int k = 1; k <= TypeParam::kLevels; ++k) EXPECT_EQ(mip.GetLevel(k)->CountTiles(), 0) << "resized level " << k;
}

TYPED_TEST(MipmapTileTest, RebuildingChangedTilesMatchesAFullBuild) {
  typename TypeParam::Source src;
  std::mt19937 g(11);
  MakeSparse<TypeParam>(src, 700, 500, g, false);
  TypeParam mip, fresh;
  mip.SetSource(&src);
  fresh.SetSource(&src);
  ASSERT_TRUE(mip.BuildTiles());
  // Ink a blob around (300, 200), erase the solid tile, then rebuild only the
  // tiles over the change, level after level.
  for (int y = 190; y < 230; ++y) {
    for (int x = 290; x < 330; ++x) src.SetPixel(x, y, Kind<TypeParam>::Solid());
  }
  for (int y = 128; y < 256; ++y) {
    for (int x = 128; x < 256; ++x) src.SetPixel(x, y, {});
  }
  for (int k = 1; k <= TypeParam::kLevels; ++k) {
    // Level-k tile of level-0 pixel p is p >> (log2 edge + k).
    const int shift = std::countr_zero(static_cast<unsigned>(TypeParam::Level::kEdge)) + k;
    for (const int x : {128, 255, 290, 329}) {
      for (const int y : {128, 255, 190, 229}) ASSERT_TRUE(mip.RebuildTile(k, x >> shift, y >> shift));
    }
  }
  ASSERT_TRUE(fresh.BuildTiles());
  for (int k = 1; k <= TypeParam::kLevels; ++k) {
    SCOPED_TRACE("level " + std::to_string(k));
    ExpectSameTiles(*mip.GetLevel(k), *fresh.GetLevel(k));
  }
  EXPECT_FALSE(mip.RebuildTile(1, mip.GetLevel(1)->GetTilesAcross(), 0)) << "a tile outside the grid";
  EXPECT_FALSE(mip.RebuildTile(8, 0, 0)) << "a level past the last";
}

// Tile (0, 0) of level 1 from a source whose tiles (0, 0) and (1, 1) are
// present: a solid tile fills its quadrant, the absent ones stay 0, and a
// tile whose four tiles above are absent is deleted.
TEST(MipmapTileBuild, QuadrantsComeFromTheirOwnTiles) {
  CImageTile8 src;
  ASSERT_TRUE(src.Resize(512, 512));
  src.GetOrCreateTile(0, 0)->Fill(255);
  src.SetPixel(129, 129, 1);  // (1 + 0 + 0 + 0) >> 2 is 0
  CMangaMipmap8 mip;
  mip.SetSource(&src);
  ASSERT_TRUE(mip.BuildTiles());
  const CImageTile8& level = *mip.GetLevel(1);
  EXPECT_EQ(level.CountTiles(), 1);
  EXPECT_EQ(level.GetPixel(0, 0), 255);
  EXPECT_EQ(level.GetPixel(63, 63), 255);
  EXPECT_EQ(level.GetPixel(64, 0), 0);
  EXPECT_EQ(level.GetPixel(64, 64), 0);
  EXPECT_EQ(level.GetPixel(0, 64), 0);
  // Level 2 (128 x 128) is made from level 1 (256 x 256) tile-wise too.
  EXPECT_EQ(mip.GetLevel(2)->GetPixel(31, 31), 255);
  EXPECT_EQ(mip.GetLevel(2)->GetPixel(32, 0), 0);
  // A level made level-wise from a level below one tile writes no zero
  // result: the single 1 never reaches a tile.
  src.GetOrCreateTile(0, 0)->Fill(0);
  ASSERT_TRUE(mip.BuildTiles());
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(mip.GetLevel(k)->CountTiles(), 0) << "level " << k;
}

TEST(MipmapTileBuild, SolidOneBitTileGivesFullCoverageBlock) {
  CImageTile1 src;
  ASSERT_TRUE(src.Resize(300, 300));
  src.GetOrCreateTile(1, 1)->Fill(true);
  CMangaMipmap1 mip;
  mip.SetSource(&src);
  ASSERT_TRUE(mip.Resize());
  ASSERT_TRUE(mip.Build());
  const CImageTile8& level = *mip.GetLevel(1);
  EXPECT_EQ(level.GetPixel(64, 64), 255);
  EXPECT_EQ(level.GetPixel(127, 127), 255);
  EXPECT_EQ(level.GetPixel(63, 64), 0);
  EXPECT_EQ(level.GetPixel(128, 127), 0);
  EXPECT_EQ(mip.GetLevel(0), nullptr) << "level 0 of coverage levels is the 1-bit source, reached through GetSource";
  EXPECT_EQ(mip.GetSource(), &src);
}

TEST(MipmapTileSizes, EachKindRoundsItsOwnWay) {
  struct Row {
    int w, h;
    bool loop;
    std::vector<std::pair<int, int>> sides;
    const char* fault;
  };
  const std::vector<Row> rows = {
      {100, 100, false, {{50, 50}, {26, 26}, {12, 12}, {6, 6}, {4, 4}, {2, 2}, {1, 1}}, "odd sides not rounded up"},
      {100, 100, true, {{50, 50}, {24, 24}, {12, 12}, {6, 6}, {2, 2}, {1, 1}, {1, 1}}, "loop sides not rounded down"},
      {300, 20, false, {{150, 10}, {76, 6}, {38, 2}, {18, 2}, {10, 1}, {4, 1}, {2, 1}}, "sized from the level above"},
      {1, 1, false, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, "a side of 0 not raised to 1"},
      {4096, 4096, false, {{2048, 2048}, {1024, 1024}, {512, 512}, {256, 256}, {128, 128}, {64, 64}, {32, 32}},
       "powers of two changed"},
      {32760, 7, true, {{16380, 2}, {8190, 1}, {4094, 1}, {2046, 1}, {1022, 1}, {510, 1}, {254, 1}},
       "the largest side mis-sized"},
  };
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fault);
    auto check = [&r](auto& mip, auto& src) {
      ASSERT_TRUE(src.Resize(r.w, r.h));
      mip.SetSource(&src);
      ASSERT_TRUE(mip.Resize());
      ASSERT_EQ(r.sides.size(), 7u);
      for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(mip.GetLevel(k)->GetWidth(), r.sides[k - 1].first) << "level " << k;
        EXPECT_EQ(mip.GetLevel(k)->GetHeight(), r.sides[k - 1].second) << "level " << k;
      }
    };
    if (r.loop) {
      CImageTile8 s8;
      CMangaMipmapLoop8 l8;
      check(l8, s8);
      CImageTile32 s32;
      CMangaMipmapLoop32 l32;
      check(l32, s32);
    } else {
      CImageTile8 s8;
      CMangaMipmap8 m8;
      check(m8, s8);
      CImageTile32 s32;
      CMangaMipmap32 m32;
      check(m32, s32);
      CImageTile1 s1;
      CMangaMipmap1 m1;
      check(m1, s1);
    }
  }
}

}  // namespace
}  // namespace tesk
