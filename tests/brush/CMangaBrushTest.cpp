// The brush object: its state when made, binding of the three depths, and
// the round-dab entry: grid by radius, colour per depth, the 1-bit paths and
// the script rectangle.
#include "brush/CMangaBrush.h"

#include "brush/RoundDab.h"
#include "image/CImageTile.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tesk {
namespace {

TEST(CMangaBrush, FreshObject) {
  const CMangaBrush brush;
  EXPECT_EQ(brush.GetKind(), kBrushNone);
  EXPECT_EQ(brush.depth, 0);
  EXPECT_EQ(brush.baseX, -1.0);
  EXPECT_EQ(brush.baseY, -1.0);
  EXPECT_EQ(brush.canvasWidth, 1);
  EXPECT_EQ(brush.canvasHeight, 1);
  EXPECT_EQ(brush.canvasDpi, 600);
  EXPECT_EQ(brush.canvasAngle, 0.0);
  EXPECT_EQ(brush.offsetX, 0);
  EXPECT_EQ(brush.offsetY, 0);
  EXPECT_FALSE(brush.protectAlpha);
  // A fresh brush has no previous dab or stroke to continue, which the empty lastRect and the
  // tracker without a last point below agree with.
  EXPECT_TRUE(brush.newStroke) << "the first rendering call starts a stroke";
  EXPECT_EQ(brush.lastEnd, 0);
  EXPECT_TRUE(brush.lastRect.IsEmpty());
  // The rectangle must start empty, not as a point at the origin, or the first dab's area would be
  // stretched to (0, 0).
  EXPECT_TRUE(brush.scriptRect.IsEmpty());
  EXPECT_EQ(brush.target32.target, nullptr);
  EXPECT_EQ(brush.stampPattern8, nullptr);
  EXPECT_FALSE(brush.dotTracker.HasLast());
  EXPECT_EQ(brush.dotTracker.threshold, 1);
}

TEST(CMangaBrush, BindingOneDepthClearsTheOthers) {
  CImageTile32 layer, backup, colour, blur;
  CImageTile8 a, b, mask, layer8, backup8, blur8;
  CImageTile1 layer1, backup1;
  CMangaBrush brush;
  // Every image is a separate object, so two buffers stored in each other's place would show up in
  // the checks below.
  brush.SetTarget32(nullptr, &layer, &backup, &a, &b, &colour, &mask, &blur);
  EXPECT_EQ(brush.depth, 32);
  EXPECT_EQ(brush.target32.target, &layer);
  EXPECT_EQ(brush.target32.backup, &backup);
  EXPECT_EQ(brush.target32.coverageA, &a);
  EXPECT_EQ(brush.target32.coverageB, &b);
  EXPECT_EQ(brush.target32.colourBuffer, &colour);
  EXPECT_EQ(brush.target32.selectionMask, &mask);
  EXPECT_EQ(brush.target32.blurBuffer, &blur);

  // The selection is null this time: the mask bound at 32 bits must not carry over to the new
  // depth.
  brush.SetTarget8(nullptr, &layer8, &backup8, &a, &b, nullptr, &blur8);
  EXPECT_EQ(brush.depth, 8);
  EXPECT_EQ(brush.target8.target, &layer8);
  EXPECT_EQ(brush.target8.blurBuffer, &blur8);
  EXPECT_EQ(brush.target8.selectionMask, nullptr);
  // The reference looks at the brush's live 32-bit binding, so it shows what SetTarget8 left
  // there. Casting to const void* lets pointers to two image types share one list.
  const TBrushTarget32& old = brush.target32;
  for (const void* p : {static_cast<const void*>(old.target), static_cast<const void*>(old.backup),
                        static_cast<const void*>(old.coverageA), static_cast<const void*>(old.coverageB),
                        static_cast<const void*>(old.colourBuffer), static_cast<const void*>(old.selectionMask),
                        static_cast<const void*>(old.blurBuffer)}) {
    EXPECT_EQ(p, nullptr);
  }

  brush.SetTarget1(nullptr, &layer1, &backup1, &a, &b, &mask);
  EXPECT_EQ(brush.depth, 1);
  EXPECT_EQ(brush.target1.selectionMask, &mask);
  EXPECT_EQ(brush.target8.target, nullptr);
  brush.ResetTargets();
  EXPECT_EQ(brush.depth, 0);
  EXPECT_EQ(brush.target1.target, nullptr);
  // The dab itself is ordinary, so the false can come from nothing but the missing target.
  EXPECT_FALSE(brush.DrawDab(5, 5, 3, 0xFF000000u, 255, 1, 1.0)) << "nothing bound";
}

TEST(CMangaBrush, DabGridFollowsTheRadius) {
  struct TCase {
    double r;
    int grid;
  };
  // Smaller dabs get a finer sub-sample grid: radius 1.5 uses 9 and radius 5 uses 4.
  for (const TCase c : {TCase{1.5, 9}, TCase{2.5, 7}, TCase{4.0, 5}, TCase{5.0, 4}}) {
    SCOPED_TRACE(c.r);
    // The entry draws what DrawDab32 draws with that grid, and not what the
    // neighbouring grids draw.
    CImageTile32 drawn, expected, other;
    ASSERT_TRUE(drawn.Resize(32, 32));
    ASSERT_TRUE(expected.Resize(32, 32));
    ASSERT_TRUE(other.Resize(32, 32));
    CMangaBrush brush;
    brush.SetTarget32(nullptr, &drawn, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The centre lies off the pixel grid, so the edge pixels depend on where the sub-samples fall.
    ASSERT_TRUE(brush.DrawDab(10.3, 11.7, c.r, 0xFF000000u, 255, 1, 1.0));
    // Colour and grid are set by hand; the remaining defaults must match a dab of opacity 255 for
    // the images to be equal.
    TBltParam32 p;
    p.color = 0xFF000000u;
    p.sampling.grid = c.grid;
    ASSERT_TRUE(DrawDab32(expected, nullptr, 0, 0, 10.3, 11.7, c.r, p));
    // The grids compared are 9 with 7, 7 with 8, 5 with 6 and 4 with 5.
    p.sampling.grid = c.grid == 9 ? 7 : c.grid + 1;
    ASSERT_TRUE(DrawDab32(other, nullptr, 0, 0, 10.3, 11.7, c.r, p));
    // If two grids drew the same picture, matching the expected one would prove nothing about the
    // choice; one differing pixel is enough.
    bool differsFromOther = false;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        ASSERT_EQ(drawn.GetPixel(x, y), expected.GetPixel(x, y)) << x << "," << y;
        differsFromOther |= drawn.GetPixel(x, y) != other.GetPixel(x, y);
      }
    }
    EXPECT_TRUE(differsFromOther);
  }
}

