// Texture fills of tiled layers: where each target pixel samples the
// texture, the mask, what every texture depth does to every target depth,
// the hue shift and its slow case, and positions far from the origin.
#include "fill/TextureFill.h"

#include "core/CpuFeatures.h"
#include "fill/CFillerInfo.h"
#include "image/CDither.h"
#include "image/CImageTile.h"
#include "tests/fill/FillFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tesk::texturefilltest {
namespace {

using filltest::kBlack;
using filltest::kRed;
using filltest::kWhite;
// Opaque green, the colour red must turn into after a hue shift of 120 degrees in the hue tests
// below.
constexpr std::uint32_t kGreen = 0xFF00FF00u;

// Texel (x, y) of a 4 x 4 texture holds 1 + x + 4 y, so a target value names it.
constexpr std::uint8_t TexelId(int x, int y) { return static_cast<std::uint8_t>(1 + x + 4 * y); }

// With w = 4 the values equal TexelId. Ids start at 1, so a 0 read back from a target means that
// no texel landed there. An id must fit a byte: the 4 x 4 texture ends at 16 and the 3 x 1 one at
// 3. The ASSERT in a void helper ends this helper, not the test that called it.
void MakeIdTexture8(CImageTile8& t, int w, int h) {
  ASSERT_TRUE(t.Resize(w, h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) t.SetPixel(x, y, static_cast<std::uint8_t>(1 + x + w * y));
  }
}

// An opaque colour texture whose texel (x, y) has red x and green y.
std::uint32_t PositionColour(int x, int y) {
  // x and y must stay below 256, or the red value would run into the alpha byte and the green
  // value into the red one. The fixed blue 0x40 keeps texel (0, 0) apart from plain black.
  return kBlack | static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8 | 0x40u;
}
// Position colours are opaque, so a fill at full opacity replaces what the target held, and the
// value read back names the texel directly.
void MakePositionTexture32(CImageTile32& t, int w, int h) {
  ASSERT_TRUE(t.Resize(w, h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) t.SetPixel(x, y, PositionColour(x, y));
  }
}

// FillTexture8 of the 4 x 4 id texture into an 8-bit target: an id at full
// mask and opacity lands as that value, so the target tells which texel
// each pixel took.
std::uint8_t IdAt(const TTextureFillParam& p, int x, int y, float nominal = 4.0f) {
  // Every call builds its own texture and target, so one row's fill can't leave an id behind for
  // the next. The nominal size is the size the 4 x 4 texture stands for; with the default 4 one
  // texel covers one pixel at zoom 1.
  CImageTile8 texture;
  MakeIdTexture8(texture, 4, 4);
  CImageTile8 target;
  EXPECT_TRUE(target.Resize(64, 64));
  // The fill gets a copy because it takes the parameters by a reference it may write through:
  // FillTexture1 is seen below to clear filtered in its caller's struct.
  TTextureFillParam param = p;
  FillTexture8(nullptr, &target, nullptr, NRECT(0, 0, 64, 64), nullptr, &texture, nominal, nominal, param, nullptr);
  return target.GetPixel(x, y);
}

TEST(TextureFillMapping, TargetPixelsTakeTheirTexels) {
  const double kQuarter = std::numbers::pi / 2;
  // x, y is the target pixel looked at and tx, ty the texel it must show after wrapping. In the
  // first row pixel (5, 6) wraps to texel (5 % 4, 6 % 4) = (1, 2), which has id 1 + 1 + 8 = 10. In
  // the quarter turn row pixel (1, 2) reads (2, -1), and the row -1 wraps to 3.
  const struct {
    const char* what;
    double zoom, angle, offsetScale;
    int offsetX, offsetY, x, y, tx, ty;
  } rows[] = {
      {"zoom 1", 1.0, 0.0, 1.0, 0, 0, 5, 6, 1, 2},
      {"a texel left of the origin wraps to the last column", 1.0, 0.0, 1.0, -1, 0, 0, 0, 3, 0},
      {"zoom 2: texels cover 2 x 2", 2.0, 0.0, 1.0, 0, 0, 3, 5, 1, 2},
      {"zoom 2, the other pixel of the pair", 2.0, 0.0, 1.0, 0, 0, 2, 4, 1, 2},
      {"zoom 0.5: every second texel", 0.5, 0.0, 1.0, 0, 0, 1, 1, 2, 2},
      {"offset 3 scaled by 2 is 6 texels", 1.0, 0.0, 2.0, 3, 0, 0, 0, 2, 0},
      {"a quarter turn reads (y, -x)", 1.0, kQuarter, 1.0, 0, 0, 1, 2, 2, 3},
      {"a quarter turn, along a row goes up a column", 1.0, kQuarter, 1.0, 0, 0, 2, 2, 2, 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    TTextureFillParam p;
    p.zoom = r.zoom;
    p.angle = r.angle;
    p.offsetScale = r.offsetScale;
    p.offsetX = r.offsetX;
    p.offsetY = r.offsetY;
    EXPECT_EQ(IdAt(p, r.x, r.y), TexelId(r.tx, r.ty));
  }
}

// A full turn is not 0, so it leaves the axis-aligned path, yet its sine is only about 2.4e-16 and
// vanishes in 16.16 steps. Both paths must therefore give the same texels.
TEST(TextureFillMapping, ColourTexelsLandUnchangedOnBothPaths) {
  CImageTile32 texture;
  MakePositionTexture32(texture, 5, 3);
  for (const double angle : {0.0, 2 * std::numbers::pi}) {  // the second takes the general path
    SCOPED_TRACE(angle);
    CImageTile32 target;
    // 300 x 140 spans three tile columns and two tile rows. The pixels checked include (129, 130),
    // just past the tile edge at 128 in both directions, which must show texel (129 % 5, 130 % 3)
    // = (4, 1).
    ASSERT_TRUE(target.Resize(300, 140));
    TTextureFillParam p;
    p.angle = angle;
    FillTexture32(&target, nullptr, nullptr, NRECT(0, 0, 300, 140), nullptr, &texture, 5.0f, 3.0f, p, nullptr);
    for (const auto& [x, y] : {std::pair{0, 0}, {7, 4}, {129, 130}, {299, 139}}) {
      EXPECT_EQ(target.GetPixel(x, y), PositionColour(x % 5, y % 3));
    }
  }
}

// A reduced level of a texture stands for the full texture: the general
// path scales its steps by the level's ratio as the axis-aligned one does.
TEST(TextureFillMapping, GeneralPathHonoursTheLevelRatio) {
  // With a nominal size of 8 and 4 real texels each step is half a texel. Pixel (5, 6) thus reads
  // texel (2, 3), id 1 + 2 + 12 = 15, where a path that ignored the ratio would read texel (1, 2),
  // id 10.
  TTextureFillParam axis;
  TTextureFillParam general;
  general.angle = 2 * std::numbers::pi;  // not 0, so the general path, but no visible turn
  for (const auto& [x, y] : {std::pair{0, 0}, {3, 1}, {5, 6}, {13, 2}}) {
    SCOPED_TRACE(::testing::Message() << x << ", " << y);
    // The 4 x 4 texture is a level standing for 8 x 8: a texel covers 2 x 2.
    EXPECT_EQ(IdAt(axis, x, y, 8.0f), TexelId((x / 2) % 4, (y / 2) % 4));
    EXPECT_EQ(IdAt(general, x, y, 8.0f), IdAt(axis, x, y, 8.0f));
  }
}

TEST(TextureFillMapping, RotatedBilinearFillSamplesAtItsPositions) {
  CImageTile32 texture;
  MakePositionTexture32(texture, 7, 5);
  // Next to opaque texels this one makes samples of partial alpha, so the comparison also covers
  // how alpha weighs the colours. The target starts empty, and a sample blended onto transparency
  // at full opacity must arrive unchanged.
  texture.SetPixel(2, 3, 0x40FF00FFu);  // one translucent texel
  CImageTile32 target;
  ASSERT_TRUE(target.Resize(40, 30));
  TTextureFillParam p;
  p.zoom = 0.37;
  p.angle = 30.0 * std::numbers::pi / 180.0;
  p.filtered = true;
  p.offsetX = 2;
  // The rectangle is given as position and size, so it ends at x = 40 and y = 30, the target's own
  // edges. Its corner lies away from (0, 0) so that a start position taken from the wrong origin
  // would show.
  const NRECT rect(3, 2, 37, 28);
  FillTexture32(&target, nullptr, nullptr, rect, nullptr, &texture, 7.0f, 5.0f, p, nullptr);
  // The inverse turn divided by the zoom: r1 is the move in the texture for one pixel to the
  // right, r2 for one pixel down. At 30 degrees and zoom 0.37 a pixel to the right moves about
  // 2.34 texels across and 1.35 up.
  const double r1x = std::cos(p.angle) / p.zoom, r1y = -std::sin(p.angle) / p.zoom;
  const double r2x = std::sin(p.angle) / p.zoom, r2y = std::cos(p.angle) / p.zoom;
  // The steps are cut to whole 1/65536 texels before they are multiplied, as the expected
  // positions must match to the last bit. 65536 * 2.3406 gives du = 153394; working each position
  // out in doubles would drift from this along a row and change the bilinear weights.
  const auto du = static_cast<std::int64_t>(65536 * r1x), dv = static_cast<std::int64_t>(65536 * r1y);
  const auto rowDu = static_cast<std::int64_t>(65536 * r2x), rowDv = static_cast<std::int64_t>(65536 * r2y);
  // The start is that of the rectangle's corner, and the loops count pixels from there, so the
  // truncated steps add up from the same place. The 2 * 65536 is offsetX in 16.16.
  const auto u0 = static_cast<std::int64_t>((rect.x * r1x + rect.y * r2x) * 65536 + 2 * 65536);
  const auto v0 = static_cast<std::int64_t>((rect.x * r1y + rect.y * r2y) * 65536);
  for (int y = rect.y; y < 30; y += 3) {
    for (int x = rect.x; x < 40; x += 2) {
      const std::int64_t u = u0 + (y - rect.y) * rowDu + (x - rect.x) * du;
      const std::int64_t v = v0 + (y - rect.y) * rowDv + (x - rect.x) * dv;
      ASSERT_EQ(target.GetPixel(x, y), SampleTileBilinearWrap32(texture, u, v)) << x << ", " << y;
    }
  }
  EXPECT_EQ(target.GetPixel(2, 2), 0u);  // left of the rectangle
}

TEST(TextureFillSample, TiledSamplersWeightAndWrapAsTheFillListSampler) {
  // 130 columns are two more than a tile holds, so neighbouring samples can lie in two tiles, and
  // the wrap happens inside the narrow second one.
  CImage32 plain(130, 3);
  CImageTile32 tiled32;
  CImageTile8 tiled8;
  CImageTile1 tiled1;
  ASSERT_TRUE(tiled32.Resize(130, 3) && tiled8.Resize(130, 3) && tiled1.Resize(130, 3));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 130; ++x) {
      // The hash of x is shifted down by 8, which leaves the top byte free for the alpha. Pixels
      // where 7x + 13y divides by 5 are fully transparent, so many samples mix texels with and
      // without coverage.
      const std::uint32_t c = (x * 7 + y * 13) % 5 == 0 ? 0u : (0x30u + x + y * 40u) << 24 | (x * 2654435761u >> 8);
      plain.SetPixel(x, y, c);
      tiled32.SetPixel(x, y, c);
      tiled8.SetPixel(x, y, static_cast<std::uint8_t>(c >> 24));
      tiled1.SetPixel(x, y, (c >> 24) >= 0x80u);
    }
  }
  // Positions are 16.16 texels. 127 * 65536 + 40000 lies between columns 127 and 128, across the
  // tile edge; 129 * 65536 + 65535 mixes the last column with the first, and its row the last with
  // the first. Negative values must wrap from the far side, and the last pair does not fit 32
  // bits.
  const std::int64_t positions[][2] = {{0, 0},          {-32768, 0},      {127 * 65536 + 40000, 70000},
                                       {-1, -1},        {129 * 65536 + 65535, 2 * 65536 + 30000},
                                       {std::int64_t{1} << 45, -(std::int64_t{3} << 44)}};
  for (const auto& q : positions) {
    SCOPED_TRACE(::testing::Message() << q[0] << ", " << q[1]);
    // Starts at 1, so a reference sampler that wrote nothing would not pass for a transparent
    // result.
    std::uint32_t expected = 1;
    SampleBilinearWrap32(plain, q[0], q[1], expected);
    EXPECT_EQ(SampleTileBilinearWrap32(tiled32, q[0], q[1]), expected);
  }
  // x = -0.5 mixes the last column (127) and the first (128).
  CImageTile8 row8;
  CImageTile1 row1;
  ASSERT_TRUE(row8.Resize(4, 1) && row1.Resize(4, 1));
  // The texture is one row high, so the row below wraps to the same row and just the horizontal
  // weights matter.
  row8.SetPixel(3, 0, 200);
  row8.SetPixel(0, 0, 100);
  row1.SetPixel(3, 0, true);
  // Half a texel gives weights 127 and 128, which sum to 255: (25400 + 12800) / 255 is cut to 149.
  // For the 1-bit row a set bit counts as 255, so the same place gives 255 * 127 / 255 = 127, and
  // the whole position 3 gives the full 255.
  EXPECT_EQ(SampleTileBilinearWrap8(row8, -32768, 0), (200 * 127 + 100 * 128) / 255);
  EXPECT_EQ(SampleTileBilinearWrap1(row1, -32768, 0), 127);
  EXPECT_EQ(SampleTileBilinearWrap1(row1, 3 * 65536, 0), 255);
  // An image that was never resized has no width to wrap at, so the sampler has to return 0 before
  // it divides by the size.
  CImageTile32 empty;
  EXPECT_EQ(SampleTileBilinearWrap32(empty, 0, 0), 0u);
}

