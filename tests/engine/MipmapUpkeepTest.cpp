// Mipmap upkeep after edits (compared with full rebuilds at every depth and
// for the selection mask), levels that ignore pixels past the image's end,
// and the halftone display image.
#include "engine/MipmapUpkeep.h"

#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "image/CHalftoneData.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

namespace tesk {
namespace {

// Levels equal pixel for pixel, and hold tiles at the same places.
template <class TTiles>
::testing::AssertionResult SameImage(const TTiles& a, const TTiles& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) {
    return ::testing::AssertionFailure() << "sizes differ";
  }
  for (int ty = 0; ty < a.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < a.GetTilesAcross(); ++tx) {
      if ((a.GetTile(tx, ty) == nullptr) != (b.GetTile(tx, ty) == nullptr)) {
        return ::testing::AssertionFailure() << "tile " << tx << "," << ty << " allocated in one only";
      }
    }
  }
  for (int y = 0; y < a.GetHeight(); ++y) {
    for (int x = 0; x < a.GetWidth(); ++x) {
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

template <class TMipmap>
void ExpectSameLevels(const TMipmap& updated, typename TMipmap::Source& source) {
  TMipmap rebuilt;
  rebuilt.SetSource(&source);
  ASSERT_TRUE(rebuilt.BuildTiles());
  for (int k = 1; k <= TMipmap::kLevels; ++k) {
    SCOPED_TRACE("level " + std::to_string(k));
    EXPECT_TRUE(SameImage(*updated.GetLevel(k), *rebuilt.GetLevel(k)));
  }
}

// A random rectangle edit: noise, a uniform fill or an erase (which leaves
// allocated tiles of zeros behind), so the reductions meet every tile kind.
template <class TTiles, class Value>
NRECT RandomEdit(TTiles& image, std::mt19937& rng, Value value) {
  std::uniform_int_distribution<int> pos(-40, image.GetWidth() - 1);
  std::uniform_int_distribution<int> posY(-40, image.GetHeight() - 1);
  std::uniform_int_distribution<int> side(1, 220);
  const NRECT r(pos(rng), posY(rng), side(rng), side(rng));
  const int kind = static_cast<int>(rng() % 3);
  const auto uniform = value(rng);
  for (int y = r.y; y < r.y + r.height; ++y) {
    for (int x = r.x; x < r.x + r.width; ++x) {
      image.SetPixel(x, y, kind == 0 ? value(rng) : kind == 1 ? uniform : decltype(uniform){});
    }
  }
  return r;
}

constexpr int kW = 611;  // odd sides: level sizes rounded up
constexpr int kH = 389;
constexpr int kEdits = 25;

// Random edits of the layer's pixels, each followed by UpdateRect.
template <class TTiles, class Value>
void EditAndUpdate(CMangaLayer& layer, TTiles& pixels, std::mt19937& rng, Value value) {
  for (int i = 0; i < kEdits; ++i) {
    const NRECT r = RandomEdit(pixels, rng, value);
    layer.UpdateRect(r.x, r.y, r.width, r.height);
  }
}

TEST(MipmapUpkeep, LayerUpdateRectMatchesFullRebuildAtEveryDepth) {
  std::mt19937 rng(1234);
  {
    SCOPED_TRACE("32 bit: alpha-weighted levels");
    CMangaLayer layer;
    layer.kind = kLayerKind32;
    ASSERT_TRUE(layer.pixels32.Resize(kW, kH));
    layer.mipmap32.Resize();
    EditAndUpdate(layer, layer.pixels32, rng, [](std::mt19937& g) {
      const std::uint32_t a = g() % 3 == 0 ? 0u : g() & 0xFFu;
      return (a << 24) | (g() & 0xFFFFFFu);
    });
    ExpectSameLevels(layer.mipmap32, layer.pixels32);
  }
  {
    SCOPED_TRACE("8 bit with a halftone screen: levels and the dots with their levels");
    CMangaLayer layer;
    layer.kind = kLayerKind8;
    ASSERT_TRUE(layer.pixels8.Resize(kW, kH));
    layer.mipmap8.Resize();
    layer.SetHalftone(1, 60, true);
    EditAndUpdate(layer, layer.pixels8, rng, [](std::mt19937& g) { return static_cast<std::uint8_t>(g()); });
    ExpectSameLevels(layer.mipmap8, layer.pixels8);
    ExpectSameLevels(layer.mipmap1, layer.pixels1);
    CImageTile1 dots;
    ASSERT_TRUE(dots.Resize(kW, kH));
    RenderHalftoneRect(layer.halftone, dots, layer.pixels8, 0, 0, kW, kH);
    EXPECT_TRUE(SameImage(layer.pixels1, dots)) << "partly re-screened dots differ from a whole screening";
  }
  {
    SCOPED_TRACE("1 bit: coverage levels");
    CMangaLayer layer;
    layer.kind = kLayerKind1;
    ASSERT_TRUE(layer.pixels1.Resize(kW, kH));
    layer.mipmap1.Resize();
    EditAndUpdate(layer, layer.pixels1, rng, [](std::mt19937& g) { return (g() & 1u) != 0; });
    ExpectSameLevels(layer.mipmap1, layer.pixels1);
  }
}

TEST(MipmapUpkeep, SelectionRefreshRectMatchesFullRebuild) {
  std::mt19937 rng(99);
  CMangaSelect selection;
  ASSERT_TRUE(selection.mask.Resize(kW, kH));
  selection.mipmap.Resize();
  selection.ResizeThumbnail();
  for (int i = 0; i < kEdits; ++i) {
    const NRECT r = RandomEdit(selection.mask, rng, [](std::mt19937& g) { return static_cast<std::uint8_t>(g()); });
    selection.RefreshRect(r.x, r.y, r.width, r.height);
  }
  ExpectSameLevels(selection.mipmap, selection.mask);
}

// The level pixels a mipmap path makes from its source.
enum class EBuildPath { kBuild, kBuildTiles, kUpdateRect };

template <class TMipmap>
void BuildBy(TMipmap& mipmap, typename TMipmap::Source& source, EBuildPath path) {
  mipmap.SetSource(&source);
  switch (path) {
    case EBuildPath::kBuild: ASSERT_TRUE(mipmap.Resize() && mipmap.Build()); break;
    case EBuildPath::kBuildTiles: ASSERT_TRUE(mipmap.BuildTiles()); break;
    case EBuildPath::kUpdateRect:
      ASSERT_TRUE(mipmap.Resize());
      ASSERT_TRUE(UpdateMipmapRect(mipmap, 0, 0, source.GetWidth(), source.GetHeight(), 7));
      break;
  }
}

// What lies inside an image whose tiles were all filled whole: everything
// cleared again (a zeroed layer), blobs of ink on a cleared ground (many at
// the image's end), or the fill itself.
enum class EInside { kZeroed, kInked, kFull };

// An image whose edge tiles hold junk past its end (every tile filled whole,
// as a whole-tile writer would leave it), and its twin without the junk:
// the same pixels inside, written pixel by pixel. Their levels must agree.
template <class TMipmap, class Value>
void ExpectJunkIgnored(int w, int h, typename TMipmap::Source::Pixel junk, EInside inside, Value ink) {
  using TTiles = typename TMipmap::Source;
  std::mt19937 rng(static_cast<unsigned>(w * 31 + h));
  TTiles dirty;
  TTiles clean;
  ASSERT_TRUE(dirty.Resize(w, h) && clean.Resize(w, h));
  ASSERT_TRUE(w % 128 != 0 && h % 128 != 0) << "the image must end inside its last tiles";
  for (int ty = 0; ty < dirty.GetTilesDown(); ++ty)
    for (int tx = 0; tx < dirty.GetTilesAcross(); ++tx) dirty.GetOrCreateTile(tx, ty)->Fill(junk);
  if (inside != EInside::kFull) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) dirty.SetPixel(x, y, {});
  }
  if (inside == EInside::kInked) {
    for (int i = 0; i < 40; ++i) {
      const int s = 1 + static_cast<int>(rng() % 30);
      const int x0 = i % 2 == 0 ? w - s : static_cast<int>(rng() % w);
      const int y0 = i % 4 == 1 ? h - s : static_cast<int>(rng() % h);
      for (int y = y0; y < y0 + s; ++y)
        for (int x = x0; x < x0 + s; ++x) dirty.SetPixel(x, y, ink(rng));
    }
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) clean.SetPixel(x, y, dirty.GetPixel(x, y));
  for (const EBuildPath path : {EBuildPath::kBuild, EBuildPath::kBuildTiles, EBuildPath::kUpdateRect}) {
    SCOPED_TRACE("path " + std::to_string(static_cast<int>(path)));
    TMipmap fromDirty;
    TMipmap fromClean;
    BuildBy(fromDirty, dirty, path);
    BuildBy(fromClean, clean, path);
    for (int k = 1; k <= TMipmap::kLevels; ++k) {
      SCOPED_TRACE("level " + std::to_string(k));
      EXPECT_TRUE(SameImage(*fromDirty.GetLevel(k), *fromClean.GetLevel(k)));
      if (inside == EInside::kZeroed) {
        EXPECT_EQ(fromDirty.GetLevel(k)->CountTiles(), 0) << "a zeroed image keeps ink in its levels";
      }
    }
  }
}

TEST(MipmapUpkeep, PixelsPastTheImageEndStayOutOfTheLevels) {
  // The reductions read pixels past the image's end where a level side is
  // rounded up (302 gives 152 at level 1, which reads columns 302 and 303),
  // and an edge tile uniform with its junk was reduced as one value. Sides
  // that halve evenly at level 1 (300 x 200, 1000 x 777) guard that nothing
  // else changes.
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{300, 200}, {1000, 777}, {302, 206}, {611, 389}};
  const std::pair<EInside, const char*> contents[] = {
      {EInside::kZeroed, "zeroed"}, {EInside::kInked, "inked"}, {EInside::kFull, "full"}};
  for (const Size& size : sizes) {
    for (const auto& [inside, name] : contents) {
      SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h) + ", " + name);
      {
        SCOPED_TRACE("32 bit");
        ExpectJunkIgnored<CMangaMipmap32>(size.w, size.h, 0xFFFFFFFFu, inside,
                                          [](std::mt19937& g) { return 0xFF000000u | (g() & 0xFFFFFFu); });
      }
      {
        SCOPED_TRACE("8 bit");
        ExpectJunkIgnored<CMangaMipmap8>(size.w, size.h, std::uint8_t{255}, inside,
                                         [](std::mt19937& g) { return static_cast<std::uint8_t>(1 + g() % 255); });
      }
      {
        SCOPED_TRACE("1 bit into coverage");
        ExpectJunkIgnored<CMangaMipmap1>(size.w, size.h, true, inside, [](std::mt19937&) { return true; });
      }
    }
  }
}

