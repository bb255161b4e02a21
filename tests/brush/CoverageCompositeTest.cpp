// The one-pass coverage composite against the two blits it stands for (a
// copy from the backup, then each coverage through BltFromTile8): pixels,
// tiles and the blit dirty rectangle, over seeded images with present,
// absent and empty tiles, rectangles across tile edges and off the images,
// odd sizes and coverage offsets.
#include "brush/CoverageComposite.h"
#include "image/CBltTable.h"
#include "image/CImageTile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace tesk {
namespace {

int Pick(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// Tiles present with a chance of one in `sparse`, some of them all zero;
// 32-bit pixels mix transparent, opaque, transparent-with-colour and any;
// some tiles hold one value throughout.
template <class TTiles, class TPixel>
void Scatter(std::mt19937& rng, TTiles& image, int sparse, TPixel&& pixel) {
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      if (Pick(rng, 0, sparse - 1) != 0) continue;
      auto* tile = image.GetOrCreateTile(tx, ty);
      ASSERT_NE(tile, nullptr);
      if (Pick(rng, 0, 5) == 0) continue;  // present and empty
      if (Pick(rng, 0, 3) == 0) {          // one value throughout
        tile->Fill(pixel(rng));
        continue;
      }
      const int blankFrom = Pick(rng, 0, 160);  // rows from here stay 0
      for (int y = 0; y < 128 && y < blankFrom; ++y) {
        for (int x = 0; x < 128; ++x) tile->SetPixelFast(x, y, pixel(rng));
      }
    }
  }
}

std::uint32_t AnyPixel(std::mt19937& rng) {
  switch (Pick(rng, 0, 4)) {
    case 0:  // black by its alpha alone: erased, it becomes 0
      return Pick(rng, 0, 1) == 0 ? 0u : 0xFF000000u;
    case 1:
      return 0xFF000000u | static_cast<std::uint32_t>(Pick(rng, 0, 0xFFFFFF));
    case 2:
      return static_cast<std::uint32_t>(Pick(rng, 1, 0xFFFFFF));  // alpha 0 with colour
    default:
      return static_cast<std::uint32_t>(rng());
  }
}

std::uint8_t AnyCoverage(std::mt19937& rng) {
  const int k = Pick(rng, 0, 3);
  return static_cast<std::uint8_t>(k == 0 ? 0 : k == 1 ? 255 : Pick(rng, 0, 255));
}

template <class TTiles>
void ExpectSameTiles(const TTiles& expected, const TTiles& actual, int seed) {
  for (int ty = 0; ty < expected.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < expected.GetTilesAcross(); ++tx) {
      const auto* e = expected.GetTile(tx, ty);
      const auto* a = actual.GetTile(tx, ty);
      ASSERT_EQ(e != nullptr, a != nullptr) << "seed " << seed << " tile " << tx << "," << ty;
      if (!e) continue;
      ASSERT_EQ(0, std::memcmp(e->GetPtr(0, 0), a->GetPtr(0, 0), 128 * 128 * sizeof(*e->GetPtr(0, 0))))
          << "seed " << seed << " tile " << tx << "," << ty;
    }
  }
}

// The composite on target against the two blits on a copy of it.
template <class TTiles, class TPaint>
void ExpectSameAsTheBlits(int seed, TTiles& target, const TTiles* backup, const NRECT& rect, int coverageX,
                          int coverageY, std::span<const TPaint> paints) {
  TTiles expected;
  ASSERT_TRUE(expected.Assign(target));
  GetBltDirtyRect() = NRECT(1, 2, 3, 4);
  if (backup) {
    expected.Blt(typename TTiles::BltInfo{}, rect.x, rect.y, *backup, rect.x, rect.y, rect.width, rect.height);
  }
  for (const TPaint& p : paints) {
    if constexpr (TTiles::kIs32) {
      expected.BltFromTile8(p.info, rect.x, rect.y, *p.coverage, coverageX, coverageY, rect.width, rect.height);
    } else {
      expected.BltTracked(p.info, rect.x, rect.y, *p.coverage, coverageX, coverageY, rect.width, rect.height);
    }
  }
  const NRECT expectedDirty = GetBltDirtyRect();

  GetBltDirtyRect() = NRECT(1, 2, 3, 4);
  if constexpr (TTiles::kIs32) {
    CompositeCoverage32(target, backup, rect, coverageX, coverageY, paints);
  } else {
    CompositeCoverage8(target, backup, rect, coverageX, coverageY, paints);
  }
  ExpectSameTiles(expected, target, seed);
  EXPECT_TRUE(GetBltDirtyRect() == expectedDirty) << "seed " << seed;
}