TEST(TextureFillMask, MaskValuesLimitTheFill) {
  CImageTile32 texture;
  ASSERT_TRUE(texture.Resize(1, 1));
  texture.SetPixel(0, 0, kRed);
  CImageTile8 mask;
  ASSERT_TRUE(mask.Resize(8, 8));
  // Just these two mask pixels are open. With offset 1 they open target pixels 0 and 1 of the
  // first row; with offset -1 they move to target pixels 2 and 3.
  mask.SetPixel(1, 0, 255);
  mask.SetPixel(2, 0, 128);
  CImageTile32 target;
  ASSERT_TRUE(target.Resize(8, 2));
  TTextureFillParam p;
  p.maskOffsetX = 1;  // target pixel x reads mask pixel x + 1
  // The rectangle sticks out of the target by one pixel on the left. The mask must still be read
  // by layer position: if it were counted from the rectangle's edge or from the clipped edge by
  // mistake, pixel 0 would not find the 255.
  FillTexture32(&target, nullptr, nullptr, NRECT(-1, 0, 9, 2), &mask, &texture, 1.0f, 1.0f, p, nullptr);
  EXPECT_EQ(target.GetPixel(0, 0), kRed);
  EXPECT_EQ(target.GetPixel(1, 0), 0x80FF0000u);  // source-over at 128 onto transparency
  EXPECT_EQ(target.GetPixel(2, 0), 0u);           // mask 0
  EXPECT_EQ(target.GetPixel(0, 1), 0u);
  // Mask positions left of the mask read 0.
  p.maskOffsetX = -1;
  CImageTile32 other;
  ASSERT_TRUE(other.Resize(8, 1));
  FillTexture32(&other, nullptr, nullptr, NRECT(0, 0, 8, 1), &mask, &texture, 1.0f, 1.0f, p, nullptr);
  EXPECT_EQ(other.GetPixel(0, 0), 0u);
  EXPECT_EQ(other.GetPixel(2, 0), kRed);
}

