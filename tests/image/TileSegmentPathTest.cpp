// The tiled blits that draw each present tile's row segment straight from
// the tile and skip the absent ones, against the whole-row path through the
// row buffer: seeded sparse sources of every depth, every op, opacities,
// positions at every alignment and edge, targets holding transparent pixels
// of any colour, 1:1 and scaled, at every CPU level; pixels, result and
// dirty rectangle byte for byte.
#include "image/CBltTable.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/ScaledTileBlt.h"
#include "image/internal/TileBlit.h"
#include "tests/image/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace tesk {
namespace {

using testing::TLevelGuard;

// Tiles present at random (about half), their pixels random with zeros.
template <class TTile>
void ScatterTiles(TTile& image, int w, int h, std::mt19937& g) {
  ASSERT_TRUE(image.Resize(w, h));
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      if (g() % 2 == 0) continue;
      const int x0 = tx * 128, y0 = ty * 128;
      for (int y = y0; y < std::min(y0 + 128, h); ++y) {
        for (int x = x0; x < std::min(x0 + 128, w); ++x) {
          const std::uint32_t v = g();
          if constexpr (TTile::kIs32) {
            image.SetPixel(x, y, v % 5 == 0 ? 0u : v);
          } else if constexpr (TTile::kIs8) {
            image.SetPixel(x, y, static_cast<std::uint8_t>(v % 5 == 0 ? 0 : v));
          } else {
            image.SetPixel(x, y, v % 3 == 0);
          }
        }
      }
      // A present tile that holds only zeros.
      if (g() % 4 == 0) image.GetOrCreateTile(tx, ty);
    }
  }
}

// A target of random pixels, one in four transparent with colour left in it.
CImage32 SegmentTarget(int w, int h, std::mt19937& g) {
  CImage32 image(w, h);
  for (std::uint32_t& p : image.Pixels()) {
    const std::uint32_t v = g();
    p = v % 4 == 0 ? v & 0x00FFFFFFu : v;
  }
  return image;
}

struct TSegmentResult {
  bool drawn;
  NRECT dirty;
  std::vector<std::uint32_t> pixels;
};

template <class Draw>
void ExpectSegmentPathAlike(CImage32 target, Draw draw, int* compared) {
  TSegmentResult r[2];
  for (int k = 0; k < 2; ++k) {
    internal::SetTileSegmentPathEnabled(k == 0);
    CImage32 t = target;
    GetBltDirtyRect().Clear();
    r[k].drawn = draw(t);
    r[k].dirty = GetBltDirtyRect();
    r[k].pixels.assign(t.Pixels().begin(), t.Pixels().end());
  }
  internal::SetTileSegmentPathEnabled(true);
  EXPECT_EQ(r[0].drawn, r[1].drawn);
  EXPECT_EQ(r[0].dirty, r[1].dirty);
  EXPECT_EQ(r[0].pixels, r[1].pixels);
  *compared += r[0].pixels != std::vector<std::uint32_t>(target.Pixels().begin(), target.Pixels().end());
}

TBltInfo32 SegmentInfo(int op, std::mt19937& g, const std::array<std::uint32_t, 256>& palette) {
  TBltInfo32 info;
  info.op = static_cast<std::int8_t>(op);
  const int o = static_cast<int>(g() % 4);
  info.opacity = static_cast<std::uint8_t>(o == 0 ? 255 : o == 1 ? 0 : g());
  info.keyColor = g() % 2 ? 0u : g();
  info.paintColor = g();
  info.sampleBias = static_cast<std::uint8_t>(g() % 2);
  info.transparentTarget = static_cast<std::uint8_t>(g() % 2);
  info.palette = &palette;
  return info;
}

std::array<std::uint32_t, 256> SegmentPalette() {
  std::array<std::uint32_t, 256> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint32_t>(i * 0x01030507u);
  return palette;
}

template <class TTile>
struct TileSegmentPath : ::testing::Test {};
using TSegmentDepths = ::testing::Types<CImageTile32, CImageTile8, CImageTile1>;
TYPED_TEST_SUITE(TileSegmentPath, TSegmentDepths);

// Seeded cases at every CPU level: a sparse source, a target and a record
// (half of them source-over or paint), drawn on both paths by the blit that
// place(g, source, info) returns; the number of cases that changed the target.
template <class TTile, class Place>
int CompareSegmentCases(std::uint32_t seed, Place place) {
  const auto palette = SegmentPalette();
  int compared = 0;
  for (const std::uint32_t level : testing::kLevels) {
    const TLevelGuard guard(level);
    std::mt19937 g(seed + level);
    for (int k = 0; k < 300; ++k) {
      TTile src;
      ScatterTiles(src, 1 + static_cast<int>(g() % 420), 1 + static_cast<int>(g() % 300), g);
      const CImage32 target = SegmentTarget(1 + static_cast<int>(g() % 400), 1 + static_cast<int>(g() % 200), g);
      const TBltInfo32 info = SegmentInfo(g() % 2 ? static_cast<int>(g() % 26) : g() % 2 ? 25 : 12, g, palette);
      SCOPED_TRACE(::testing::Message() << "level " << level << " case " << k << " op " << int{info.op});
      ExpectSegmentPathAlike(target, place(g, src, info), &compared);
    }
  }
  return compared;
}

