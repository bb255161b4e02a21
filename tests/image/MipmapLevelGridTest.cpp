// The levels of the mipmaps against an independent reference of the
// reduction on plain pixel arrays, and the 32-bit levels in their 32-pixel
// tiles drawn by every reader path exactly as the same pixels in 128-pixel
// tiles are.
#include "image/CMipmapTile.h"

#include "image/CImage32.h"
#include "image/ImageStretch.h"
#include "image/NRECT.h"
#include "image/ScaledTileBlt.h"
#include "image/kernels/PixelKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace tesk {
namespace {

constexpr int kSquare = 128;  // a source square of one value fills its part of the level below

// The reduction rules, written from the formulas: 32 bits alpha-weighted, 8
// bits the floor mean, a 1-bit source 64 per set pixel (at most 255).
std::uint32_t Reduce(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  const std::uint32_t px[4] = {a, b, c, d};
  unsigned sum = 0;
  for (const std::uint32_t v : px) sum += v >> 24;
  if (sum == 0) return 0;
  std::uint32_t out = (sum >> 2) << 24;
  for (int i = 0; i < 3; ++i) {
    unsigned weighted = 0;
    for (const std::uint32_t v : px) weighted += ((v >> (8 * i)) & 0xFFu) * (v >> 24);
    out |= (weighted / sum) << (8 * i);
  }
  return out;
}
std::uint8_t Reduce(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  return static_cast<std::uint8_t>((a + b + c + d) >> 2);
}
std::uint8_t Reduce(bool a, bool b, bool c, bool d) {
  return static_cast<std::uint8_t>(std::min(64 * (a + b + c + d), 255));
}
std::uint8_t Widen(bool v) { return v ? 255 : 0; }
template <class T>
T Widen(T v) {
  return v;
}

// One level as a plain array, 0 outside it.
template <class T>
struct TPlain {
  int w = 0, h = 0;
  std::vector<T> px;
  T At(int x, int y) const { return x < w && y < h ? px[static_cast<std::size_t>(y) * w + x] : T{}; }
};

// The level below `up` at w x h: a part under a 128 x 128 square of `up`
// that lies inside it and holds one value throughout takes that value;
// every other pixel is the reduction of its 2 x 2 block.
template <class TOut, class TIn>
TPlain<TOut> ReferenceLevel(const TPlain<TIn>& up, int w, int h) {
  const int across = up.w / kSquare + 1, down = up.h / kSquare + 1;
  std::vector<bool> uniform(static_cast<std::size_t>(across) * down);
  for (int sy = 0; sy + kSquare <= up.h; sy += kSquare) {
    for (int sx = 0; sx + kSquare <= up.w; sx += kSquare) {
      bool same = true;
      for (int j = 0; j < kSquare && same; ++j) {
        for (int i = 0; i < kSquare && same; ++i) same = up.At(sx + i, sy + j) == up.At(sx, sy);
      }
      uniform[static_cast<std::size_t>(sy / kSquare) * across + sx / kSquare] = same;
    }
  }
  TPlain<TOut> out{w, h, std::vector<TOut>(static_cast<std::size_t>(w) * h)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int sx = 2 * x / kSquare * kSquare, sy = 2 * y / kSquare * kSquare;
      const bool fill = sx / kSquare < across && sy / kSquare < down &&
                        uniform[static_cast<std::size_t>(sy / kSquare) * across + sx / kSquare];
      out.px[static_cast<std::size_t>(y) * w + x] =
          fill ? Widen(up.At(sx, sy))
                  : Reduce(up.At(2 * x, 2 * y), up.At(2 * x + 1, 2 * y), up.At(2 * x, 2 * y + 1),
                           up.At(2 * x + 1, 2 * y + 1));
    }
  }
  return out;
}

template <class TTiles>
auto PlainOf(const TTiles& image) {
  TPlain<typename TTiles::Pixel> p{image.GetWidth(), image.GetHeight(), {}};
  p.px.resize(static_cast<std::size_t>(p.w) * p.h);
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) p.px[static_cast<std::size_t>(y) * p.w + x] = image.GetPixel(x, y);
  }
  return p;
}

template <class TPixel>
TPixel Ink(std::mt19937& g) {
  if constexpr (std::is_same_v<TPixel, bool>) return (g() & 1u) != 0;
  else if constexpr (sizeof(TPixel) == 1) return static_cast<TPixel>(g());
  else return ((g() % 3 == 0 ? 0u : g() & 0xFFu) << 24) | (g() & 0xFFFFFFu);  // transparent colours too
}

