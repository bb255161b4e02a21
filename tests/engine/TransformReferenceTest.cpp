// The row- and tile-based mirrors, free rotations and depth conversions held
// to the per-pixel forms they replaced, which are kept here as the
// reference: on seeded random sparse images of every depth (absent tiles,
// allocated all-zero tiles, ink past the image's edge inside its last tiles,
// transparent pixels with colour) both give the same bytes in the same tiles.
#include "core/CpuFeatures.h"
#include "engine/CMangaEngine.h"
#include "engine/ImageFlip.h"
#include "engine/TileRotate.h"
#include "image/CImageTile.h"
#include "image/ImageRotate.h"
#include "image/ImageSample.h"
#include "image/kernels/PixelKernels.h"
#include "tests/engine/CompositeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace tesk {
namespace {

using testing::AddTestLayer;

// --- The per-pixel forms, as they were ---

// The bilinear kernels as the samplers had them, each division by the
// alpha sum included.
std::uint32_t RefBilinear32(const std::uint32_t (&p)[4], const TBilinearWeights& w) {
  // The corners are ordered as RefSample fills them: the pixel itself, its right neighbour, the
  // one below, the one below right.
  const int weights[4] = {w.w00, w.w10, w.w01, w.w11};
  std::uint32_t s = 0, b = 0, g = 0, r = 0;
  for (int i = 0; i < 4; ++i) {
    // Colours are weighted by alpha as well as by position, so the stray colour of a transparent
    // pixel adds nothing. With weights adding up to 255, a colour sum reaches at most 255 * 255 *
    // 255 = 16,581,375 and fits 32 bits.
    const std::uint32_t a = (p[i] >> 24) * static_cast<std::uint32_t>(weights[i]);
    s += a;
    b += (p[i] & 0xFFu) * a;
    g += ((p[i] >> 8) & 0xFFu) * a;
    r += ((p[i] >> 16) & 0xFFu) * a;
  }
  // No visible pixel carries weight, and the divisions below would divide by zero.
  if (s == 0) return 0;
  // Colours are divided by the alpha sum, not by 255. One opaque pixel of weight 128 among
  // transparent ones gives s = 32,640, so alpha 128 with its colour unchanged.
  return ((s / 255u) << 24) | ((r / s) << 16) | ((g / s) << 8) | (b / s);
}

// Reads the source at a position in 16.16 fixed point, either the pixel that holds it or a blend
// of four neighbours. A position that does not fit 32 bits reads as empty instead of wrapping
// round into the image.
template <class TTile>
typename TTile::Pixel RefSample(const TTile& src, std::int64_t fx, std::int64_t fy, bool smooth) {
  using Pixel = typename TTile::Pixel;
  if (!FitsFixed32(fx) || !FitsFixed32(fy)) return Pixel{};
  const auto u = static_cast<std::int32_t>(fx);
  const auto v = static_cast<std::int32_t>(fy);
  if constexpr (!TTile::kIs1) {
    if (smooth) {
      // The top eight bits of the fraction select the weights: 0x00018000 is pixel 1 with fraction
      // 128.
      const TBilinearWeights w = BilinearWeights((u >> 8) & 255, (v >> 8) & 255);
      // The shift rounds down for negative positions too, so -1 gives pixel -1 and not pixel 0.
      const int x = u >> 16, y = v >> 16;
      const Pixel p[4] = {src.GetPixel(x, y), src.GetPixel(x + 1, y), src.GetPixel(x, y + 1),
                          src.GetPixel(x + 1, y + 1)};
      // 8-bit values have no alpha of their own, so this is a plain weighted sum, cut to a whole
      // number by the division.
      if constexpr (TTile::kIs32) return RefBilinear32(p, w);
      else return static_cast<std::uint8_t>((p[0] * w.w00 + p[1] * w.w10 + p[2] * w.w01 + p[3] * w.w11) / 255);
    }
  }
  // No rounding is needed here, since RefRotate already aims at pixel centres.
  return src.GetPixel(u >> 16, v >> 16);
}

// Walks the destination and maps each pixel back into the source, so an enlargement leaves no
// holes. The offset from the destination's centre is scaled, turned by the angle and added to (cx,
// cy).
template <class TTile>
void RefRotate(TTile& dst, const TTile& src, double angle, double scale, bool smooth, const TRotateScale* vector,
               int x0, int y0, int w, int h, int cx, int cy) {
  if constexpr (TTile::kIs1) smooth = false;
  const double sx = vector ? vector->sx : 1.0;
  const double sy = vector ? vector->sy : 1.0;
  // A scale of 0 has no inverse, and values that are not finite have no fixed-point form; the
  // destination then stays as it is. A negative scale is allowed and adds half a turn, because
  // both offsets change sign.
  if (scale == 0.0 || !std::isfinite(scale) || !std::isfinite(angle) || !std::isfinite(sx) || !std::isfinite(sy)) {
    return;
  }
  // Has to come before the row starts are computed, since rx is measured from the x0 at which the
  // loop begins.
  if (!ClipRectToSize(dst.GetWidth(), dst.GetHeight(), x0, y0, w, h)) return;
  const double inv = 1.0 / scale;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  // One pixel to the right moves the source position by this pair. The steps are rounded once and
  // then added up along the row, so code that computes each position afresh could land on other
  // pixels.
  const std::int64_t stepX = ToFixedClamped(inv * sx * c);
  const std::int64_t stepY = ToFixedClamped(inv * sx * s);
  const int halfW = dst.GetWidth() / 2;
  const int halfH = dst.GetHeight() / 2;
  for (int y = y0; y < y0 + h; ++y) {
    // Each row starts again from floating point, so rounding does not build up from row to row,
    // but it does depend on the clipped x0.
    const double rx = static_cast<double>(x0 - halfW) * sx * inv;
    const double ry = static_cast<double>(y - halfH) * sy * inv;
    // The half aims at a pixel's centre: with angle 0, scale 1, cx = 50 and halfW = 100, x = 100
    // maps to 50.5 and reads pixel 50.
    std::int64_t fx = ToFixedClamped(cx + 0.5 + rx * c - ry * s);
    std::int64_t fy = ToFixedClamped(cy + 0.5 + rx * s + ry * c);
    for (int x = x0; x < x0 + w; ++x, fx = StepFixed(fx, stepX), fy = StepFixed(fy, stepY)) {
      const auto value = RefSample(src, fx, fy, smooth);
      // Empty samples never reach BlendPixel, so empty source areas touch no destination tile.
      // That matters because the presence of tiles is compared as well.
      if (value != typename TTile::Pixel{}) dst.BlendPixel(x, y, value, 255);
    }
  }
}

// Mirrors from a copy, since writing in place would overwrite pixels not yet read. The loops end
// at the image's size, so ink past the edge is dropped and not mirrored into view.
template <class TTile>
void RefFlip(TTile& image, bool horizontal) {
  TTile copy;
  ASSERT_TRUE(copy.Assign(image));
  image.Clear();
  const int w = copy.GetWidth();
  const int h = copy.GetHeight();
  for (int ty = 0; ty < copy.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < copy.GetTilesAcross(); ++tx) {
      if (copy.GetTile(tx, ty) == nullptr) continue;
      for (int y = ty * 128; y < std::min(h, ty * 128 + 128); ++y) {
        for (int x = tx * 128; x < std::min(w, tx * 128 + 128); ++x) {
          const auto v = copy.GetPixel(x, y);
          // At width 300, x = 43 goes to 256 and x = 44 to 255, so the pixels of one source tile
          // end up in two tile columns.
          if (horizontal) image.SetPixel(w - 1 - x, y, v);
          else image.SetPixel(x, h - 1 - y, v);
        }
      }
    }
  }
}