// The unmasked fill lays texture rows straight onto tile rows (merging the
// runs where texture and target tiles line up), a masked one goes pixel by
// pixel through BlendPixel: both blend the same. Cases: a texture narrower
// than a tile, one of several tiles whose width is not a multiple of 128, and
// one whose tiles line up with the layer's; offsets that wrap; rectangles
// off the tile grid; targets of any alpha, and absent tiles.
TEST(TextureFillMask, FullCoverageSpansBlendLikeSinglePixels) {
  enum TLayer { kMixed, kAbsent, kOpaque };  // a quarter of the pixels any colour, one tile, all white
  // Nominal width is the texture's own in each case; the nominal height differs in the last row
  // alone. There 256 texel rows stand for 512, so every texel row serves two target rows.
  const struct {
    const char* what;
    int textureW, textureH, offsetX, offsetY, opacity;
    NRECT rect;
    TLayer layer;
    float nominalH = 0.0f;  // the height the texture stands for; 0: its own
  } cases[] = {
      {"narrow texture, wrapping inside a span", 37, 11, 3, 0, 255, NRECT(0, 0, 256, 20), kMixed},
      {"the same at opacity 200", 37, 11, 3, 0, 200, NRECT(0, 0, 256, 20), kMixed},
      {"texture of three tile columns, 300 wide", 300, 130, -5, 7, 255, NRECT(3, 1, 380, 200), kMixed},
      {"texture tiles on the layer's tiles: whole tiles at once", 256, 256, 0, 0, 255, NRECT(0, 0, 384, 260), kMixed},
      {"texture tiles a tile off, opacity 77", 256, 256, 128, -128, 77, NRECT(0, 0, 384, 260), kMixed},
      {"absent layer tiles", 256, 256, 0, 0, 255, NRECT(0, 0, 384, 260), kAbsent},
      {"whole tiles over an opaque layer", 256, 256, 0, 0, 255, NRECT(0, 0, 384, 260), kOpaque},
      {"the same at opacity 128", 256, 256, 0, 0, 128, NRECT(0, 0, 384, 260), kOpaque},
      {"whole tiles, the first band starting inside a tile", 256, 256, 0, 0, 255, NRECT(0, 5, 384, 250), kOpaque},
      {"texture rows crossing a texture tile inside a band", 256, 256, 0, 64, 255, NRECT(0, 0, 384, 260), kOpaque},
      {"texture rows wrapping inside a band", 256, 200, 0, 0, 255, NRECT(0, 0, 384, 260), kOpaque},
      {"texture columns a tile off the layer's", 256, 256, 3, 0, 255, NRECT(0, 0, 384, 260), kOpaque},
      {"a 300-wide texture's last tile column: spans wrap at its edge", 300, 130, 0, 0, 255, NRECT(0, 0, 400, 200),
       kOpaque},
      {"a texture passed at half its nominal height: each row twice", 256, 256, 0, 0, 255, NRECT(0, 0, 384, 260),
       kOpaque, 512.0f},
  };
  std::uint32_t seed = 12345;
  // A small generator with unsigned wraparound and a fixed seed, so texture, layer and any failure
  // are the same on each run. The seed runs on from case to case, so the order of the cases
  // decides their pixels.
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CImageTile32 texture;
    ASSERT_TRUE(texture.Resize(c.textureW, c.textureH));
    for (int y = 0; y < c.textureH; ++y) {
      for (int x = 0; x < c.textureW; ++x) {
        // Empty rows, empty, opaque and mixed runs, empty texels with colour.
        const unsigned kind = (y % 5 == 0) ? 0 : (x / 6 + y) % 4;
        // Kinds change every 6 texels and shift by one run per row. In row 1 texels 0 to 5 are
        // opaque, 6 to 17 have any alpha and 18 to 23 have alpha 0.
        const std::uint32_t colour = next() & 0x00FFFFFFu;
        const std::uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : next() >> 24;
        // Every fifth row is all zero bits, while the clear runs in other rows keep their colour
        // bytes. Both must leave the layer as it was, so colour under alpha 0 can't leak in.
        texture.SetPixel(x, y, (kind == 0 && y % 5 == 0) ? 0u : colour | alpha << 24);
      }
    }
    const int w = 400, h = 270;
    // Both fills begin from a copy of this layer, and it stays unpainted to serve as the expected
    // value wherever nothing may change.
    CImageTile32 start;
    ASSERT_TRUE(start.Resize(w, h));
    if (c.layer != kAbsent) {
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) start.SetPixel(x, y, (next() & 3) != 0 || c.layer == kOpaque ? kWhite : next());
      }
    } else {
      start.SetPixel(130, 5, kRed);  // one tile present of the 4 x 3
    }
    CImageTile8 mask;
    // Columns 5, 133, 261 and 389 are closed and the others fully open. The open ones must match
    // the unmasked fill, the closed ones must keep the start layer.
    ASSERT_TRUE(mask.Resize(w, h));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) mask.SetPixel(x, y, x % 128 == 5 ? 0 : 255);
    }
    TTextureFillParam p;
    p.opacity = c.opacity;
    p.offsetX = c.offsetX;
    p.offsetY = c.offsetY;
    const auto tw = static_cast<float>(c.textureW);
    const float th = c.nominalH > 0.0f ? c.nominalH : static_cast<float>(c.textureH);
    // The row kernel's plain loop (level 0) and its SSE2 one (level 3).
    for (const std::uint32_t level : {0u, 3u}) {
      SCOPED_TRACE(::testing::Message() << "level " << level);
      // ForceCpuLevel hands back the level it replaced. That level is put back before the pixel
      // loops, because a failing ASSERT there leaves the test at once and later tests would run at
      // the forced level.
      const std::uint32_t old = ForceCpuLevel(level);
      CImageTile32 byKernel, byPixel;
      ASSERT_TRUE(byKernel.Assign(start) && byPixel.Assign(start));
      // The two calls differ in the mask alone, which is what sends them down the span path and
      // the single pixel path.
      FillTexture32(&byKernel, nullptr, nullptr, c.rect, nullptr, &texture, tw, th, p, nullptr);
      FillTexture32(&byPixel, nullptr, nullptr, c.rect, &mask, &texture, tw, th, p, nullptr);
      ForceCpuLevel(old);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const std::uint32_t expected = x % 128 == 5 ? start.GetPixel(x, y) : byKernel.GetPixel(x, y);
          ASSERT_EQ(byPixel.GetPixel(x, y), expected) << x << ", " << y;
          // Pixels outside the rectangle are checked against the start layer as well, since both
          // fills writing too far in the same way would otherwise agree.
          if (!c.rect.Contains(x, y)) {
            ASSERT_EQ(byKernel.GetPixel(x, y), start.GetPixel(x, y)) << x << ", " << y;
          }
        }
      }
    }
  }
}