TEST(CMangaBrush, DabOnEachDepth) {
  CImageTile8 mask;
  ASSERT_TRUE(mask.Resize(64, 64));
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 32; ++x) mask.SetPixel(x, y, 255);  // the left half of the canvas
  }
  CMangaBrush brush;
  // The offset stays through the bindings below. Canvas column is layer column + 4, so the
  // selection ends at layer column 27.
  brush.SetOffset(4, 0);

  // 32 bits: protect-alpha keeps a transparent layer transparent.
  CImageTile32 layer;
  ASSERT_TRUE(layer.Resize(64, 64));
  brush.SetProtectAlpha(true);
  brush.SetTarget32(nullptr, &layer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(brush.DrawDab(20, 20, 6, 0xFFFFFFFFu, 255, 1, 1.0));
  // Alpha stays 0 but the colour channels are still written, so the pixel is not plain 0.
  EXPECT_EQ(layer.GetPixel(20, 20), 0x00FFFFFFu);
  // The flag outlives a change of target, so it is cleared before the other depths are tried.
  brush.SetProtectAlpha(false);

  // 8 bits: the ink value of the colour, limited by the mask at the offset.
  CImageTile8 gray;
  ASSERT_TRUE(gray.Resize(64, 64));
  brush.SetTarget8(nullptr, &gray, nullptr, nullptr, nullptr, &mask, nullptr);
  // The centre is on canvas column 32, the first one outside the selection, so the left part of
  // the dab is drawn and the right part is held back.
  ASSERT_TRUE(brush.DrawDab(28, 20, 6, 0xFF404040u, 255, 1, 1.0));
  EXPECT_EQ(gray.GetPixel(26, 20), 255 - 0x40);
  EXPECT_EQ(gray.GetPixel(28, 20), 0) << "canvas column 32 is outside the selection";

  // 1 bit: a soft request is a hard disc; past r = 10 without a mask the
  // exact spans, with a mask the sub-sampled disc.
  CImageTile1 bits, spans, sampled;
  for (CImageTile1* t : {&bits, &spans, &sampled}) ASSERT_TRUE(t->Resize(64, 64));
  brush.SetTarget1(nullptr, &bits, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(brush.DrawDab(30.4, 31.2, 12, 0xFF101010u, 17, 0, 3.0));
  TBltParam8 p;
  // The direct 1-bit calls take the bit value itself, not a colour; DrawDab has to derive that 1
  // from the dark 0x101010.
  p.color = 1;
  ASSERT_TRUE(DrawDiscFast1(spans, nullptr, 0, 0, 30.4, 31.2, 12, p));
  p.sampling.grid = 4;
  ASSERT_TRUE(DrawDab1(sampled, nullptr, 0, 0, 30.4, 31.2, 12, p));
  bool spanDiffersFromSampled = false;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(bits.GetPixel(x, y), spans.GetPixel(x, y)) << x << "," << y;
      spanDiffersFromSampled |= spans.GetPixel(x, y) != sampled.GetPixel(x, y);
    }
  }
  EXPECT_TRUE(spanDiffersFromSampled) << "the two 1-bit paths must be told apart";

  CImageTile1 maskedBits;
  ASSERT_TRUE(maskedBits.Resize(64, 64));
  brush.SetTarget1(nullptr, &maskedBits, nullptr, nullptr, nullptr, &mask);
  ASSERT_TRUE(brush.DrawDab(20.4, 31.2, 12, 0xFF000000u, 255, 1, 1.0));
  EXPECT_TRUE(maskedBits.GetPixel(20, 31));
  // Column 29 is about 9 pixels from the centre, well within radius 12, so the selection alone
  // explains the clear bit.
  EXPECT_FALSE(maskedBits.GetPixel(29, 31)) << "canvas column 33";
  ASSERT_TRUE(brush.DrawDab(20.4, 31.2, 3, 0xFFFFFFFFu, 255, 1, 1.0));
  EXPECT_FALSE(maskedBits.GetPixel(20, 31)) << "white clears the bit";
  // Row 36 is about 5 pixels below the centre: outside the white dab of radius 3 but inside the
  // black one of radius 12, so it stays set.
  EXPECT_TRUE(maskedBits.GetPixel(20, 36));
}