// Every pixel of the present tiles, rows from the top, as the conversions walked.
template <class TTiles, class TVisit>
void RefForEachPixel(const TTiles& src, TVisit visit) {
  for (int y = 0; y < src.GetHeight(); ++y) {
    for (int tx = 0; tx < src.GetTilesAcross(); ++tx) {
      // Absent tiles are passed over, so the visitor sees zeros only from tiles that exist.
      if (src.GetTile(tx, y / 128) == nullptr) continue;
      for (int x = tx * 128; x < std::min(src.GetWidth(), (tx + 1) * 128); ++x) visit(x, y, src.GetPixel(x, y));
    }
  }
}

// Lays the colour out as blue, green, red, alpha by shifting, so the order does not depend on the
// machine's byte order.
int Grey(std::uint32_t color) {
  const std::array<std::uint8_t, 4> bytes{static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
                                          static_cast<std::uint8_t>(color >> 16),
                                          static_cast<std::uint8_t>(color >> 24)};
  return GetLuminance(bytes.data());
}

// The 32-bit kernel skips the divisions when the four alphas agree; over
// every pair of fractions and random neighbourhoods (one alpha, or not) it
// must give the bytes of the dividing form.
TEST(TransformReference, BilinearKernelMatchesTheDividingForm) {
  std::mt19937 rng(17);
  int wrong = 0, shortcuts = 0;
  for (int fy = 0; fy < 256; ++fy) {
    for (int fx = 0; fx < 256; ++fx) {
      const TBilinearWeights w = BilinearWeights(fx, fy);
      for (int k = 0; k < 4; ++k) {
        // Round 0 is opaque, rounds 1 and 2 share one random alpha, and round 3 draws an alpha for
        // each pixel. Alpha is never 0 here.
        const std::uint32_t alpha = k == 0 ? 255u : 1u + rng() % 255;
        std::uint32_t p[4];
        for (std::uint32_t& v : p) v = ((k == 3 ? 1u + rng() % 255 : alpha) << 24) | (rng() & 0xFFFFFFu);
        shortcuts += (p[0] >> 24 == p[1] >> 24 && p[0] >> 24 == p[2] >> 24 && p[0] >> 24 == p[3] >> 24) ? 1 : 0;
        wrong += BilinearOf32(p, w) != RefBilinear32(p, w) ? 1 : 0;
      }
    }
  }
  // Three of the four rounds share one alpha, so at least 3 * 65,536 = 196,608 neighbourhoods
  // count. The check proves that the path without divisions was really offered.
  EXPECT_GT(shortcuts, 65536);
  EXPECT_EQ(wrong, 0);
}