// Whole texture rows of transparent texels (with colour bytes and without)
// and of opaque ones over a layer with transparent pixels (colour bytes set)
// in some rows and none in others: the unmasked fill, which leaves or copies
// such rows without blending, gives the masked fill's pixels.
TEST(TextureFillMask, ClearAndOpaqueTexelRowsBlendLikeSinglePixels) {
  std::uint32_t seed = 777;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  CImageTile32 texture;
  ASSERT_TRUE(texture.Resize(256, 256));
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const std::uint32_t colour = (next() >> 8) & 0x00FFFFFFu;
      // Rows go in fours: clear with colour bytes, opaque, all zero, then any alpha. Each row is
      // of one kind over its full width, so a row can be left or copied as a whole, while the
      // fourth kind still needs blending.
      const std::uint32_t texel = y % 4 == 0 ? colour : y % 4 == 1 ? 0xFF000000u | colour : y % 4 == 2 ? 0u
                                                                                           : (next() & 0xFF000000u) | colour;
      texture.SetPixel(x, y, texel);
    }
  }
  const int w = 400, h = 270;
  CImageTile32 start;
  ASSERT_TRUE(start.Resize(w, h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = next();
      // Rows of a tile's height with no transparent pixel, others with many.
      const bool clearPixel = (y / 16) % 2 == 0 && v % 3 == 0;
      // Bands of 16 rows alternate: in rows 0 to 15 about a third of the pixels have alpha 0 with
      // colour bytes, in rows 16 to 31 none has. The OR with 0x01000000 is what guarantees this,
      // as it lifts a random alpha of 0 to 1.
      start.SetPixel(x, y, clearPixel ? (v >> 4) & 0x00FFFFFFu : v % 3 == 1 ? kWhite : v | 0x01000000u);
    }
  }
  // A mask of 255 limits nothing; it is there to send the second fill through the masked path.
  CImageTile8 mask;
  ASSERT_TRUE(mask.Resize(w, h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) mask.SetPixel(x, y, 255);
  }
  for (const int opacity : {255, 200}) {
    for (const std::uint32_t level : {0u, 3u}) {
      SCOPED_TRACE(::testing::Message() << "opacity " << opacity << " level " << level);
      const std::uint32_t old = ForceCpuLevel(level);
      CImageTile32 byKernel, byPixel;
      ASSERT_TRUE(byKernel.Assign(start) && byPixel.Assign(start));
      TTextureFillParam p;
      p.opacity = opacity;
      FillTexture32(&byKernel, nullptr, nullptr, NRECT(0, 0, w, h), nullptr, &texture, 256.0f, 256.0f, p, nullptr);
      FillTexture32(&byPixel, nullptr, nullptr, NRECT(0, 0, w, h), &mask, &texture, 256.0f, 256.0f, p, nullptr);
      ForceCpuLevel(old);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) ASSERT_EQ(byKernel.GetPixel(x, y), byPixel.GetPixel(x, y)) << x << ", " << y;
      }
    }
  }
}