TEST(CMangaBrush, DabsGrowTheScriptRectangle) {
  CImageTile32 layer;
  ASSERT_TRUE(layer.Resize(64, 64));
  CMangaBrush brush;
  brush.SetTarget32(nullptr, &layer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  brush.DrawDab(10.6, 12.2, 2.5, 0xFF000000u, 255, 1, 1.0);
  // The dab spans 8.1 .. 13.1 by 9.7 .. 14.7; its corner goes down to (8, 9) and the size is twice
  // the radius, 5.
  EXPECT_EQ(brush.scriptRect, NRECT(8, 9, 5, 5));
  brush.DrawDab(-30, 40, 4, 0xFF000000u, 255, 1, 1.0);  // off the layer: still counted
  // The second dab spans -34 .. -26 by 36 .. 44. Joined with the first, x runs from -34 to 13 (47)
  // and y from 9 to 44 (35).
  EXPECT_EQ(brush.scriptRect, NRECT(-34, 9, 47, 35));
  // Converting NaN to an integer is undefined in C++, so such a dab must be dropped before its
  // pixel box is worked out.
  brush.DrawDab(std::nan(""), 40, 4, 0xFF000000u, 255, 1, 1.0);
  EXPECT_EQ(brush.scriptRect, NRECT(-34, 9, 47, 35)) << "a NaN from a script adds nothing";
}

}  // namespace
}  // namespace tesk