// --- Fixtures and comparison ---

template <class TTile>
typename TTile::Pixel RandomInk(std::mt19937& rng) {
  if constexpr (TTile::kIs32) {
    static constexpr std::uint32_t kAlpha[] = {0x00, 0xFF, 0xFF, 0x80, 0x01};
    // A third of the draws take any alpha. The others pick from the list, where 0xFF stands twice
    // so that opaque ink is the most frequent.
    const std::uint32_t a = rng() % 3 == 0 ? rng() & 0xFFu : kAlpha[rng() % 5];
    return (a << 24) | (rng() & 0xFFFFFFu);  // alpha 0 with colour bytes included
  } else if constexpr (TTile::kIs8) {
    // Never 0, so an 8-bit dot always leaves ink.
    return static_cast<std::uint8_t>(rng() % 2 == 0 ? 255 : 1 + rng() % 255);
  } else {
    return true;
  }
}

// w x h with a random mix of absent tiles, allocated all-zero tiles and
// tiles holding scattered ink, some of it in solid patches; the last tiles
// also hold ink past the image's right and bottom edges.
template <class TTile>
void FillSparse(TTile& image, std::mt19937& rng, int w, int h) {
  ASSERT_TRUE(image.Resize(w, h));
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      const unsigned pick = rng() % 4;
      if (pick == 0) continue;
      auto* tile = image.GetOrCreateTile(tx, ty);
      ASSERT_NE(tile, nullptr);
      // Left only after the tile was created: this is what yields an allocated tile of zeros.
      if (pick == 1) continue;
      const int dots = pick == 2 ? 40 : 400;
      // Written through the tile and not the image, so in the last tiles dots can fall past the
      // image's edge.
      for (int i = 0; i < dots; ++i) tile->SetPixel(static_cast<int>(rng() % 128), static_cast<int>(rng() % 128),
                                                   RandomInk<TTile>(rng));
      // A solid patch, either of one ink or of varied colours sharing one
      // alpha (the two paths of the bilinear kernel).
      const int px = static_cast<int>(rng() % 112), py = static_cast<int>(rng() % 112);
      const auto ink = RandomInk<TTile>(rng);
      const bool varied = rng() % 2 == 0;
      // The patch starts at 111 at most and so ends by 126, inside the tile.
      for (int y = py; y < py + 16; ++y) {
        for (int x = px; x < px + 16; ++x) {
          auto v = ink;
          if constexpr (TTile::kIs32) {
            // Keeps the ink's alpha and redraws only the colour. With alpha 0 this gives a
            // transparent patch full of colour bytes.
            if (varied) v = (ink & 0xFF000000u) | (rng() & 0xFFFFFFu);
          } else if constexpr (TTile::kIs8) {
            if (varied) v = static_cast<std::uint8_t>(1 + rng() % 255);
          }
          tile->SetPixel(x, y, v);
        }
      }
    }
  }
}

// Copies all the stored bytes of a tile, including those past the image's edge, so ExpectSameTiles
// compares these too.
template <class TTile>
std::vector<std::uint8_t> TileBytesOf(const typename TTile::Tile& tile) {
  if constexpr (TTile::kIs32) {
    const auto p = tile.Pixels();
    std::vector<std::uint8_t> out(p.size() * 4);
    std::memcpy(out.data(), p.data(), out.size());
    return out;
  } else if constexpr (TTile::kIs8) {
    return {tile.Pixels().begin(), tile.Pixels().end()};
  } else {
    return {tile.Bits().begin(), tile.Bits().end()};
  }
}

// Same size, the same tiles present, each byte-identical.
template <class TTile>
void ExpectSameTiles(const TTile& got, const TTile& want) {
  ASSERT_EQ(got.GetWidth(), want.GetWidth());
  ASSERT_EQ(got.GetHeight(), want.GetHeight());
  // Differences are counted and reported once at the end, so one bad image does not print a
  // message for each tile.
  int presence = 0, bytes = 0;
  for (int ty = 0; ty < want.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < want.GetTilesAcross(); ++tx) {
      const auto* g = got.GetTile(tx, ty);
      const auto* w = want.GetTile(tx, ty);
      // A missing tile does not count as equal to one of zeros. After the continue both pointers
      // are null or both are set, so testing w alone is enough before reading through g.
      if ((g == nullptr) != (w == nullptr)) {
        ++presence;
        continue;
      }
      if (w != nullptr && TileBytesOf<TTile>(*g) != TileBytesOf<TTile>(*w)) ++bytes;
    }
  }
  EXPECT_EQ(presence, 0) << "tiles present in one and absent in the other";
  EXPECT_EQ(bytes, 0) << "tiles whose bytes differ";
}

