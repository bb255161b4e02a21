// Transformed draws of tiled images: identity landing at every depth and in
// both sampling modes, mirroring, row-centre vertices, clipping and the
// degenerate polygons.
#include "geometry/TransformedBlit.h"

#include "geometry/TTextureQuad.h"
#include "image/CImageTile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace tesk {
namespace {

// Both sides are divisible by two, so a draw at an integer centre puts its corner on whole pixels;
// an odd side would shift the corner by half a pixel and the exact comparisons below could not
// hold.
constexpr int kW = 12, kH = 8;  // even source sides

TTransformPaint Paint(bool bilinear) {
  TTransformPaint p;
  p.interpolate = bilinear ? 1 : 0;
  return p;
}

// dst(x, y) is expected to equal src(map(x, y)) inside the landing rectangle
// and to stay 0 elsewhere.
template <class TTiled, class Map>
int Mismatches(const TTiled& dst, const TTiled& src, int left, int top, Map map) {
  int wrong = 0;
  for (int y = 0; y < dst.GetHeight(); ++y) {
    for (int x = 0; x < dst.GetWidth(); ++x) {
      // Half-open on the right and bottom: with left 11 and kW 12 the landing columns are 11 ..
      // 22.
      const bool in = x >= left && x < left + kW && y >= top && y < top + kH;
      int sx = 0, sy = 0;
      // Runs for pixels outside the landing rectangle too, where sx and sy may be negative or too
      // large; want then takes the zero value and never reads the source.
      map(x - left, y - top, sx, sy);
      // The value-initialised pixel type gives 0 or false, so one comparison serves all three
      // depths.
      const auto want = in ? src.GetPixel(sx, sy) : decltype(src.GetPixel(0, 0)){};
      wrong += dst.GetPixel(x, y) != want ? 1 : 0;
    }
  }
  return wrong;
}

// Fills one random source, then draws it into a fresh target for each sampling mode and compares
// every target pixel. The caller supplies the pixel generator and a draw callable taking target,
// centre, x scale, source and paint, which hides the different entry points. The exact match holds
// in bilinear mode too, because an unscaled, unrotated draw puts the samples on source pixel
// centres.
template <class TTiled, class Value, class Draw>
void CheckLanding(Value value, Draw draw, bool mirrorToo) {
  // The fixed seed makes a failure repeat with the same source.
  std::mt19937 g(77);
  TTiled src;
  ASSERT_TRUE(src.Resize(kW, kH));
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) src.SetPixel(x, y, value(g));
  }
  for (const bool bilinear : {false, true}) {
    SCOPED_TRACE(bilinear ? "bilinear" : "nearest");
    TTiled dst;
    ASSERT_TRUE(dst.Resize(40, 30));
    // Centre (17, 11) gives corner (11, 7), so the 12 x 8 image lies wholly inside the 40 x 30
    // target and clipping plays no part.
    EXPECT_TRUE(draw(dst, 17, 11, 1.0, src, Paint(bilinear)));
    EXPECT_EQ(Mismatches(dst, src, 17 - kW / 2, 11 - kH / 2, [](int x, int y, int& sx, int& sy) { sx = x, sy = y; }), 0)
        << "lands pixel for pixel at (cx - w/2, cy - h/2)";
    if (!mirrorToo) continue;
    // A new target, since pixels left from the upright draw would blend with the mirrored one.
    TTiled mirrored;
    ASSERT_TRUE(mirrored.Resize(40, 30));
    EXPECT_TRUE(draw(mirrored, 17, 11, -1.0, src, Paint(bilinear)));
    // Mirroring turns about the centre, so the landing rectangle stays the same: target column 11
    // shows source column 11 and target column 22 shows source column 0.
    EXPECT_EQ(Mismatches(mirrored, src, 17 - kW / 2, 11 - kH / 2,
                         [](int x, int y, int& sx, int& sy) { sx = kW - 1 - x, sy = y; }),
              0)
        << "sx = -1 mirrors";
  }
}