// A sparse page as the documents hold them: solid squares of 256 at any
// offset, scattered ink, a 256-pixel block of one transparent colour on the
// 256 grid (a uniform square two levels down), and edge tiles filled whole
// (past the image's size where it ends inside them), the top-right one with
// the transparent colour.
template <class TTiles>
void MakeSparsePage(TTiles& src, int w, int h, std::mt19937& g) {
  using TPixel = typename TTiles::Pixel;
  ASSERT_TRUE(src.Resize(w, h));
  TPixel solid{}, clearColour{};
  if constexpr (std::is_same_v<TPixel, bool>) solid = clearColour = true;
  else if constexpr (sizeof(TPixel) == 1) solid = 200, clearColour = 90;
  else solid = 0xFF336699u, clearColour = 0x00FFEEDDu;
  for (int s = 0; s < 4; ++s) {
    const int x0 = static_cast<int>(g() % static_cast<unsigned>(w)), y0 = static_cast<int>(g() % static_cast<unsigned>(h));
    for (int y = y0; y < std::min(y0 + 256, h); ++y) {
      for (int x = x0; x < std::min(x0 + 256, w); ++x) src.SetPixel(x, y, solid);
    }
  }
  for (int i = 0; i < 4000; ++i) {
    src.SetPixel(static_cast<int>(g() % static_cast<unsigned>(w)), static_cast<int>(g() % static_cast<unsigned>(h)),
                 Ink<TPixel>(g));
  }
  if (w >= 512 && h >= 512) {
    for (int y = 256; y < 512; ++y) {
      for (int x = 256; x < 512; ++x) src.SetPixel(x, y, clearColour);
    }
  }
  src.GetOrCreateTile(src.GetTilesAcross() - 1, 0)->Fill(clearColour);
  src.GetOrCreateTile(0, src.GetTilesDown() - 1)->Fill(solid);
}

template <class M>
class MipmapLevelGridTest : public ::testing::Test {};
using Kinds = ::testing::Types<CMangaMipmap32, CMangaMipmap8, CMangaMipmap1, CMangaMipmapLoop32>;
TYPED_TEST_SUITE(MipmapLevelGridTest, Kinds);

TYPED_TEST(MipmapLevelGridTest, LevelsEqualTheReference) {
  struct Row {
    int w, h;
    const char* fault;
  };
  const std::vector<Row> rows = {
      {700, 560, "a sparse page's levels differ from the reduction"},
      {261, 300, "an odd side whose last column lands in a fresh tile leaks into the next level"},
      {1290, 300, "a level whose tiles reach past the grid above differs"},
      {516, 516, "a level rounded down below half the one above differs"},
      {100, 90, "a layer below one tile differs"},
      {768, 640, "a square of one value on the image's right edge does not fill"},
  };
  ASSERT_FALSE(rows.empty());
  std::mt19937 g(138);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fault);
    typename TypeParam::Source src;
    MakeSparsePage(src, r.w, r.h, g);
    for (const bool tileWise : {true, false}) {
      SCOPED_TRACE(tileWise ? "tile-wise" : "level-wise");
      TypeParam mip;
      mip.SetSource(&src);
      ASSERT_TRUE(mip.Resize());
      ASSERT_TRUE(tileWise ? mip.BuildTiles() : mip.Build());
      ASSERT_GT(mip.GetLevel(1)->CountTiles(), 0) << "the fixture reduced to nothing";
      using TLevelPixel = typename TypeParam::Level::Pixel;
      auto want = ReferenceLevel<TLevelPixel>(PlainOf(src), mip.GetLevel(1)->GetWidth(), mip.GetLevel(1)->GetHeight());
      for (int k = 1; k <= TypeParam::kLevels; ++k) {
        SCOPED_TRACE("level " + std::to_string(k));
        const auto& level = *mip.GetLevel(k);
        if (k > 1) want = ReferenceLevel<TLevelPixel>(want, level.GetWidth(), level.GetHeight());
        constexpr int kEdge = TypeParam::Level::kEdge;
        for (int ty = 0; ty < level.GetTilesDown(); ++ty) {
          for (int tx = 0; tx < level.GetTilesAcross(); ++tx) {
            const auto* tile = level.GetTile(tx, ty);
            bool any = false;
            for (int y = 0; y < kEdge; ++y) {
              for (int x = 0; x < kEdge; ++x) {
                const auto got = tile ? tile->GetPixel(x, y) : TLevelPixel{};
                ASSERT_EQ(got, want.At(tx * kEdge + x, ty * kEdge + y))
                    << "pixel (" << tx * kEdge + x << ", " << ty * kEdge + y << ")";
                any = any || got != TLevelPixel{};
              }
            }
            ASSERT_TRUE(tile == nullptr || any) << "tile (" << tx << ", " << ty << ") holds only zeros";
          }
        }
      }
    }
  }
}

// The pixels of a level in the layers' 128-pixel tiles, set one by one.
void CopyToLayerGrid(CImageTile32& copy, const CLevelTile32& level) {
  ASSERT_TRUE(copy.Resize(level.GetWidth(), level.GetHeight()));
  for (int y = 0; y < level.GetHeight(); ++y) {
    for (int x = 0; x < level.GetWidth(); ++x) copy.SetPixel(x, y, level.GetPixel(x, y));
  }
}

// A target of every kind of pixel, transparent ones with colour among them.
CImage32 SeededTarget(int w, int h, std::mt19937& g) {
  CImage32 t(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) t.SetPixel(x, y, Ink<std::uint32_t>(g));
  }
  return t;
}