// A failed Assign ends only this helper; the calling test runs on and then reports the difference.
template <class TTile>
void Copy(TTile& dst, const TTile& src) {
  ASSERT_TRUE(dst.Assign(src));
}

// --- Mirrors ---

template <class TTile>
void CheckFlips(void (*flipH)(TTile&, ProgressCallback), void (*flipV)(TTile&, ProgressCallback)) {
  std::mt19937 rng(31);
  // Edge sizes, then random ones (rows where only some tiles are present
  // send their pixels to columns no other tile reaches).
  std::vector<std::array<int, 2>> sizes = {{300, 260}, {128, 128}, {1, 1}, {129, 7}, {7, 385}, {256, 256}};
  // With the six fixed sizes this makes 22, each mirrored both ways: 44 images per depth.
  for (int i = 0; i < 16; ++i) sizes.push_back({1 + static_cast<int>(rng() % 700), 1 + static_cast<int>(rng() % 300)});
  for (const auto& size : sizes) {
    for (const bool horizontal : {true, false}) {
      SCOPED_TRACE(::testing::Message() << size[0] << " x " << size[1] << (horizontal ? " left-right" : " top-down"));
      TTile got, want;
      FillSparse(want, rng, size[0], size[1]);
      // The copy is taken before the reference changes want, so both mirrors start from the same
      // bytes.
      Copy(got, want);
      RefFlip(want, horizontal);
      (horizontal ? flipH : flipV)(got, nullptr);
      ExpectSameTiles(got, want);
    }
  }
}

TEST(TransformReference, MirrorsMatchThePerPixelMirror) {
  {
    SCOPED_TRACE("32 bit");
    CheckFlips<CImageTile32>(&FlipHorizontalTile32, &FlipVerticalTile32);
  }
  {
    SCOPED_TRACE("8 bit");
    CheckFlips<CImageTile8>(&FlipHorizontalTile8, &FlipVerticalTile8);
  }
  {
    SCOPED_TRACE("1 bit");
    CheckFlips<CImageTile1>(&FlipHorizontalTile1, &FlipVerticalTile1);
  }
}

// --- Free rotation ---

template <class TTile>
void CheckRotations(void (*rotate)(TTile&, const TTile&, double, double, bool, const TRotateScale*, int, int, int,
                                   int, int, int, ProgressCallback)) {
  std::mt19937 rng(57);
  const double pi = 3.141592653589793;
  // Quarter and half turns follow the source's rows and columns, while the last angle misses a
  // quarter turn by 0.0001, so its steps are almost but not quite along an axis.
  const double angles[] = {0.0, pi / 2, -pi / 2, pi, pi / 4, 0.3, -2.2, 5.9, 1.5707963267948966 + 0.0001};
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int intoEmpty = 0;
  int drawn = 0;
  for (const double angle : angles) {
    for (int round = 0; round < 6; ++round) {
      const int sw = 1 + static_cast<int>(rng() % 400), sh = 1 + static_cast<int>(rng() % 400);
      const int dw = 1 + static_cast<int>(rng() % 520), dh = 1 + static_cast<int>(rng() % 520);
      const bool smooth = rng() % 3 != 0;
      // Rounds 0 and 3 keep scale 1. The others run from 0.25 up to 3.25 or, one time in five,
      // from 0.25 down to -2.75, so negative scales occur too.
      const double scale = round % 3 == 0 ? 1.0 : 0.25 + 3.0 * unit(rng) * (rng() % 5 == 0 ? -1.0 : 1.0);
      // Drawn in every round but passed on only in odd ones. A negative sy mirrors the vertical
      // axis.
      const TRotateScale vector{0.5 + 1.5 * unit(rng), rng() % 4 == 0 ? -1.25 : 0.75 + unit(rng)};
      const bool withVector = round % 2 == 1;
      int x0 = 0, y0 = 0, w = dw, h = dh;
      if (round % 4 == 3) {  // a part of the destination, given with a negative width
        // The corner lies 40 or more from the left and up to 39 past the right edge, and the
        // rectangle extends leftward from it. It may start above the image, and either side can be
        // 0.
        x0 = static_cast<int>(rng() % dw) + 40;
        w = -static_cast<int>(rng() % dw);
        y0 = static_cast<int>(rng() % dh) - 20;
        h = static_cast<int>(rng() % dh);
      }
      // Even rounds turn about the middle of the source, odd ones about a point up to 50 pixels
      // outside it.
      const int cx = round % 2 == 0 ? sw / 2 : static_cast<int>(rng() % (sw + 100)) - 50;
      const int cy = round % 2 == 0 ? sh / 2 : static_cast<int>(rng() % (sh + 100)) - 50;
      SCOPED_TRACE(::testing::Message() << "angle " << angle << " round " << round << " source " << sw << " x " << sh
                                        << " destination " << dw << " x " << dh << " smooth " << smooth << " scale "
                                        << scale);
      TTile src, got, want;
      FillSparse(src, rng, sw, sh);
      // Half the destinations already hold ink, so that the blend shows.
      if (round % 2 == 0) {
        FillSparse(want, rng, dw, dh);
      } else {
        ASSERT_TRUE(want.Resize(dw, dh));
      }
      // Taken before either rotation draws, so both blend over the same ink.
      Copy(got, want);
      const TRotateScale* v = withVector ? &vector : nullptr;
      RefRotate(want, src, angle, scale, smooth, v, x0, y0, w, h, cx, cy);
      rotate(got, src, angle, scale, smooth, v, x0, y0, w, h, cx, cy, nullptr);
      ExpectSameTiles(got, want);
      if (round % 2 == 1) {
        // Only odd rounds count, since the other destinations hold tiles before anything is drawn.
        // Nine angles with rounds 1, 3 and 5 give 27, so more than 27 / 4 = 6 have to draw.
        ++intoEmpty;
        drawn += want.HasAnyTile() ? 1 : 0;
      }
    }
  }
  // Into empty destinations many rounds must draw something, or the
  // comparison could hold for empty results alone.
  EXPECT_GT(drawn, intoEmpty / 4);
}