// DrawTileQuad1 through a quad of the same shape as the rotate-and-scale
// entry points build (the 1-bit pair lives with the edit commands).
bool Draw1(CImageTile1& dst, int cx, int cy, double sx, const CImageTile1& src, const TTransformPaint& paint) {
  TTextureQuad q;
  // A negative sx makes hw negative and swaps the left and right corners while their texture
  // coordinates stay. For cx 17 and sx -1 the vertex with texture x 0 sits at 23 and the one with
  // kW at 11.
  const double hw = kW * 0.5 * sx, hh = kH * 0.5;
  q.AddVertex(cx - hw, cy - hh, 0, 0);
  q.AddVertex(cx + hw, cy - hh, kW, 0);
  q.AddVertex(cx + hw, cy + hh, kW, kH);
  q.AddVertex(cx - hw, cy + hh, 0, kH);
  return DrawTileQuad1(dst, src, q, paint);
}

TEST(TransformedBlit, IdentityLandsPixelForPixelAndNegativeScaleMirrors) {
  {
    SCOPED_TRACE("32-bit");
    // Source pixels are either the zero word or have alpha 255. Over an empty target both must
    // come out as the source word itself, with no blend rounding to allow for.
    CheckLanding<CImageTile32>(
        [](std::mt19937& g) { return g() % 5 == 0 ? 0u : (static_cast<std::uint32_t>(g()) | 0xFF000000u); },
        [](CImageTile32& d, int cx, int cy, double sx, const CImageTile32& s, const TTransformPaint& p) {
          return DrawTileTransformed32(d, cx, cy, 0.0, sx, 1.0, s, p);
        },
        true);
  }
  {
    SCOPED_TRACE("8-bit");
    CheckLanding<CImageTile8>(
        [](std::mt19937& g) { return static_cast<std::uint8_t>(g()); },
        [](CImageTile8& d, int cx, int cy, double sx, const CImageTile8& s, const TTransformPaint& p) {
          return DrawTileTransformed8(d, cx, cy, 0.0, sx, 1.0, s, p);
        },
        true);
  }
  {
    SCOPED_TRACE("1-bit");
    CheckLanding<CImageTile1>([](std::mt19937& g) { return (g() & 1u) != 0; }, Draw1, true);
  }
}

// Two right-hand edges meet at y 5.5, exactly where row 5 is sampled. If neither edge counted for
// that row, its right crossing would be lost.
TEST(TransformedBlit, VertexOnARowCentreKeepsTheRow) {
  CImageTile8 src, dst;
  ASSERT_TRUE(src.Resize(16, 16) && dst.Resize(20, 20));
  // A uniform source larger than the polygon's texture range makes each inside sample 255, so the
  // result shows coverage alone.
  src.FillAll(255);
  TTextureQuad q;
  q.AddVertex(0, 0, 0, 0);
  q.AddVertex(10, 0, 10, 0);
  q.AddVertex(12, 5.5, 12, 5.5);  // on the centre of row 5, between an upper and a lower edge
  q.AddVertex(0, 11, 0, 11);
  EXPECT_TRUE(DrawTileQuad8(dst, src, q, Paint(false)));
  EXPECT_EQ(dst.GetPixel(0, 5), 255);
  EXPECT_EQ(dst.GetPixel(10, 5), 255) << "the row keeps its full span (right crossing 11.997)";
  // The expected span ends before column 11, the whole part of the crossing 11.997.
  EXPECT_EQ(dst.GetPixel(11, 5), 0);
}

TEST(TransformedBlit, ClippedLeftSamplesTheSameSourcePixels) {
  std::mt19937 g(5);
  CImageTile32 src, dst;
  ASSERT_TRUE(src.Resize(kW, kH) && dst.Resize(30, 30));
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) src.SetPixel(x, y, static_cast<std::uint32_t>(g()) | 0xFF000000u);
  }
  EXPECT_TRUE(DrawTileTransformed32(dst, 2, 0, 0.0, 1.0, 1.0, src, Paint(false)));  // corner at (-4, -4)
  int wrong = 0, checked = 0;
  for (int y = 0; y < 4; ++y) {
    // The first four source columns and rows fall off the target, leaving 8 x 4 pixels: target (0,
    // 0) must show source (4, 4), not a source restarted at its own corner.
    for (int x = 0; x < 8; ++x, ++checked) wrong += dst.GetPixel(x, y) != src.GetPixel(x + 4, y + 4) ? 1 : 0;
  }
  ASSERT_GT(checked, 0);
  EXPECT_EQ(wrong, 0);
}