bool SamePixels(const CImage32& a, const CImage32& b) {
  return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
         std::memcmp(a.Pixels().data(), b.Pixels().data(), a.Pixels().size_bytes()) == 0;
}

// A seeded sparse 32-bit page and its levels.
struct TSparseLevels {
  TSparseLevels(int w, int h, std::mt19937& g) {
    MakeSparsePage(src, w, h, g);
    mip.SetSource(&src);
    EXPECT_TRUE(mip.BuildTiles());
  }
  CImageTile32 src;
  CMangaMipmap32 mip;
};

TEST(MipmapLevelGrid, ReadersDrawALevelAsTheSamePixelsInLayerTiles) {
  std::mt19937 g(4138);
  const TSparseLevels page(1300, 900, g);
  const CMangaMipmap32& mip = page.mip;
  struct Draw {
    std::int8_t op;
    double x, y, residual;  // residual 1: the 1:1 blit at the position truncated
    const char* fault;
  };
  const std::vector<Draw> draws = {
      {kBltOpSourceOver, 0, 0, 1.0, "the 1:1 source-over blit differs"},
      {kBltOpSourceOver, -37.5, 21.25, 1.0, "a blit off the target's corner differs"},
      {kBltOpCopy, 13, -5, 1.0, "the copy blit (no row skipped) differs"},
      {kBltOpSourceOver, 3.5, 7.25, 0.75, "the scaled source-over draw differs"},
      {kBltOpSourceOver, -11, 4, 1.5, "an enlarged draw differs"},
      {kBltOpCopy, 0.5, 0.5, 0.625, "the scaled copy differs"},
  };
  ASSERT_FALSE(draws.empty());
  for (int k = 1; k <= CMangaMipmap32::kLevels; ++k) {
    SCOPED_TRACE("level " + std::to_string(k));
    const CLevelTile32& level = *mip.GetLevel(k);
    CImageTile32 reference;
    CopyToLayerGrid(reference, level);
    for (const Draw& d : draws) {
      SCOPED_TRACE(d.fault);
      TBltInfo32 info;
      info.op = d.op;
      info.opacity = 200;
      info.sampleBias = 1;
      const CImage32 target = SeededTarget(420, 300, g);
      CImage32 got = target, want = target;
      const int w = level.GetWidth(), h = level.GetHeight();
      if (d.residual == 1.0) {
        CImage32::BltRectFromTile32(info, got, static_cast<int>(d.x), static_cast<int>(d.y), level, 0, 0, w, h);
        CImage32::BltRectFromTile32(info, want, static_cast<int>(d.x), static_cast<int>(d.y), reference, 0, 0, w, h);
      } else {
        const TTargetInFrame place{40, 30, TImageSize{600, 500}};  // a part of a larger frame
        DrawImageScaled32(info, got, place, d.x, d.y, w * d.residual, h * d.residual, level, 0, 0, w, h);
        DrawImageScaled32(info, want, place, d.x, d.y, w * d.residual, h * d.residual, reference, 0, 0, w, h);
      }
      ASSERT_TRUE(SamePixels(got, want));
    }
    // The thumbnails' area average from a level.
    CImage32 got(97, 61), want(97, 61);
    ASSERT_TRUE(StretchTile32IntoImage32(got, level, 0, 0, 97, 61, kStretchAreaAverage, nullptr));
    ASSERT_TRUE(StretchTile32IntoImage32(want, reference, 0, 0, 97, 61, kStretchAreaAverage, nullptr));
    EXPECT_TRUE(SamePixels(got, want)) << "the area average of a level differs";
  }
}

TEST(MipmapLevelGrid, CopiedRectangleHoldsTheLevelsPixelsOnly) {
  std::mt19937 g(38);
  const TSparseLevels page(900, 700, g);
  const CLevelTile32& level = *page.mip.GetLevel(1);
  CImageTile32 copy;
  ASSERT_TRUE(copy.Resize(level.GetWidth(), level.GetHeight()));
  copy.SetPixel(5, 5, 0xFF010203u);  // outside the rectangle: kept
  const NRECT rect(-20, 40, 230, 400);  // past the left edge: clipped
  CopyLevelRect(copy, level, rect.x, rect.y, rect.width, rect.height);
  for (int y = 0; y < level.GetHeight(); ++y) {
    for (int x = 0; x < level.GetWidth(); ++x) {
      const bool inside = x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
      const std::uint32_t want = inside ? level.GetPixel(x, y) : (x == 5 && y == 5 ? 0xFF010203u : 0u);
      ASSERT_EQ(copy.GetPixel(x, y), want) << "pixel (" << x << ", " << y << ")";
    }
  }
  for (int ty = 0; ty < copy.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < copy.GetTilesAcross(); ++tx) {
      const CImage32* tile = copy.GetTile(tx, ty);
      const bool zeros = tile != nullptr && std::all_of(tile->Pixels().begin(), tile->Pixels().end(),
                                                        [](std::uint32_t p) { return p == 0; });
      EXPECT_FALSE(zeros) << "an empty part made tile (" << tx << ", " << ty << ")";
    }
  }
}

}  // namespace
}  // namespace tesk