TEST(TransformReference, FreeRotationsMatchThePerPixelRotation) {
  {
    SCOPED_TRACE("32 bit");
    CheckRotations<CImageTile32>(&RotateTile32);
  }
  {
    SCOPED_TRACE("8 bit");
    CheckRotations<CImageTile8>(&RotateTile8);
  }
  {
    SCOPED_TRACE("1 bit");
    CheckRotations<CImageTile1>(&RotateTile1);
  }
}

// The tiled and the plain rotation walk one scan: the same source image,
// plain and tiled, turned into empty destinations gives the same pixels.
TEST(TransformReference, TiledRotationFollowsThePlainRotation) {
  std::mt19937 rng(63);
  const double angles[] = {0.0, 0.3, -1.1, 3.141592653589793, 2.5};
  int drawn = 0;
  for (const double angle : angles) {
    for (const bool smooth : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "angle " << angle << (smooth ? " bilinear" : " nearest"));
      CImage32 plain(150, 90);
      for (std::uint32_t& p : plain.Pixels()) p = 0xFF000000u | (rng() & 0xFFFFFFu);  // opaque: never 0
      CImageTile32 tiled;
      CopyImageToTiles32(tiled, plain);
      const TRotateScale vector{1.25, 0.8};
      CImage32 plainOut(260, 230);
      plainOut.Fill(0);
      // The rectangle ends at (240, 205) inside 260 x 230, leaving a margin on all four sides that
      // must stay 0 in both results.
      RotateScaleImageRect32(plainOut, plain, angle, 1.5, smooth, &vector, 10, 5, 230, 200, 70, 40);
      CImageTile32 tiledOut;
      ASSERT_TRUE(tiledOut.Resize(260, 230));
      RotateTile32(tiledOut, tiled, angle, 1.5, smooth, &vector, 10, 5, 230, 200, 70, 40, nullptr);
      int wrong = 0;
      for (int y = 0; y < 230; ++y) {
        for (int x = 0; x < 260; ++x) {
          // Compared pixel by pixel through GetPixel, because the plain image has no tiles to set
          // against those of the other.
          wrong += tiledOut.GetPixel(x, y) != plainOut.GetPixel(x, y) ? 1 : 0;
          drawn += plainOut.GetPixel(x, y) != 0 ? 1 : 0;
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
  // Two empty results would agree as well, so something must have been drawn.
  EXPECT_GT(drawn, 0);
}

// --- Depth conversions ---

class ConversionReference : public ::testing::Test {
protected:
  // 333 x 270 makes 3 x 3 tiles, of which the last column uses 77 pixels and the last row 14
  // lines, so every conversion meets partly used tiles.
  static constexpr int kW = 333;
  static constexpr int kH = 270;

  // A current layer of the kind holding a sparse random fixture; 8-bit
  // layers get a 60-line screen when screened.
  CMangaLayer& Layer(std::int8_t kind, std::mt19937& rng, bool screened = false) {
    // The engine owns the returned layer and is reset on each call, so a reference from an earlier
    // call must not be used afterwards.
    engine.Reset(kW, kH);
    CMangaLayer* layer = AddTestLayer(engine, kind, kW, kH);
    EXPECT_NE(layer, nullptr);
    // The conversions take no layer argument but work on the active one.
    engine.SetActiveLayer(0);
    // Opaque by default; cases that need a white or transparent colour overwrite it after this
    // call.
    layer->prop.color = 0xFF000000u | (rng() & 0xFFFFFFu);
    switch (kind) {
      case kLayerKind32: FillSparse(layer->pixels32, rng, kW, kH); break;
      case kLayerKind8: FillSparse(layer->pixels8, rng, kW, kH); break;
      default: FillSparse(layer->pixels1, rng, kW, kH); break;
    }
    if (screened) layer->SetHalftone(1, 60, true);
    return *layer;
  }

  // Declared before the engine, which is given its address: members are built in this order and
  // destroyed in reverse, so the system outlives the engine.
  testing::CCompositeTestSystem system;
  CMangaEngine engine{nullptr, &system};
};

TEST_F(ConversionReference, EachConversionMatchesThePerPixelWalk) {
  std::mt19937 rng(83);
  int cases = 0;
  // Rounds 1, 2 and 3 each replace the layer's colour in one of the cases below; round 0 runs with
  // random colours throughout.
  for (int round = 0; round < 4; ++round, ++cases) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    {
      SCOPED_TRACE("8 to 1, plain and screened");
      for (const bool screened : {false, true}) {
        CMangaLayer& layer = Layer(kLayerKind8, rng, screened);
        CImageTile1 want;
        ASSERT_TRUE(want.Resize(kW, kH));
        // The expected image has to be built before the engine runs, since the conversion empties
        // pixels8.
        RefForEachPixel(layer.pixels8, [&](int x, int y, std::uint8_t v) {
          // Without a screen the value alone decides, 127 giving no dot and 128 a dot. With one,
          // the position counts too.
          if (v != 0 && (screened ? layer.halftone.IsDot(x, y, v) : v >= 128)) want.SetPixel(x, y, true);
        });
        engine.ConvertTo1Bit(nullptr);
        ExpectSameTiles(layer.pixels1, want);
        EXPECT_EQ(layer.pixels8.CountTiles(), 0);
      }
    }
    {
      SCOPED_TRACE("32 to 1");
      CMangaLayer& layer = Layer(kLayerKind32, rng);
      CImageTile1 want;
      ASSERT_TRUE(want.Resize(kW, kH));
      RefForEachPixel(layer.pixels32, [&](int x, int y, std::uint32_t pixel) {
        if ((pixel >> 24) == 0) return;
        std::uint32_t onWhite = 0xFFFFFFFFu;
        // Laid over white before the threshold, so faint ink counts as light: black at alpha 1
        // stays almost white and gives no dot.
        BlendPixelOver(&onWhite, &pixel, 255);
        if (Grey(onWhite) < 128) want.SetPixel(x, y, true);
      });
      engine.ConvertTo1Bit(nullptr);
      ExpectSameTiles(layer.pixels1, want);
    }
    {
      SCOPED_TRACE("1 to 8, with and without colour (white colour: no ink)");
      for (const bool apply : {false, true}) {
        CMangaLayer& layer = Layer(kLayerKind1, rng);
        if (round == 1) layer.prop.color = 0xFFFFFFFFu;
        // An 8-bit value measures darkness, so black gives 255 and white 0. Without the colour
        // applied, each set bit becomes full ink.
        const auto ink = static_cast<std::uint8_t>(apply ? 255 - Grey(layer.prop.color) : 255);
        CImageTile8 want;
        ASSERT_TRUE(want.Resize(kW, kH));
        RefForEachPixel(layer.pixels1, [&](int x, int y, bool bit) {
          if (bit) want.SetPixel(x, y, ink);
        });
        engine.ConvertTo8Bit(apply, nullptr);
        ExpectSameTiles(layer.pixels8, want);
      }
    }
    {
      SCOPED_TRACE("32 to 8");
      CMangaLayer& layer = Layer(kLayerKind32, rng);
      CImageTile8 want;
      ASSERT_TRUE(want.Resize(kW, kH));
      RefForEachPixel(layer.pixels32, [&](int x, int y, std::uint32_t pixel) {
        const auto alpha = static_cast<std::uint8_t>(pixel >> 24);
        const int v = 255 - Grey(pixel);
        // The darkness is blended by the pixel's alpha. White and transparent pixels are left out,
        // so they touch no tile of the expected image.
        if (alpha != 0 && v > 0) want.BlendPixel(x, y, static_cast<std::uint8_t>(v), alpha);
      });
      engine.ConvertTo8Bit(false, nullptr);
      ExpectSameTiles(layer.pixels8, want);
    }
    {
      SCOPED_TRACE("1 to 32 (transparent colour: no tiles)");
      CMangaLayer& layer = Layer(kLayerKind1, rng);
      // A set bit now writes the value 0, and the engine must not allocate tiles for it.
      if (round == 2) layer.prop.color = 0;
      CImageTile32 want;
      ASSERT_TRUE(want.Resize(kW, kH));
      RefForEachPixel(layer.pixels1, [&](int x, int y, bool bit) {
        if (bit) want.SetPixel(x, y, layer.prop.color);
      });
      engine.ConvertTo32Bit(nullptr);
      ExpectSameTiles(layer.pixels32, want);
    }
    {
      SCOPED_TRACE("8 to 32");
      CMangaLayer& layer = Layer(kLayerKind8, rng);
      // Alpha 0 with colour bytes left in: the engine has to treat such a colour just as
      // BlendPixel does, whatever the layer's value.
      if (round == 3) layer.prop.color = 0x00123456u;
      CImageTile32 want;
      ASSERT_TRUE(want.Resize(kW, kH));
      RefForEachPixel(layer.pixels8, [&](int x, int y, std::uint8_t v) {
        // The layer's value acts as the coverage, while the colour comes from the layer itself.
        if (v != 0) want.BlendPixel(x, y, layer.prop.color, v);
      });
      engine.ConvertTo32Bit(nullptr);
      ExpectSameTiles(layer.pixels32, want);
    }
    {
      SCOPED_TRACE("fixing a halftone");
      CMangaLayer& layer = Layer(kLayerKind8, rng, true);
      CImageTile8 want;
      Copy(want, layer.pixels8);
      RefForEachPixel(layer.pixels8, [&](int x, int y, std::uint8_t v) {
        // The screen is asked with the original value, since the walk reads the layer and writes
        // to a copy. Zeros stay, and other values become exactly 0 or 255.
        if (v != 0) want.SetPixel(x, y, layer.halftone.IsDot(x, y, v) ? 255 : 0);
      });
      engine.FixHalftone(nullptr);
      ExpectSameTiles(layer.pixels8, want);
    }
    {
      SCOPED_TRACE("opaque and line art");
      for (const bool line : {false, true}) {
        CMangaLayer& layer = Layer(kLayerKind32, rng);
        CImageTile32 want;
        Copy(want, layer.pixels32);
        const std::uint32_t rgb = layer.prop.color & 0x00FFFFFFu;
        for (int ty = 0; ty < want.GetTilesDown(); ++ty) {
          for (int tx = 0; tx < want.GetTilesAcross(); ++tx) {
            // Absent tiles are created too: both conversions are expected to leave a tile at every
            // place in the grid.
            CImage32* tile = want.GetOrCreateTile(tx, ty);
            for (int i = 0; i < 128 * 128; ++i) {
              std::uint32_t& pixel = tile->Pixels()[static_cast<std::size_t>(i)];
              if (tx * 128 + i % 128 >= want.GetWidth() || ty * 128 + i / 128 >= want.GetHeight()) {
                pixel = 0;  // past the image: no pixel, so nothing there
                continue;
              }
              if (line) {
                // Darkness times alpha + 1, divided by 256. Opaque black gives 255 * 256 >> 8 =
                // 255, while an empty pixel gives 255 * 1 >> 8 = 0 and yet takes on the colour
                // bytes.
                const std::uint32_t a = (static_cast<std::uint32_t>(255 - Grey(pixel)) * ((pixel >> 24) + 1)) >> 8;
                pixel = (a << 24) | rgb;
              } else {
                std::uint32_t onWhite = 0xFFFFFFFFu;
                // This uses the rounded blend, not the BlendPixelOver of the 32 to 1 case, and the
                // bytes must match exactly.
                BlendPixelOverOpaqueRounded(&onWhite, &pixel, 255);
                pixel = onWhite | 0xFF000000u;
              }
            }
          }
        }
        if (line) engine.ConvertToLine(layer.prop.color, nullptr);
        else engine.MakeOpaque(nullptr);
        ExpectSameTiles(layer.pixels32, want);
      }
    }
  }
  EXPECT_GT(cases, 0);
}

// The layer's reduction as it was: tile order, the first differing colour
// ends the scan.
struct TReduced {
  bool reduced = false;
  std::int8_t kind = kLayerKind32;
  // Stays the layer's own colour unless a 32-bit layer with a visible pixel is reduced.
  std::uint32_t color = 0;
  // Of the two images, only the one that matches kind receives ink.
  CImageTile1 bits;
  CImageTile8 values;
};

// Hands the pixels of the present tiles to fn and stops at the first false, which it returns. True
// therefore means that all were accepted, as also happens when the image has no tiles.
template <class TTile, class Fn>
bool RefForEachTilePixel(const TTile& image, Fn fn) {
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      if (image.GetTile(tx, ty) == nullptr) continue;
      for (int y = ty * 128; y < std::min(image.GetHeight(), ty * 128 + 128); ++y) {
        for (int x = tx * 128; x < std::min(image.GetWidth(), tx * 128 + 128); ++x) {
          if (!fn(x, y, image.GetPixel(x, y))) return false;
        }
      }
    }
  }
  return true;
}