// 1:1 blits onto 32-bit targets, every op.
TYPED_TEST(TileSegmentPath, UnscaledBlitsMatchTheWholeRowPath) {
  const auto place = [](std::mt19937& g, const TypeParam& src, const TBltInfo32& info) {
    const int dx = static_cast<int>(g() % 120) - 60, dy = static_cast<int>(g() % 80) - 40;
    const int sx = static_cast<int>(g() % 220) - 20, sy = static_cast<int>(g() % 160) - 20;
    const int w = static_cast<int>(g() % 500), h = static_cast<int>(g() % 300);
    return [=, &src](CImage32& t) {
      if constexpr (TypeParam::kIs32) return CImage32::BltRectFromTile32(info, t, dx, dy, src, sx, sy, w, h);
      if constexpr (TypeParam::kIs8) return CImage32::BltRectFromTile8(info, t, dx, dy, src, sx, sy, w, h);
      if constexpr (TypeParam::kIs1) return CImage32::BltFromTile1(info, t, dx, dy, src, sx, sy, w, h);
    };
  };
  EXPECT_GT(CompareSegmentCases<TypeParam>(97, place), 80) << "cases that changed the target";
}

// Scaled draws, every op, whole targets and parts of a frame.
TYPED_TEST(TileSegmentPath, ScaledDrawsMatchTheWholeRowPath) {
  const auto place = [](std::mt19937& g, const TypeParam& src, const TBltInfo32& info) {
    std::uniform_real_distribution<double> pos(-60.0, 100.0), side(0.5, 500.0);
    const double dx = pos(g), dy = pos(g), dw = side(g), dh = side(g);
    const double sx = pos(g) + 50.0, sy = pos(g) + 50.0, sw = side(g), sh = side(g);
    const bool part = g() % 3 == 0;
    const int px = static_cast<int>(g() % 60), py = static_cast<int>(g() % 40);
    return [=, &src](CImage32& t) {
      const TTargetInFrame p = part ? TTargetInFrame{px, py, TImageSize{t.GetWidth() + 90, t.GetHeight() + 70}}
                                    : TTargetInFrame{0, 0, t.GetSize()};
      if constexpr (TypeParam::kIs32) return DrawImageScaled32(info, t, p, dx, dy, dw, dh, src, sx, sy, sw, sh);
      if constexpr (TypeParam::kIs8) return DrawImageScaled8(info, t, p, dx, dy, dw, dh, src, sx, sy, sw, sh);
      if constexpr (TypeParam::kIs1) return DrawImageScaled1(info, t, p, dx, dy, dw, dh, src, sx, sy, sw, sh);
    };
  };
  EXPECT_GT(CompareSegmentCases<TypeParam>(131, place), 80) << "cases that changed the target";
}

// 1-bit sources onto 1-bit targets.
TEST(TileSegmentPath1, OneBitOntoOneBitMatchesTheWholeRowPath) {
  std::mt19937 g(7);
  int compared = 0;
  for (int k = 0; k < 400; ++k) {
    CImageTile1 src;
    ScatterTiles(src, 1 + static_cast<int>(g() % 420), 1 + static_cast<int>(g() % 300), g);
    CImage1 target;
    ASSERT_TRUE(target.Resize(1 + static_cast<int>(g() % 400), 1 + static_cast<int>(g() % 200)));
    for (std::uint8_t& b : target.Bits()) b = static_cast<std::uint8_t>(g());
    TBltInfo info;
    info.op = static_cast<std::int8_t>(g() % 26);
    info.opacity = static_cast<std::uint8_t>(g() % 2 ? 255 : g());
    const int dx = static_cast<int>(g() % 120) - 60, dy = static_cast<int>(g() % 80) - 40;
    const int sx = static_cast<int>(g() % 220) - 20, sy = static_cast<int>(g() % 160) - 20;
    const int w = static_cast<int>(g() % 500), h = static_cast<int>(g() % 300);
    SCOPED_TRACE(::testing::Message() << "case " << k << " op " << int{info.op});
    std::vector<std::uint8_t> bytes[2];
    NRECT dirty[2];
    bool drawn[2];
    for (int p = 0; p < 2; ++p) {
      internal::SetTileSegmentPathEnabled(p == 0);
      CImage1 t(target);
      std::copy(target.Bits().begin(), target.Bits().end(), t.Bits().begin());
      drawn[p] = CImage1::BltRectFromTile1(info, t, dx, dy, src, sx, sy, w, h);
      dirty[p] = GetBltDirtyRect();
      bytes[p].assign(t.Bits().begin(), t.Bits().end());
    }
    internal::SetTileSegmentPathEnabled(true);
    EXPECT_EQ(drawn[0], drawn[1]);
    EXPECT_EQ(dirty[0], dirty[1]);
    EXPECT_EQ(bytes[0], bytes[1]);
    compared += bytes[0] != std::vector<std::uint8_t>(target.Bits().begin(), target.Bits().end());
  }
  EXPECT_GT(compared, 20);
}

}  // namespace
}  // namespace tesk