TEST(TransformedBlit, DegenerateAndOutsidePolygons) {
  CImageTile8 src, dst;
  ASSERT_TRUE(src.Resize(8, 8) && dst.Resize(64, 64));
  src.FillAll(200);
  TTextureQuad two;
  two.AddVertex(0, 0, 0, 0);
  two.AddVertex(5, 5, 5, 5);
  // Only a polygon with too few vertices reports false; one that merely covers nothing still
  // reports true.
  EXPECT_FALSE(DrawTileQuad8(dst, src, two, Paint(false))) << "fewer than 3 vertices";
  EXPECT_TRUE(DrawTileTransformed8(dst, 500, -300, 0.3, 1.0, 1.0, src, Paint(true))) << "wholly outside";
  EXPECT_TRUE(DrawTileTransformed8(dst, 30, 30, 0.3, 0.0, 1.0, src, Paint(true))) << "scale 0";
  // Counted before the draws with extreme numbers, which are checked only for their return value.
  EXPECT_EQ(dst.CountTiles(), 0) << "nothing drawn";
  // Non-finite or absurd numbers draw nothing or outside samples, without overflow.
  EXPECT_TRUE(DrawTileTransformed8(dst, 30, 30, std::nan(""), 1.0, 1.0, src, Paint(false)));
  // The scaled width of 8.0e300 is a finite double but far beyond any integer coordinate.
  EXPECT_TRUE(DrawTileTransformed8(dst, 30, 30, 0.0, 1.0e300, 1.0e-300, src, Paint(true)));
  // Positions are ordinary and cover most of the target; only the texture coordinates are extreme,
  // changing by about 3.3e298 per pixel along the top edge.
  TTextureQuad far;
  far.AddVertex(0, 0, -1.0e300, 0);
  far.AddVertex(60, 0, 1.0e300, 0);
  far.AddVertex(60, 60, 1.0e300, 1.0e300);
  EXPECT_TRUE(DrawTileQuad8(dst, src, far, Paint(true)));
}

TEST(TransformedBlit, DrawsPaintOver) {
  CImageTile1 s1, d1;
  ASSERT_TRUE(s1.Resize(kW, kH) && d1.Resize(30, 30));
  d1.SetPixel(15, 11, true);
  // Nothing was set in s1, so a plain copy would clear the bit at (15, 11).
  EXPECT_TRUE(Draw1(d1, 15, 11, 1.0, s1, Paint(false)));
  EXPECT_TRUE(d1.GetPixel(15, 11)) << "the 1-bit draw never clears a bit";

  CImageTile8 s8, d8;
  ASSERT_TRUE(s8.Resize(kW, kH) && d8.Resize(30, 30));
  // The corner lands at (15 - 6, 11 - 4) = (9, 7), so this pixel falls on target (15, 11) and its
  // empty right neighbour on (16, 11).
  s8.SetPixel(6, 4, 100);
  d8.SetPixel(15, 11, 200);
  d8.SetPixel(16, 11, 50);
  EXPECT_TRUE(DrawTileTransformed8(d8, 15, 11, 0.0, 1.0, 1.0, s8, Paint(false)));
  // (25500 + 31000) / 255 truncates to 221, above both the sample 100 and the old value 200.
  EXPECT_EQ(d8.GetPixel(15, 11), (255 * 100 + 200 * 155) / 255) << "full ink blended by the sample, never lower";
  EXPECT_EQ(d8.GetPixel(16, 11), 50) << "coverage 0 keeps the value";

  CImageTile32 s32, d32;
  ASSERT_TRUE(s32.Resize(kW, kH) && d32.Resize(30, 30));
  s32.FillAll(0xFF102030u);
  // A half-transparent white target would show in the result if any of it were mixed in.
  d32.SetPixel(15, 11, 0x80FFFFFFu);
  EXPECT_TRUE(DrawTileTransformed32(d32, 15, 11, 0.0, 1.0, 1.0, s32, Paint(true)));
  EXPECT_EQ(d32.GetPixel(15, 11), 0xFF102030u) << "opaque samples at opacity 255 replace";
}

}  // namespace
}  // namespace tesk