// A texture that is the layer itself: the fill without a mask reads the
// texels as the masked one does (span by span, gathered before blending),
// not the pixels it has just blended.
TEST(TextureFillMask, TheLayerAsItsOwnTextureReadsAsTheMaskedFill) {
  // The seed is set anew on each call, so both layers start with the same bits. They have to be
  // two objects because each fill overwrites the texture it reads from.
  const auto make = [](CImageTile32& layer) {
    ASSERT_TRUE(layer.Resize(256, 130));
    std::uint32_t seed = 99;
    for (int y = 0; y < 130; ++y) {
      for (int x = 0; x < 256; ++x) layer.SetPixel(x, y, seed = seed * 1103515245u + 12345u);
    }
  };
  CImageTile32 unmasked, masked;
  make(unmasked);
  make(masked);
  CImageTile8 full;
  ASSERT_TRUE(full.Resize(256, 130));
  for (int y = 0; y < 130; ++y) {
    for (int x = 0; x < 256; ++x) full.SetPixel(x, y, 255);
  }
  TTextureFillParam p;
  p.offsetX = -1;  // each pixel takes its left neighbour, blended just before it
  // Target and texture are the same image here. Pixel 1 must take the value pixel 0 had before the
  // blend; reading it afterwards would carry blended colours to the right. Column 0 wraps round to
  // column 255.
  FillTexture32(&unmasked, nullptr, nullptr, NRECT(0, 0, 256, 130), nullptr, &unmasked, 256.0f, 130.0f, p, nullptr);
  FillTexture32(&masked, nullptr, nullptr, NRECT(0, 0, 256, 130), &full, &masked, 256.0f, 130.0f, p, nullptr);
  for (int y = 0; y < 130; ++y) {
    for (int x = 0; x < 256; ++x) ASSERT_EQ(unmasked.GetPixel(x, y), masked.GetPixel(x, y)) << x << ", " << y;
  }
}

// --- Depths ---

enum Depth { k32, k8, k1 };

// One row of the depth table. The texel and the before value are read by depth: the whole word for
// 32 bits, the low byte for 8, and zero or not for 1. The after value of a 1-bit target is 0 or 1.
struct TDepthCase {
  const char* what;
  Depth texture, target;
  std::uint32_t texel;    // colour, ink amount or bit
  std::uint32_t before;   // the target pixel before the fill
  std::uint8_t mask;      // 255: no mask
  int opacity;
  bool binarise;
  bool filtered;
  std::uint32_t after;
};

// Fills images of all three depths, hands just the chosen texture and target to the fill and
// returns target pixel (1, 2). Texture, target and mask are each uniform, so any pixel would do,
// and bilinear samples equal the texel itself.
std::uint32_t RunDepthCase(const TDepthCase& c, CDither* dither) {
  CImageTile32 tex32, out32;
  CImageTile8 tex8, out8, mask;
  CImageTile1 tex1, out1;
  EXPECT_TRUE(tex32.Resize(2, 2) && tex8.Resize(2, 2) && tex1.Resize(2, 2));
  EXPECT_TRUE(out32.Resize(4, 4) && out8.Resize(4, 4) && out1.Resize(4, 4) && mask.Resize(4, 4));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      tex32.SetPixel(x, y, c.texel);
      tex8.SetPixel(x, y, static_cast<std::uint8_t>(c.texel));
      tex1.SetPixel(x, y, c.texel != 0);
    }
  }
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      out32.SetPixel(x, y, c.before);
      out8.SetPixel(x, y, static_cast<std::uint8_t>(c.before));
      out1.SetPixel(x, y, c.before != 0);
      mask.SetPixel(x, y, c.mask);
    }
  }
  TTextureFillParam p;
  p.opacity = c.opacity;
  p.binarise = c.binarise;
  p.filtered = c.filtered;
  // A filtered case also gets a full turn, so it takes the general path without moving any texel
  // visibly.
  p.angle = c.filtered ? 2 * std::numbers::pi : 0.0;
  // One target pointer is set and the other two are null; the pointer that is set tells the fill
  // which depth to write.
  CImageTile32* t32 = c.target == k32 ? &out32 : nullptr;
  CImageTile8* t8 = c.target == k8 ? &out8 : nullptr;
  CImageTile1* t1 = c.target == k1 ? &out1 : nullptr;
  // A mask value of 255 stands for a null mask, so those rows run unmasked instead of through a
  // mask that is fully open.
  CImageTile8* m = c.mask == 255 ? nullptr : &mask;
  const NRECT rect(0, 0, 4, 4);
  switch (c.texture) {
    case k32: FillTexture32(t32, t8, t1, rect, m, &tex32, 2.0f, 2.0f, p, dither); break;
    case k8: FillTexture8(t32, t8, t1, rect, m, &tex8, 2.0f, 2.0f, p, dither); break;
    case k1: FillTexture1(t32, t8, t1, rect, m, &tex1, 2.0f, 2.0f, p, dither); break;
  }
  switch (c.target) {
    case k32: return out32.GetPixel(1, 2);
    case k8: return out8.GetPixel(1, 2);
    case k1: return out1.GetPixel(1, 2) ? 1u : 0u;
  }
  return 0;
}