// Works in two passes: the first decides whether and to what depth the layer can go, and the
// second fills the image, because the depth is known only once the last pixel has been seen.
void RefReduce(const CMangaLayer& layer, TReduced& out) {
  out.color = layer.prop.color;
  if (layer.kind == kLayerKind8) {
    out.reduced = RefForEachTilePixel(layer.pixels8, [](int, int, std::uint8_t v) { return v == 0 || v == 255; });
    if (!out.reduced) return;
    out.kind = kLayerKind1;
    ASSERT_TRUE(out.bits.Resize(layer.pixels8.GetWidth(), layer.pixels8.GetHeight()));
    RefForEachTilePixel(layer.pixels8, [&](int x, int y, std::uint8_t v) {
      if (v == 255) out.bits.SetPixel(x, y, true);
      // Keeps the walk going; the result of this second pass is not used.
      return true;
    });
    return;
  }
  bool oneBit = true, eightBit = true, seen = false;
  std::uint32_t rgb = 0;
  out.reduced = RefForEachTilePixel(layer.pixels32, [&](int, int, std::uint32_t v) {
    const std::uint32_t alpha = v >> 24;
    // A transparent pixel neither sets the colour nor rules out a depth, whatever its colour
    // bytes.
    if (alpha == 0) return true;
    if (alpha < 255) oneBit = false;
    // Both smaller depths have a single colour for the whole layer, so a second one rules out
    // both. Soft alpha rules out only 1 bit: 0xFF112233 followed by 0x80112233 still fits 8 bit.
    if (seen && (v & 0x00FFFFFFu) != rgb) oneBit = eightBit = false;
    rgb = v & 0x00FFFFFFu;
    seen = true;
    return oneBit || eightBit;
  });
  if (!out.reduced) return;
  // The smaller depth wins when both fit. A layer without visible pixels keeps both flags and so
  // goes to 1 bit.
  out.kind = oneBit ? kLayerKind1 : kLayerKind8;
  ASSERT_TRUE(out.bits.Resize(layer.pixels32.GetWidth(), layer.pixels32.GetHeight()));
  ASSERT_TRUE(out.values.Resize(layer.pixels32.GetWidth(), layer.pixels32.GetHeight()));
  RefForEachTilePixel(layer.pixels32, [&](int x, int y, std::uint32_t v) {
    const std::uint32_t alpha = v >> 24;
    if (oneBit) {
      if (alpha == 255) out.bits.SetPixel(x, y, true);
    } else if (alpha != 0) {
      // The alpha becomes the 8-bit value, while the shared colour moves to the layer.
      out.values.SetPixel(x, y, static_cast<std::uint8_t>(alpha));
    }
    return true;
  });
  // The colour is made opaque because the softness now lies in the values. Without a visible pixel
  // rgb was never read, so the layer's colour stays.
  if (seen) out.color = 0xFF000000u | rgb;
}