TEST(MipmapUpkeep, RefusesWithoutSourceOrOutsideIt) {
  CMangaMipmap8 unbound;
  EXPECT_FALSE(UpdateMipmapRect(unbound, 0, 0, 128, 128, 7));
  CImageTile8 image;
  ASSERT_TRUE(image.Resize(200, 200));
  CMangaMipmap8 mipmap;
  mipmap.SetSource(&image);
  mipmap.Resize();
  EXPECT_FALSE(UpdateMipmapRect(mipmap, 256, 0, 128, 128, 7));
  EXPECT_FALSE(UpdateMipmapRect(mipmap, 0, 0, 0, 0, 7));
  EXPECT_TRUE(UpdateMipmapRect(mipmap, -128, -128, 256, 256, 7));
}

TEST(MipmapUpkeep, OneBitBlocksReduceToCoverage) {
  CImageTile1 bits;
  ASSERT_TRUE(bits.Resize(256, 256));
  CMangaMipmap1 mipmap;
  mipmap.SetSource(&bits);
  mipmap.Resize();
  bits.SetPixel(0, 0, true);
  bits.SetPixel(1, 0, true);
  bits.SetPixel(0, 1, true);  // three of the block at (0, 0)
  for (int y = 2; y < 4; ++y)
    for (int x = 2; x < 4; ++x) bits.SetPixel(x, y, true);  // all four at (2, 2)
  ASSERT_TRUE(UpdateMipmapRect(mipmap, 0, 0, 128, 128, 7));
  EXPECT_EQ(mipmap.GetLevel(1)->GetPixel(0, 0), 192);
  EXPECT_EQ(mipmap.GetLevel(1)->GetPixel(1, 1), 255);
  // A rectangle over an absent tile leaves its block without tiles.
  ASSERT_TRUE(UpdateMipmapRect(mipmap, 128, 128, 128, 128, 7));
  EXPECT_EQ(mipmap.GetLevel(1)->CountTiles(), 1);
}