TEST(TextureFillDepths, EveryTextureDepthOnEveryTargetDepth) {
  // Columns follow TDepthCase. Colour textures write ink both ways, so white clears a dot, while
  // ink and bit textures can only add: no ink leaves a set dot alone. Amounts multiply on a scale
  // of 255: mask 128 and opacity 128 on full ink give 128 * 128 / 255 = 64. Binarising decides at
  // 128, so 127 drops out and 128 counts in full.
  const TDepthCase cases[] = {
      // colour textures
      {"32 on 32: an opaque texel is copied", k32, k32, kRed, kWhite, 255, 255, false, false, kRed},
      {"32 on 32: mask 128 blends at 128", k32, k32, kRed, 0, 128, 255, false, false, 0x80FF0000u},
      {"32 on 32: opacity 128 blends at 128", k32, k32, kRed, 0, 255, 128, false, false, 0x80FF0000u},
      {"32 on 32: opacity 0 changes nothing", k32, k32, kRed, 0x00123456u, 255, 0, false, false, 0x00123456u},
      {"32 on 32: a transparent texel changes nothing", k32, k32, 0x00FF0000u, kWhite, 255, 255, false, false,
       kWhite},
      {"32 on 32: bilinear", k32, k32, kRed, kWhite, 255, 255, false, true, kRed},
      {"32 on 8: white gives ink 0", k32, k8, kWhite, 100, 255, 255, false, false, 0},
      {"32 on 8: black gives ink 255", k32, k8, kBlack, 100, 255, 255, false, false, 255},
      {"32 on 8: alpha 0 gives coverage 0", k32, k8, 0x00000000u, 100, 255, 255, false, false, 100},
      {"32 on 8: alpha scales the coverage", k32, k8, 0x80000000u, 0, 255, 255, false, false, 128},
      {"32 on 8: binarised coverage 127 changes nothing", k32, k8, 0x7F000000u, 50, 255, 255, true, false, 50},
      {"32 on 8: binarised coverage 128 writes in full", k32, k8, 0x80000000u, 50, 255, 255, true, false, 255},
      {"32 on 8: binarised ink below 128 is 0", k32, k8, 0xFF808080u, 50, 255, 255, true, false, 0},
      {"32 on 1: coverage below 128 leaves the pixel", k32, k1, 0x7FFFFFFFu, 1, 255, 255, false, false, 1},
      {"32 on 1: a white texel clears", k32, k1, kWhite, 1, 255, 255, false, false, 0},
      {"32 on 1: a black texel sets", k32, k1, kBlack, 0, 255, 255, false, false, 1},
      // ink textures
      {"8 on 32: full ink is opaque black", k8, k32, 255, 0, 255, 255, false, false, kBlack},
      {"8 on 32: ink 128 covers 128", k8, k32, 128, 0, 255, 255, false, false, 0x80000000u},
      {"8 on 32: ink and mask multiply", k8, k32, 128, kWhite, 128, 255, false, false, 0xFFBEBEBEu},
      {"8 on 8: ink 128 onto 0", k8, k8, 128, 0, 255, 255, false, false, 128},
      {"8 on 8: mask, ink and opacity multiply", k8, k8, 255, 0, 128, 128, false, false, 64},
      {"8 on 8: binarised 127 changes nothing", k8, k8, 127, 40, 255, 255, true, false, 40},
      {"8 on 8: binarised 128 is full", k8, k8, 128, 40, 255, 255, true, false, 255},
      {"8 on 8: bilinear", k8, k8, 200, 0, 255, 255, false, true, 200},
      {"8 on 1: no ink never clears", k8, k1, 0, 1, 255, 255, false, false, 1},
      {"8 on 1: full ink sets", k8, k1, 255, 0, 255, 255, false, false, 1},
      // bit textures
      {"1 on 32: a set bit paints black", k1, k32, 1, kWhite, 255, 255, false, false, kBlack},
      {"1 on 32: a clear bit changes nothing", k1, k32, 0, kWhite, 255, 255, false, false, kWhite},
      {"1 on 32: bilinear coverage", k1, k32, 1, 0, 255, 128, false, true, 0x80000000u},
      {"1 on 8: opacity", k1, k8, 1, 0, 255, 128, false, false, 128},
      {"1 on 8: binarised opacity 127 changes nothing", k1, k8, 1, 9, 255, 127, true, false, 9},
      {"1 on 1: opacity does not enter", k1, k1, 1, 0, 255, 64, false, false, 1},
      {"1 on 1: mask below 128 changes nothing", k1, k1, 1, 0, 127, 255, false, false, 0},
      {"1 on 1: a clear bit never clears", k1, k1, 0, 1, 255, 255, false, false, 1},
  };
  // The 1-bit rows run twice, with this dither and with none, and must give the same dots. The
  // threshold style is chosen so that one expected value serves both runs.
  CDither threshold;
  threshold.SetDitherStyle(kDitherThreshold);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunDepthCase(c, &threshold), c.after);
    if (c.target == k1) {
      EXPECT_EQ(RunDepthCase(c, nullptr), c.after);  // without a dither: 128 or more
    }
  }
}

TEST(TextureFillDepths, TheDitherDecidesTheDotsOfA1BitTarget) {
  CDither dither;
  dither.SetDitherStyle(kDitherBayer4);
  CImageTile32 texture;
  ASSERT_TRUE(texture.Resize(1, 1));
  texture.SetPixel(0, 0, 0xFF808080u);  // ink 127
  CImageTile1 target;
  ASSERT_TRUE(target.Resize(8, 8));
  for (int y = 0; y < 8; ++y) {
    // Half the dots are set beforehand, so the fill has to clear dots as well as set them to match
    // the dither.
    for (int x = 0; x < 8; ++x) target.SetPixel(x, y, (x + y) % 2 == 0);
  }
  TTextureFillParam p;
  FillTexture32(nullptr, nullptr, &target, NRECT(0, 0, 8, 8), nullptr, &texture, 1.0f, 1.0f, p, &dither);
  int dots = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int ink = 127;  // 255 - luminance 128
      EXPECT_EQ(target.GetPixel(x, y), dither.IsDot(x, y, static_cast<std::uint8_t>(ink))) << x << ", " << y;
      dots += target.GetPixel(x, y) ? 1 : 0;
    }
  }
  // The grey must give some dots but not all. Otherwise the comparison with IsDot could pass with
  // a dither that gives one answer everywhere.
  EXPECT_GT(dots, 0);
  EXPECT_LT(dots, 64);
}