TEST_F(ConversionReference, ReduceDepthMatchesThePerPixelScan) {
  std::mt19937 rng(91);
  struct Row {
    const char* what;
    std::int8_t kind;
    int style;  // 0: random ink, 1: only 0 and 255 / one colour opaque, 2: one colour, soft alpha
  };
  const Row rows[] = {
      {"8 bit of random values: refused", kLayerKind8, 0},
      {"8 bit of 0 and 255: to 1 bit", kLayerKind8, 1},
      {"32 bit of random colours: refused", kLayerKind32, 0},
      {"32 bit of one opaque colour: to 1 bit", kLayerKind32, 1},
      {"32 bit of one colour in soft alpha: to 8 bit", kLayerKind32, 2},
  };
  ASSERT_GT(std::size(rows), 0u);
  for (const Row& row : rows) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(::testing::Message() << row.what << ", round " << round);
      CMangaLayer& layer = Layer(row.kind, rng);
      const std::uint32_t colour = rng() & 0xFFFFFFu;
      // Changes the pixels of existing tiles only, so the random pattern of absent tiles is kept.
      auto restyle = [&](auto& image, auto remap) {
        for (int ty = 0; ty < image.GetTilesDown(); ++ty)
          for (int tx = 0; tx < image.GetTilesAcross(); ++tx)
            if (auto* tile = image.GetTile(tx, ty))
              for (auto& p : tile->Pixels()) p = remap(p);
      };
      if (row.kind == kLayerKind8 && row.style == 1) {
        // Brings every value to one of the two ends; a single value between them would make the
        // reduction refuse.
        restyle(layer.pixels8, [](std::uint8_t v) { return static_cast<std::uint8_t>(v >= 128 ? 255 : 0); });
      } else if (row.kind == kLayerKind32 && row.style != 0) {
        // Transparent pixels keep stray colour bytes: they must not count.
        restyle(layer.pixels32, [&](std::uint32_t v) {
          const std::uint32_t a = v >> 24;
          if (a == 0) return v;
          // Gives every visible pixel the same colour. Style 1 also makes it opaque, while style 2
          // keeps its alpha.
          return ((row.style == 1 ? 0xFFu : a) << 24) | colour;
        });
      }
      TReduced want;
      // Has to run first, since ReduceDepth changes the layer in place.
      RefReduce(layer, want);
      ASSERT_EQ(layer.ReduceDepth(), want.reduced);
      // A refused reduction must leave the layer's kind as it was.
      EXPECT_EQ(layer.kind, want.reduced ? want.kind : row.kind);
      if (!want.reduced) continue;
      EXPECT_EQ(layer.prop.color, want.color);
      // After a reduction no 32-bit tile may remain, whichever depth the layer came from.
      EXPECT_FALSE(layer.pixels32.HasAnyTile());
      if (want.kind == kLayerKind1) ExpectSameTiles(layer.pixels1, want.bits);
      else ExpectSameTiles(layer.pixels8, want.values);
    }
  }
}

}  // namespace
}  // namespace tesk