class HalftoneDisplay : public ::testing::Test {
protected:
  void SetUp() override {
    layer.kind = kLayerKind8;
    ASSERT_TRUE(layer.pixels8.Resize(256, 256));
    layer.mipmap8.Resize();
    layer.SetHalftone(1, 60, true);
  }
  CMangaLayer layer;
};

TEST_F(HalftoneDisplay, FullInkIsAFullTileAndNoInkNoTile) {
  layer.pixels8.GetOrCreateTile(0, 0)->Fill(255);
  layer.pixels8.GetOrCreateTile(1, 0)->Fill(0);
  layer.UpdateHalftoneRect(0, 0, 256, 128);
  const CImage1* full = layer.pixels1.GetTile(0, 0);
  ASSERT_NE(full, nullptr);
  bool bit = false;
  EXPECT_TRUE(full->IsUniform(bit));
  EXPECT_TRUE(bit);
  EXPECT_EQ(layer.pixels1.GetTile(1, 0), nullptr) << "a white tile must not allocate dots";
  EXPECT_EQ(layer.mipmap1.GetLevel(1)->GetPixel(10, 10), 255) << "mipmap 1 follows the dots";
}

TEST_F(HalftoneDisplay, DeletedInkDeletesTheDotTile) {
  layer.pixels8.GetOrCreateTile(1, 1)->Fill(200);
  layer.UpdateHalftoneRect(128, 128, 128, 128);
  ASSERT_NE(layer.pixels1.GetTile(1, 1), nullptr);
  layer.pixels8.FreeTile(1, 1);
  layer.UpdateHalftoneRect(128, 128, 128, 128);
  EXPECT_EQ(layer.pixels1.GetTile(1, 1), nullptr);
  EXPECT_EQ(layer.mipmap1.GetLevel(1)->CountTiles(), 0);
}

TEST_F(HalftoneDisplay, SettingsAndTypeZero) {
  layer.SetHalftone(1, 3, true);
  EXPECT_EQ(layer.prop.halftoneLine, 5);
  CMangaLayer colour;  // 32 bit
  colour.SetHalftone(1, 3, true);
  EXPECT_EQ(colour.prop.halftoneLine, 60);
  EXPECT_EQ(colour.prop.halftoneType, 0);

  layer.pixels8.GetOrCreateTile(0, 0)->Fill(255);
  layer.SetHalftone(0, 3, true);
  EXPECT_EQ(layer.prop.halftoneLine, 5) << "type 0 keeps the ruling";
  layer.UpdateHalftoneRect(0, 0, 256, 256);
  layer.UpdateHalftone();
  EXPECT_FALSE(layer.pixels1.HasAnyTile()) << "no screen, no dots";
}

}  // namespace
}  // namespace tesk