TEST(TextureFillDepths, FillTexture1ClearsFilteredForA1BitTarget) {
  CImageTile1 texture, target;
  ASSERT_TRUE(texture.Resize(2, 2) && target.Resize(4, 4));
  // Just texel (0, 0) is set, so pixel (2, 2) wraps onto it and is painted, while pixel (1, 0)
  // meets a clear texel.
  texture.SetPixel(0, 0, true);
  TTextureFillParam p;
  p.filtered = true;
  CImageTile8 target8;
  ASSERT_TRUE(target8.Resize(4, 4));
  // The 8-bit call comes first because p is shared: it must leave filtered on, so that the change
  // seen after the second call belongs to the 1-bit target.
  FillTexture1(nullptr, &target8, nullptr, NRECT(0, 0, 4, 4), nullptr, &texture, 2.0f, 2.0f, p, nullptr);
  EXPECT_TRUE(p.filtered);
  FillTexture1(nullptr, nullptr, &target, NRECT(0, 0, 4, 4), nullptr, &texture, 2.0f, 2.0f, p, nullptr);
  EXPECT_FALSE(p.filtered);
  EXPECT_TRUE(target.GetPixel(2, 2));
  EXPECT_FALSE(target.GetPixel(1, 0));
}

TEST(TextureFillDepths, KeepAlphaBlendsColourOnlyWhereTheLayerHasTiles) {
  CImageTile32 texture;
  ASSERT_TRUE(texture.Resize(2, 1));
  texture.SetPixel(0, 0, kRed);
  texture.SetPixel(1, 0, 0x00FF0000u);  // transparent: nothing to blend
  CImageTile32 target;
  // 300 pixels need three tile columns, but the two pixels set next lie in the first, so the
  // fill's rectangle also covers two columns without a tile.
  ASSERT_TRUE(target.Resize(300, 2));
  target.SetPixel(0, 0, 0x80FFFFFFu);
  target.SetPixel(1, 0, kWhite);
  TTextureFillParam p;
  p.keepAlpha = true;
  FillTexture32(&target, nullptr, nullptr, NRECT(0, 0, 300, 2), nullptr, &texture, 2.0f, 1.0f, p, nullptr);
  EXPECT_EQ(target.GetPixel(0, 0), 0x80FF0000u);  // colour changed, alpha kept
  EXPECT_EQ(target.GetPixel(1, 0), kWhite);
  // Pixel (2, 1) was all zero but lies in a tile that exists. Its colour becomes red while its
  // alpha stays 0, so nothing shows; a missing tile, in contrast, is not made for this.
  EXPECT_EQ(target.GetPixel(2, 1), 0x00FF0000u);
  EXPECT_EQ(target.GetTile(1, 0), nullptr);  // transparent layer area: no tile made
  EXPECT_EQ(target.CountTiles(), 1);
}

TEST(TextureFillDepths, EmptyTexturesAndRectanglesWriteNothing) {
  CImageTile8 texture8;  // no pixels
  CImageTile1 texture1;
  CImageTile8 target;
  ASSERT_TRUE(target.Resize(8, 8));
  target.SetPixel(3, 3, 7);
  TTextureFillParam p;
  // The nominal size is 0 along with the real one, so the fill must stop before it divides by
  // either.
  FillTexture8(nullptr, &target, nullptr, NRECT(0, 0, 8, 8), nullptr, &texture8, 0.0f, 0.0f, p, nullptr);
  FillTexture1(nullptr, &target, nullptr, NRECT(0, 0, 8, 8), nullptr, &texture1, 0.0f, 0.0f, p, nullptr);
  EXPECT_EQ(target.GetPixel(3, 3), 7);
  EXPECT_EQ(target.CountTiles(), 1);
  CImageTile8 ink;
  ASSERT_TRUE(ink.Resize(1, 1));
  ink.SetPixel(0, 0, 255);
  // No width, a negative height, a start on the right edge at 8, and one that ends at (0, 0)
  // without containing it. The ink is 255, so an edge taken one pixel too far would show in pixel
  // (0, 0), checked below.
  for (const NRECT& r : {NRECT(0, 0, 0, 8), NRECT(0, 0, 8, -1), NRECT(8, 0, 5, 5), NRECT(-9, -9, 9, 9)}) {
    FillTexture8(nullptr, &target, nullptr, r, nullptr, &ink, 1.0f, 1.0f, p, nullptr);
  }
  EXPECT_EQ(target.GetPixel(3, 3), 7);
  EXPECT_EQ(target.GetPixel(0, 0), 0);
}

// --- Hue shift ---

TEST(TextureFillHue, HueShiftTurnsColoursAndKeepsGreyAndAlpha) {
  for (const int side : {16, 256}) {  // converted once, converted per pixel
    SCOPED_TRACE(side);
    CImageTile32 texture;
    ASSERT_TRUE(texture.Resize(side, side));
    texture.SetPixel(0, 0, kRed);
    texture.SetPixel(1, 0, 0xFF808080u);
    texture.SetPixel(2, 0, 0x80FF0000u);
    CImageTile32 target;
    ASSERT_TRUE(target.Resize(4, 1));
    TTextureFillParam p;
    p.hueShift = 120.0;
    // 16 x 16 is 256 pixels and is converted once as a copy; 256 x 256 is 65536 and counts as
    // slow. Both ways must give the same colours: red turns to green, grey has no hue to turn, and
    // alpha 0x80 stays.
    EXPECT_EQ(IsSlowTextureFill(texture, p), side == 256);
    FillTexture32(&target, nullptr, nullptr, NRECT(0, 0, 4, 1), nullptr, &texture, side, side, p, nullptr);
    EXPECT_EQ(target.GetPixel(0, 0), kGreen);
    EXPECT_EQ(target.GetPixel(1, 0), 0xFF808080u);
    EXPECT_EQ(target.GetPixel(2, 0), 0x8000FF00u);
  }
}