// Seeded layers, backups, coverages, rectangles and offsets at one depth:
// pixel(rng) draws the layer's pixels, paint(rng, coverage) a paint.
template <class TTiles, class TPaint, class TPixel, class TMakePaint>
void ExpectSameAsTheBlitsForSeeds(TPixel&& pixel, TMakePaint&& makePaint) {
  for (int seed = 0; seed < 300; ++seed) {
    std::mt19937 rng(static_cast<std::uint32_t>(seed));
    const int layerW = Pick(rng, 1, 420), layerH = Pick(rng, 1, 300);
    TTiles backup, target;
    ASSERT_TRUE(backup.Resize(seed % 7 == 0 ? Pick(rng, 1, 420) : layerW, layerH));
    ASSERT_TRUE(target.Resize(layerW, layerH));
    Scatter(rng, backup, 2, pixel);
    Scatter(rng, target, 3, pixel);

    CImageTile8 coverage[2];
    TPaint paints[2];
    const int paintCount = Pick(rng, 0, 2);
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(coverage[i].Resize(Pick(rng, 1, 420), Pick(rng, 1, 300)));
      Scatter(rng, coverage[i], 2, AnyCoverage);
      paints[i] = makePaint(rng, &coverage[i]);
    }
    const NRECT rect(Pick(rng, -140, layerW), Pick(rng, -140, layerH), Pick(rng, 0, 400), Pick(rng, 0, 300));
    const int coverageX = rect.x + Pick(rng, -150, 150), coverageY = rect.y + Pick(rng, -150, 150);
    ExpectSameAsTheBlits(seed, target, seed % 11 != 0 ? &backup : nullptr, rect, coverageX, coverageY,
                         std::span<const TPaint>(paints, static_cast<std::size_t>(paintCount)));
  }
}

TEST(CoverageComposite, MatchesTheRestoreAndCoverageBlitsPixelTileAndDirtyRect) {
  ExpectSameAsTheBlitsForSeeds<CImageTile32, TCoveragePaint>(
      AnyPixel, [](std::mt19937& rng, const CImageTile8* coverage) {
        const std::int8_t ops[] = {kBltOpSourceOver, kBltOpPaint, kBltOpEraseAlpha};
        TCoveragePaint p{coverage, {}};
        p.info.op = ops[Pick(rng, 0, 2)];
        p.info.paintColor = AnyPixel(rng);
        return p;
      });
}

TEST(CoverageComposite, At8BitsMatchesTheRestoreAndTrackedBlits) {
  ExpectSameAsTheBlitsForSeeds<CImageTile8, TCoveragePaint8>(
      AnyCoverage, [](std::mt19937& rng, const CImageTile8* coverage) {
        const std::int8_t ops[] = {kBltOpPaintValue, kBltOpSubtract};
        TCoveragePaint8 p{coverage, {}};
        p.info.op = ops[Pick(rng, 0, 1)];
        p.info.paintValue = AnyCoverage(rng);
        return p;
      });
}

TEST(CoverageComposite, ATileTheRestoreMadeStaysWhenTheEraserEmptiesIt) {
  // Black held by alpha alone, wholly erased: the copy from the backup made
  // the tile, the eraser left it all zero, and it is still there.
  CImageTile32 backup, target;
  CImageTile8 coverage;
  ASSERT_TRUE(backup.Resize(300, 200) && target.Resize(300, 200) && coverage.Resize(300, 200));
  ASSERT_TRUE(backup.FillAll(0xFF000000u) && coverage.ApplyRowOp(TRowOp8{0, 255, 255}, 0, 0, 300, 200));
  TCoveragePaint erase;
  erase.coverage = &coverage;
  erase.info.op = kBltOpEraseAlpha;
  ExpectSameAsTheBlits(0, target, &backup, NRECT(100, 20, 90, 60), 100, 20, std::span<const TCoveragePaint>(&erase, 1));
  EXPECT_NE(target.GetTile(0, 0), nullptr);
  EXPECT_EQ(target.GetPixel(120, 30), 0u);
}

}  // namespace
}  // namespace tesk