// The limit is strict: 255 x 256 is 65280 pixels and gets a copy, 256 x 256 is exactly 65536 and
// does not. With a shift of 0 there is nothing to convert, so neither size is copied or slow.
TEST(TextureFillHue, ShiftedCopyOnlyBelow65536Pixels) {
  TTextureFillParam p;
  p.hueShift = 120.0;
  const struct {
    int w, h;
    double shift;
    bool copied, slow;
  } rows[] = {{255, 256, 120.0, true, false}, {256, 256, 120.0, false, true}, {255, 256, 0.0, false, false},
              {256, 256, 0.0, false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.w << " x " << r.h << " by " << r.shift);
    CImageTile32 texture;
    ASSERT_TRUE(texture.Resize(r.w, r.h));
    // The one texel that isn't zero lies in the second tile column, so a copy with a single tile
    // shows that the zero areas were passed over.
    texture.SetPixel(200, 100, 0x80FF0000u);
    p.hueShift = r.shift;
    CImageTile32 out;
    ASSERT_TRUE(out.Resize(3, 3));
    // Size 3 x 3 and value 5 mark the output, so a refused call that still resized or cleared it
    // would be noticed.
    out.SetPixel(0, 0, 5);
    EXPECT_EQ(MakeHueShiftedTexture(out, texture, p), r.copied);
    EXPECT_EQ(IsSlowTextureFill(texture, p), r.slow);
    if (r.copied) {
      EXPECT_EQ(out.GetWidth(), r.w);
      EXPECT_EQ(out.GetPixel(200, 100), 0x8000FF00u);
      EXPECT_EQ(out.CountTiles(), 1);  // zeros make no tiles
    } else {
      EXPECT_EQ(out.GetWidth(), 3);  // untouched
      EXPECT_EQ(out.GetPixel(0, 0), 5u);
    }
  }
}

TEST(TextureFillHue, WholeTurnsOfHueAreDropped) {
  // The shifts are 1920 and -960 degrees, both 120 once whole turns are taken out. The negative
  // one leaves a remainder of -240, which must count as the same hue.
  for (const double shift : {120.0 + 360.0 * 5, 120.0 - 360.0 * 3}) {
    SCOPED_TRACE(shift);
    CImageTile32 texture, out;
    ASSERT_TRUE(texture.Resize(1, 1));
    texture.SetPixel(0, 0, kRed);
    TTextureFillParam p;
    p.hueShift = shift;
    ASSERT_TRUE(MakeHueShiftedTexture(out, texture, p));
    EXPECT_EQ(out.GetPixel(0, 0), kGreen);
  }
}

// --- Far from the origin ---

// At zoom 0.25 a step is 4 texels; from x = 8192 on, 32-bit positions
// would wrap, and a texture whose width does not divide 65536 would show a
// seam there.
TEST(TextureFillFar, NoSeamAcrossAWholeWideRow) {
  // 65536 leaves a remainder of 1 when divided by 3, so a wrapped position lands one column off.
  // Pixel 8192 reads texel 32768, column 2 and id 3; as a 32-bit 16.16 value that position would
  // turn into -32768, column 1 and id 2.
  CImageTile8 texture;
  MakeIdTexture8(texture, 3, 1);
  for (const double angle : {0.0, 2 * std::numbers::pi}) {
    SCOPED_TRACE(angle);
    CImageTile8 target;
    ASSERT_TRUE(target.Resize(32760, 2));
    TTextureFillParam p;
    p.zoom = 0.25;
    p.angle = angle;
    FillTexture8(nullptr, &target, nullptr, NRECT(0, 0, 32760, 2), nullptr, &texture, 3.0f, 1.0f, p, nullptr);
    int wrong = 0;
    // Wrong pixels are counted and compared once, so a seam gives one failure with its extent
    // instead of thousands of messages.
    for (int x = 0; x < 32760; ++x) wrong += target.GetPixel(x, 1) != 1 + (4 * x) % 3 ? 1 : 0;
    EXPECT_EQ(wrong, 0);
  }
}

TEST(TextureFillFar, ExtremeParametersStayDefined) {
  CImageTile32 texture;
  MakePositionTexture32(texture, 5, 5);
  CImageTile32 target;
  ASSERT_TRUE(target.Resize(260, 3));
  // No pixel is checked for these rows; they pass when the calls return. Converting NaN or a
  // double out of range to an integer is undefined in C++, so such values have to be caught before
  // positions become fixed point.
  const struct {
    double zoom, angle, offsetScale;
    int offsetX;
    bool filtered;
  } rows[] = {
      {1e-300, 0.0, 1.0, 0, false},     {1e300, 0.3, 1.0, 0, true},
      {0.0, 0.0, 1.0, 0, false},        {-2.0, 1.0, 1.0, 0, false},
      {std::nan(""), std::nan(""), std::nan(""), 3, true},
      {1.0, 1e300, 1e300, INT32_MIN, true},
      {1.0, 0.0, 1.0, INT32_MAX, false},
  };
  for (const auto& r : rows) {
    TTextureFillParam p;
    p.zoom = r.zoom;
    p.angle = r.angle;
    p.offsetScale = r.offsetScale;
    p.offsetX = r.offsetX;
    // Both offsets take the same value, so the INT32_MIN and INT32_MAX rows strain the vertical
    // position too.
    p.offsetY = r.offsetX;
    p.filtered = r.filtered;
    // The rectangle reaches far past the target on the left and right and has to be clipped to 260
    // x 3 before any loop runs. The nominal width is NaN and the height negative, so neither can
    // be used as a ratio.
    FillTexture32(&target, nullptr, nullptr, NRECT(-1000000000, -5, INT32_MAX, 100), nullptr, &texture,
                  std::nanf(""), -1.0f, p, nullptr);
  }
  // A zoom that is not above 0 draws at zoom 1.
  TTextureFillParam p;
  p.zoom = 0.0;
  // A new target, because the rows above may have painted the other one. At zoom 1 pixel (6, 7)
  // wraps to texel (6 % 5, 7 % 5) = (1, 2).
  CImageTile32 fresh;
  ASSERT_TRUE(fresh.Resize(8, 8));
  FillTexture32(&fresh, nullptr, nullptr, NRECT(0, 0, 8, 8), nullptr, &texture, 5.0f, 5.0f, p, nullptr);
  EXPECT_EQ(fresh.GetPixel(6, 7), PositionColour(1, 2));
}

}  // namespace
}  // namespace tesk::texturefilltest
