// The kinds that draw from the layer, a tip or patterns: the copy stamp's
// source offset and wrapping, the blur's strength, composite and once-per-
// area blurring, the bitmap tip's level choice, work size, resampler and
// blits at every depth, and the pattern stamp's texels.
#include "brush/BrushImageBlits.h"
#include "brush/CBrushStroke.h"
#include "brush/CBrushTip.h"
#include "brush/CMangaBrush.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace tesk {
namespace {

// Draws short strokes with the kinds that take their pixels from images and compares single pixels
// with values worked out beforehand. AddPoint and LinearStroke fill a CBrushStroke, and MakeTip
// fills a tip and its reduced levels. A test then chooses a kind, binds the stroke and images with
// the SetTarget call for its depth and calls DrawStroke, which reports the drawn area in a
// rectangle. Other tests call the dab, blit and composite functions directly. Stroke, brush and
// images are passed by address and have to live until the drawing is done.
void AddPoint(CBrushStroke& stroke, double x, double y, double pressure = 1.0) {
  TStrokePoint p;
  p.x = x;
  p.y = y;
  p.pressure = pressure;
  stroke.AddInputPoint(p, 1.0, true, false);
}

// A stroke of straight segments through the points, read exactly.
void LinearStroke(CBrushStroke& stroke, CBrushInfo& brush, std::initializer_list<std::pair<double, double>> points) {
  // The brush is looked at again when drawing: a test below clears brush.tip after this call, and
  // the next DrawStroke finds no tip. It must therefore outlive the stroke's use.
  stroke.SetBrushInfo(&brush);
  // Several tests give the same point twice to get a dab in one place, which needs repeated points
  // to be kept.
  stroke.keepDuplicates = 1;
  stroke.curveInterpolation = 0;
  for (const auto& [x, y] : points) AddPoint(stroke, x, y);
}

// A plain function pointer is taken, so only functions and lambdas without captures fit. The
// pixels have to be complete before the levels are made from them, and the levels need their
// source and sizes before Build can fill them.
void MakeTip(CBrushTip& tip, int w, int h, std::uint8_t (*value)(int x, int y)) {
  ASSERT_TRUE(tip.tip.Resize(w, h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) tip.tip.SetPixel(x, y, value(x, y));
  }
  tip.levels.SetSource(&tip.tip);
  ASSERT_TRUE(tip.levels.Resize());
  ASSERT_TRUE(tip.levels.Build());
}

TEST(BitmapTip, PickTipLevelHalvesUntilTheRestIsAboveOneHalf) {
  // In each drawable row s is levelScale times rest. For 0.2 the rest goes 0.2, 0.4, 0.8 and stops
  // at level 2, the first above one half. The bound is exclusive, so 0.5 goes on to level 1 with
  // rest 1.0. At level 6, 0.008 leaves 0.512 and is drawn, while 1/128 leaves exactly 0.5 and is
  // refused.
  struct TRow {
    double s;
    int level;
    double levelScale, rest;
  } rows[] = {
      {1.7, 0, 1.0, 1.7},        // enlargements come from the tip itself
      {0.51, 0, 1.0, 0.51},      // just above one half: still level 0
      {0.5, 1, 0.5, 1.0},        // one half exactly: the half-size copy, unscaled
      {0.4, 1, 0.5, 0.8},
      {0.2, 2, 0.25, 0.8},
      {1.0 / 64.0, 6, 1.0 / 64.0, 1.0},
      {0.008, 6, 1.0 / 64.0, 0.512},  // the last level drawn from
      {1.0 / 128.0, -1, 0, 0},   // too small: nothing is drawn
      {0.0, -1, 0, 0},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.s);
    double levelScale = -1, rest = -1;
    ASSERT_EQ(CMangaBrush::PickTipLevel(row.s, &levelScale, &rest), row.level);
    // When the level is -1 nothing is drawn, so the two outputs are not compared.
    if (row.level < 0) continue;
    EXPECT_DOUBLE_EQ(levelScale, row.levelScale);
    EXPECT_DOUBLE_EQ(rest, row.rest);
  }
}

TEST(BitmapTip, WorkImageSizeFollowsTheLevelTheRestAndTheTurn) {
  // A 100 x 50 tip at r = 20: s = 0.4, level 1 (50 x 25) with rest 0.8, so
  // the work image is trunc(50 x 0.8 x 1.1) = 44 across, or 56 turned.
  CBrushTip tip;
  MakeTip(tip, 100, 50, [](int, int) -> std::uint8_t { return 255; });
  for (const int turn : {0, 1}) {
    SCOPED_TRACE(turn);
    CBrushInfo brush;
    brush.SetBitmapPreset();
    brush.SetBasics(40.0, false, false, 0.0);
    // This value switches between the straight tip and the turned one. A square of 50 x 0.8 = 40
    // pixels turned by 45 degrees is about 56.6 across, which matches the 56 expected for the
    // turned case.
    brush.property.value[1] = turn;
    brush.tip = &tip;
    CBrushStroke stroke;
    LinearStroke(stroke, brush, {{50, 50}, {80, 80}, {110, 110}});
    CImageTile32 layer, backup;
    ASSERT_TRUE(layer.Resize(200, 200) && backup.Resize(200, 200));
    CMangaBrush renderer;
    renderer.SetKind(kBrushBitmap);
    // The bitmap tip draws without the coverage, colour and blur images that other kinds are
    // given, hence the null arguments.
    renderer.SetTarget32(&stroke, &layer, &backup, nullptr, nullptr, nullptr, nullptr, nullptr);
    TStrokeDrawInfo info;
    // The width is given both to the brush and here, with the same value; the r of the calculation
    // is half of it.
    info.width = 40.0;
    NRECT rect;
    ASSERT_TRUE(renderer.DrawStroke(&stroke, &rect, &info, 0, 1));
    EXPECT_EQ(renderer.tipWork.GetWidth(), turn ? 56 : 44);
    EXPECT_EQ(renderer.tipRotated, turn == 1);
    EXPECT_NE(layer.GetPixel(50, 50) >> 24, 0u) << "the tip covers the dab's centre";
  }
}

TEST(BitmapTip, WideFirstRectangleStillHoldsALargeTurnedTip) {
  // r = 200: the turned tip reaches 1.42 r = 284 from the centre, beyond the
  // first position's rMax + 32 = 232.
  CBrushTip tip;
  MakeTip(tip, 64, 64, [](int, int) -> std::uint8_t { return 255; });
  CBrushInfo brush;
  brush.SetBitmapPreset();
  brush.SetBasics(400.0, false, false, 0.0);
  brush.property.value[1] = 1;
  brush.tip = &tip;
  CBrushStroke stroke;
  LinearStroke(stroke, brush, {{300, 300}, {340, 340}, {380, 380}});
  CImageTile8 layer, backup;
  // The layer is large enough that its border cuts nothing off: the first point leaves 300 - 284 =
  // 16 pixels on the near side, and the last one reaches 380 + 284 = 664 on the far side.
  ASSERT_TRUE(layer.Resize(700, 700) && backup.Resize(700, 700));
  CMangaBrush renderer;
  renderer.SetKind(kBrushBitmap);
  renderer.SetTarget8(&stroke, &layer, &backup, nullptr, nullptr, nullptr, nullptr);
  TStrokeDrawInfo info;
  info.width = 400.0;
  info.wideFirstRect = true;
  NRECT rect;
  ASSERT_TRUE(renderer.DrawStroke(&stroke, &rect, &info, 0, 1));
  // Only a turned tip reaches beyond the first position's rectangle, so without the turn the count
  // below would prove little.
  ASSERT_TRUE(renderer.tipRotated);
  int outside = 0, inside = 0;
  for (int y = 0; y < 700; ++y) {
    for (int x = 0; x < 700; ++x) {
      if (layer.GetPixel(x, y) == 0) continue;
      // A pixel counted as outside would be one that DrawStroke changed without reporting it. The
      // count of inside pixels keeps an empty drawing from passing.
      ++(rect.Contains(x, y) ? inside : outside);
    }
  }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
}

TEST(BitmapTip, RotatedImageAtScaleOneReproducesTheSourceAndLeavesTheOutside) {
  CImage8 src(6, 4);
  for (int y = 0; y < 4; ++y) {
    // The values run from 10 to 45 and no two are alike, so each pixel tells where it came from
    // and cannot be taken for an untouched 0.
    for (int x = 0; x < 6; ++x) src.SetPixel(x, y, static_cast<std::uint8_t>(10 + x + 10 * y));
  }
  // Nearest sampling at pixel centres. (Bilinear sampling reads at the same
  // points, which lie half a pixel into the sampler's cells: it softens.)
  CImage8 dst(6, 4);
  DrawRotatedImage8(&dst, &src, 0.0, 1.0, false, nullptr, 3, 2);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(dst.GetPixel(x, y), src.GetPixel(x, y)) << x << "," << y;
  }
  // Nearest sampling leaves pixels whose source lies outside as they were.
  CImage8 wide(10, 4);
  // The middle of the target is column 5 and that of the source column 3, so the source lands 2
  // columns in and covers columns 2 to 7. The fill value 7 does not occur in the source, so
  // columns left alone can be recognised.
  ASSERT_TRUE(wide.Fill(7));
  DrawRotatedImage8(&wide, &src, 0.0, 1.0, false, nullptr, 3, 2);
  EXPECT_EQ(wide.GetPixel(0, 0), 7);
  EXPECT_EQ(wide.GetPixel(1, 0), 7);
  EXPECT_EQ(wide.GetPixel(2, 0), src.GetPixel(0, 0));
  EXPECT_EQ(wide.GetPixel(9, 3), 7);
  // A half turn maps the centre's neighbour to the other side.
  CImage8 turned(6, 4);
  // The angle is pi. Column 4 lies one to the right of the centre column 3 and so takes its pixel
  // from one to the left, column 2; row 2 is the centre row and stays.
  DrawRotatedImage8(&turned, &src, std::acos(-1.0), 1.0, false, nullptr, 3, 2);
  EXPECT_EQ(turned.GetPixel(4, 2), src.GetPixel(2, 2));
  // Scale 0 draws nothing.
  CImage8 none(6, 4);
  DrawRotatedImage8(&none, &src, 0.0, 0.0, false, nullptr, 3, 2);
  EXPECT_TRUE(none.IsClear());
}

// The tip's ink, one value per pixel.
std::uint8_t TipInk(int x, int y) { return static_cast<std::uint8_t>(x < 4 ? 40 * x + 100 : 30 * y); }

TEST(BitmapTip, TipBlitsAtEveryDepthAndScale) {
  // An 8 x 8 tip at r = 4 is drawn 1:1 from level 0 (work 8 x 8); at r = 2
  // from level 1 unscaled (work 4 x 4). Nearest sampling, no turn, black.
  CBrushTip tip;
  MakeTip(tip, 8, 8, TipInk);
  struct TRow {
    double r;
    int level, side;
  } rows[] = {{4.0, 0, 8}, {2.0, 1, 4}};
  for (const TRow& row : rows) {
    // The expected ink comes from the level the brush should pick, so this tests the choice and
    // the blits, not how the levels were reduced.
    const CImage8& source = *tip.levels.GetLevel(row.level);
    for (const int depth : {32, 8, 1}) {
      SCOPED_TRACE(::testing::Message() << "r " << row.r << " depth " << depth);
      CBrushInfo brush;
      brush.SetBitmapPreset();
      brush.SetBasics(2.0 * row.r, false, false, 0.0);
      brush.property.value[1] = 0;
      brush.tip = &tip;
      CBrushStroke stroke;
      // Two equal points put the dab at (20, 20), which keeps the expected position simple.
      LinearStroke(stroke, brush, {{20, 20}, {20, 20}});
      CImageTile32 l32, b32;
      CImageTile8 l8, b8;
      CImageTile1 l1, b1;
      for (auto* i : {&l32, &b32}) ASSERT_TRUE(i->Resize(40, 40));
      for (auto* i : {&l8, &b8}) ASSERT_TRUE(i->Resize(40, 40));
      for (auto* i : {&l1, &b1}) ASSERT_TRUE(i->Resize(40, 40));
      CMangaBrush renderer;
      renderer.SetKind(kBrushBitmap);
      if (depth == 32) renderer.SetTarget32(&stroke, &l32, &b32, nullptr, nullptr, nullptr, nullptr, nullptr);
      if (depth == 8) renderer.SetTarget8(&stroke, &l8, &b8, nullptr, nullptr, nullptr, nullptr);
      if (depth == 1) renderer.SetTarget1(&stroke, &l1, &b1, nullptr, nullptr, nullptr);
      TStrokeDrawInfo info;
      info.width = 2.0 * row.r;
      // Bilinear sampling would soften the tip, and the exact comparisons below could not hold.
      info.antialias = false;
      NRECT rect;
      ASSERT_TRUE(renderer.DrawStroke(&stroke, &rect, &info, 0, 1));
      // Here the work image has exactly the level's side, 8 or 4, without the factor 1.1 of the
      // scaled tip above.
      ASSERT_EQ(renderer.tipWork.GetWidth(), row.side);
      // For a side of 8 the tip covers columns 16 to 23, for a side of 4 columns 18 to 21.
      const int origin = 20 - row.side / 2;
      // The loops go one pixel beyond the tip on each side, where the source reads as 0 and the
      // layer has to be untouched.
      for (int y = -1; y <= row.side; ++y) {
        for (int x = -1; x <= row.side; ++x) {
          const int ink = source.GetPixel(x, y);  // 0 around the tip
          const int px = origin + x, py = origin + y;
          if (depth == 32) {
            // Black ink is alpha alone, so an ink of 100 gives 0x64000000. The cast comes before
            // the shift because an ink of 128 or more would reach the sign bit of an int.
            ASSERT_EQ(l32.GetPixel(px, py), ink == 0 ? 0u : static_cast<std::uint32_t>(ink) << 24) << x << "," << y;
          } else if (depth == 8) {
            ASSERT_EQ(l8.GetPixel(px, py), ink) << x << "," << y;
          } else {
            // One bit has no grades, and ink counts from 128. On level 0, column 0 has 100 and
            // stays clear while column 1 has 140 and is set, so both outcomes are tested.
            ASSERT_EQ(l1.GetPixel(px, py), ink >= 128 ? 1 : 0) << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(BitmapTip, SelectionMaskLowersTheTipAndNoTipDrawsNothing) {
  CBrushTip tip;
  MakeTip(tip, 8, 8, [](int, int) -> std::uint8_t { return 255; });
  CBrushInfo brush;
  brush.SetBitmapPreset();
  brush.SetBasics(8.0, false, false, 0.0);
  brush.property.value[1] = 0;
  brush.tip = &tip;
  CBrushStroke stroke;
  LinearStroke(stroke, brush, {{20, 20}, {20, 20}});
  // The mask is in canvas coordinates and has to reach past the layer's far edges: 40 + 5 = 45
  // columns and 40 + 3 = 43 rows fit into 50.
  CImageTile8 layer, backup, mask;
  ASSERT_TRUE(layer.Resize(40, 40) && backup.Resize(40, 40) && mask.Resize(50, 50));
  // The layer lies at (5, 3) on the canvas; the mask admits canvas column 25 up at 100.
  for (int y = 0; y < 50; ++y) {
    for (int x = 25; x < 50; ++x) mask.SetPixel(x, y, 100);
  }
  CMangaBrush renderer;
  renderer.SetKind(kBrushBitmap);
  // The offset is added to a layer position to find its mask pixel, so layer column 19 reads mask
  // column 24, which is 0, and column 20 reads 25, which is 100.
  renderer.SetOffset(5, 3);
  renderer.SetTarget8(&stroke, &layer, &backup, nullptr, nullptr, &mask, nullptr);
  TStrokeDrawInfo info;
  info.width = 8.0;
  info.antialias = false;
  NRECT rect;
  ASSERT_TRUE(renderer.DrawStroke(&stroke, &rect, &info, 0, 1));
  EXPECT_EQ(layer.GetPixel(19, 20), 0) << "canvas column 24: outside the selection";
  EXPECT_EQ(layer.GetPixel(20, 20), 100) << "canvas column 25: lowered by 255 - 100";

  brush.tip = nullptr;
  CImageTile8 untouched;
  ASSERT_TRUE(untouched.Resize(40, 40));
  // An empty image is bound in place of the drawn one, so that ink from the first stroke cannot be
  // mistaken for a result of the call without a tip.
  renderer.SetTarget8(&stroke, &untouched, &backup, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(renderer.DrawStroke(&stroke, &rect, &info, 0, 1));
  EXPECT_EQ(untouched.GetPixel(20, 20), 0);
}

TEST(CopyStamp, EightBitSourceWrapsAndOpacityActsTwice) {
  CImageTile8 src, dst;
  constexpr int kW = 20, kH = 12;
  ASSERT_TRUE(src.Resize(kW, kH) && dst.Resize(kW, kH));
  for (int y = 0; y < kH; ++y) {
    // The largest value is 1 + 19 + 180 = 200, which fits eight bits, and none is 0, so a pixel
    // that was not drawn stands out.
    for (int x = 0; x < kW; ++x) src.SetPixel(x, y, static_cast<std::uint8_t>(1 + x + 20 * (y % 10)));
  }
  TBltParam8 p;
  p.antiAlias = 0;
  // Pixel (5, 5) takes the source at (5 + dx, 5 + dy), wrapped into 20 x 12. In the last row 5 +
  // 61 = 66 wraps to 6 and 5 + 12 = 17 wraps to 5. Negative positions need care because % keeps
  // the sign in C++: -1 % 20 is -1, while column 19 is wanted.
  struct TRow {
    int dx, dy;
    int sx, sy;  // the source pixel that pixel (5, 5) takes
  } rows[] = {
      {-6, 0, kW - 1, 5},  // column -1 reads the last column
      {-kW - 5, 0, 0, 5},  // column -W reads column 0
      {3, -6, 8, kH - 1},  // row -1 reads the last row
      {kW * 3 + 1, kH, 6, 5},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.dx << "," << row.dy);
    ASSERT_TRUE(dst.FillAll(0));
    // The centre 5.5 is the middle of pixel 5, so the pixel that is checked lies at the centre of
    // the dab.
    ASSERT_TRUE(CMangaBrush::DrawStampDab8(&dst, &src, nullptr, 0, 0, 5.5, 5.5, 2.0, &p, row.dx, row.dy));
    EXPECT_EQ(dst.GetPixel(5, 5), src.GetPixel(row.sx, row.sy));
  }
  // Opacity 128 blends full pixels at 128 x 128 / 255 = 64.
  CImageTile8 white;
  ASSERT_TRUE(white.Resize(kW, kH));
  ASSERT_TRUE(white.FillAll(255));
  ASSERT_TRUE(dst.FillAll(0));
  p.opacity = 128;
  ASSERT_TRUE(CMangaBrush::DrawStampDab8(&dst, &white, nullptr, 0, 0, 5.5, 5.5, 2.0, &p, 0, 0));
  EXPECT_EQ(dst.GetPixel(5, 5), 64);
  // A mask value m scales that pixel's opacity by m / 255 before the second factor.
  CImageTile8 mask;
  ASSERT_TRUE(mask.Resize(kW, kH));
  ASSERT_TRUE(mask.FillAll(128));
  ASSERT_TRUE(dst.FillAll(0));
  // Back to full opacity, so the mask acts alone: 255 x 128 / 255 = 128. The mask value counts
  // once, whereas an opacity of 128 counted twice and gave 64.
  p.opacity = 255;
  ASSERT_TRUE(CMangaBrush::DrawStampDab8(&dst, &white, &mask, 0, 0, 5.5, 5.5, 2.0, &p, 0, 0));
  EXPECT_EQ(dst.GetPixel(5, 5), 128);
  EXPECT_EQ(dst.GetPixel(12, 5), 0) << "outside the dab";
}

TEST(CopyStamp, OneBitSetsOnlyFromOpacity181) {
  CImageTile1 src, dst;
  ASSERT_TRUE(src.Resize(16, 16) && dst.Resize(16, 16));
  ASSERT_TRUE(src.FillAll(1));
  TBltParam8 p;
  p.antiAlias = 0;
  // The two middle values lie on either side of the limit: 180 x 180 / 255 is 127 in whole numbers
  // and leaves the pixel clear, 181 x 181 / 255 is 128 and sets it.
  for (const int opacity : {128, 180, 181, 255}) {
    SCOPED_TRACE(opacity);
    ASSERT_TRUE(dst.FillAll(0));
    p.opacity = static_cast<std::uint8_t>(opacity);
    // The source is set throughout, so the offset has no influence on the result and the opacity
    // alone decides.
    ASSERT_TRUE(CMangaBrush::DrawStampDab1(&dst, &src, nullptr, 0, 0, 8.5, 8.5, 3.0, &p, -3, 2));
    EXPECT_EQ(dst.GetPixel(8, 8), opacity * opacity / 255 >= 128 ? 1 : 0);
  }
}

TEST(CopyStamp, ThirtyTwoBitStrokePaintsTheBackupFromTheOffset) {
  CImageTile32 layer, backup, colour;
  CImageTile8 coverageA, coverageB;
  ASSERT_TRUE(layer.Resize(60, 40) && backup.Resize(60, 40) && colour.Resize(60, 40));
  ASSERT_TRUE(coverageA.Resize(60, 40) && coverageB.Resize(60, 40));
  // Red on the left half, blue on the right.
  for (int y = 0; y < 40; ++y) {
    // The change of colour at column 30 is well away from the dab around column 15, and from the
    // place it copies in each row, so the expected values are pure colours.
    for (int x = 0; x < 60; ++x) backup.SetPixel(x, y, x < 30 ? 0xFFFF0000u : 0xFF0000FFu);
  }
  // The source column is 15 + dx: 45 is blue and 15 is red. With -40 it is -25, outside the layer.
  // Unlike the 8-bit dab above, this stroke does not wrap: wrapping would read column 35 and give
  // blue.
  struct TRow {
    int dx;
    std::uint32_t expected;  // at the dab's centre (15, 20)
  } rows[] = {
      {30, 0xFF0000FFu},   // from the blue half
      {0, 0xFFFF0000u},    // from itself
      {-40, 0xFFFF0000u},  // from outside: transparent black over red leaves red
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.dx);
    // The layer and the coverage still hold the previous row's stroke and have to be set back, or
    // that dab would show in this row.
    layer.Assign(backup);
    coverageA.Clear();
    CBrushInfo brush;
    brush.SetBasics(10.0, false, false, 0.0);
    brush.stampOffsetX = row.dx;
    CBrushStroke stroke;
    LinearStroke(stroke, brush, {{15, 20}, {15, 20}});
    CMangaBrush renderer;
    renderer.SetKind(kBrushCopyStamp);
    renderer.SetTarget32(&stroke, &layer, &backup, &coverageA, &coverageB, &colour, nullptr, nullptr);
    TStrokeDrawInfo info;
    info.width = 10.0;
    NRECT rect;
    ASSERT_TRUE(renderer.DrawStroke(&stroke, &rect, &info, 0, 1));
    EXPECT_EQ(layer.GetPixel(15, 20), row.expected);
    EXPECT_EQ(layer.GetPixel(2, 20), 0xFFFF0000u) << "outside the dab";
  }
  // Transparent black from outside: on a transparent backup nothing shows.
  CImageTile32 clear, clearBackup;
  ASSERT_TRUE(clear.Resize(60, 40) && clearBackup.Resize(60, 40));
  coverageA.Clear();
  ASSERT_TRUE(coverageA.FillAll(255));
  // The composite is called directly with full coverage. An offset of -100 puts the source of
  // every pixel of a layer 60 wide outside, so nothing but transparent black is laid on.
  CMangaBrush::CompositeStamp32(&clear, &clearBackup, 0, 0, 60, 40, &coverageA, -100, 0, 0, 0);
  EXPECT_EQ(clear.GetPixel(10, 10), 0u);
}

TEST(Blur, StrengthAndMarginFromTheAmountAndRadius) {
  // The strength runs in a straight line from rMax / 32 at amount 0 to rMax / 6 at amount 100, and
  // the margin is 3 s + 2 cut to a whole number. For amount 40 and rMax 20: 0.625 + 0.4 x (3.3333
  // - 0.625) = 1.7083, and 7.125 gives a margin of 7.
  struct TRow {
    int amount;
    double rMax, s;
    int margin;
  } rows[] = {
      {0, 32.0, 1.0, 5},            // rMax / 32
      {100, 30.0, 5.0, 17},         // rMax / 6
      {40, 20.0, 1.7083333333333333, 7},
      {50, 12.0, 0.0, 0},           // filled in below from the formula
  };
  // For rMax 12 the two ends are 12 / 32 = 0.375 and 12 / 6 = 2, so amount 50 gives 1.1875. The
  // margin is then 5.5625 cut to 5.
  rows[3].s = 0.5 * (2.0 - 0.375) + 0.375;
  rows[3].margin = static_cast<int>(rows[3].s * 3 + 2);
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.amount);
    int margin = -1;
    EXPECT_NEAR(CMangaBrush::BlurStrength(row.amount, row.rMax, &margin), row.s, 1e-12);
    EXPECT_EQ(margin, row.margin);
  }
}

TEST(Blur, CompositeMixesBackupAndBlurredByCoverage) {
  CImageTile32 target, blurred, backup;
  CImageTile8 coverage;
  ASSERT_TRUE(target.Resize(8, 1) && blurred.Resize(8, 1) && backup.Resize(8, 1) && coverage.Resize(10, 3));
  // Besides both ends, the values next to them, 1 and 254, are included, where a wrong rounding
  // shows first.
  const std::uint8_t c[] = {0, 255, 128, 1, 254, 64, 200, 0};
  for (int x = 0; x < 8; ++x) {
    backup.SetPixel(x, 0, 0xFF102030u);
    blurred.SetPixel(x, 0, 0x80F0E0D0u);
    // Coverage is looked up at the layer position plus the offset. The rows above and below are
    // left at 0, so reading the wrong row would give the plain backup.
    coverage.SetPixel(x + 2, 1, c[x]);  // the layer lies at (2, 1)
  }
  CMangaBrush brush;
  brush.SetOffset(2, 1);
  const NRECT rect(0, 0, 8, 1);
  brush.CompositeBlur32(&rect, &target, &blurred, &backup, &coverage);
  EXPECT_EQ(target.GetPixel(0, 0), 0xFF102030u) << "coverage 0: the backup";
  EXPECT_EQ(target.GetPixel(1, 0), 0x80F0E0D0u) << "coverage 255: the blurred pixel";
  for (int x = 0; x < 8; ++x) {
    // Alpha is mixed in the same way as the colours, and the colours are not weighted by it.
    for (const int shift : {24, 16, 8, 0}) {
      const unsigned o = (0xFF102030u >> shift) & 255, b = (0x80F0E0D0u >> shift) & 255;
      // The added 1 and the two shifts divide by 255 and cut the fraction off. For alpha at
      // coverage 128: 255 x 127 + 128 x 128 + 1 = 48770, then (190 + 48770) >> 8 = 191, where the
      // exact quotient is 191.25.
      const unsigned t = o * (255 - c[x]) + b * c[x] + 1;
      EXPECT_EQ((target.GetPixel(x, 0) >> shift) & 255, ((t >> 8) + t) >> 8) << x;
    }
  }
  CImageTile8 t8, blurred8, backup8;
  ASSERT_TRUE(t8.Resize(8, 1) && blurred8.Resize(8, 1) && backup8.Resize(8, 1));
  for (int x = 0; x < 8; ++x) {
    backup8.SetPixel(x, 0, 30);
    blurred8.SetPixel(x, 0, 220);
  }
  brush.CompositeBlur8(&rect, &t8, &blurred8, &backup8, &coverage);
  for (int x = 0; x < 8; ++x) {
    // The same division on one channel, with the 1 added in the comparison. Coverage 64 gives 30 x
    // 191 + 220 x 64 = 19810, and the result is 77, cut down from 77.69.
    const unsigned t = 30u * (255 - c[x]) + 220u * c[x];
    EXPECT_EQ(t8.GetPixel(x, 0), (t + 1 + ((t + 1) >> 8)) >> 8) << x;
  }
}

// A 32-bit layer with a sharp vertical edge, and the blur's work images.
struct TBlurPage {
  CImageTile32 layer, backup, colour, blur;
  CImageTile8 coverageA, coverageB;
  TBlurPage() {
    // EXPECT is used because the ASSERT macros return from the function, which does not compile in
    // a constructor.
    for (auto* i : {&layer, &backup, &colour, &blur}) EXPECT_TRUE(i->Resize(120, 60));
    for (auto* i : {&coverageA, &coverageB}) EXPECT_TRUE(i->Resize(120, 60));
    for (int y = 0; y < 60; ++y) {
      // The stripes are four pixels wide, starting with black, so any run of five pixels in a row
      // contains an edge for the blur to soften.
      for (int x = 0; x < 120; ++x) backup.SetPixel(x, y, (x / 4) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    }
    layer.Assign(backup);
  }
  void Bind(CMangaBrush& renderer, CBrushStroke& stroke) {
    renderer.SetTarget32(&stroke, &layer, &backup, &coverageA, &coverageB, &colour, nullptr, &blur);
  }
  // How far neighbouring pixels of a row differ: the blur lowers it.
  long Contrast(int y, int x0, int x1) const {
    long sum = 0;
    // The lowest channel is enough for black, white and grey. The last step reads column x1
    // itself, so x1 has to lie inside the image. One sharp edge between stripes adds 255.
    for (int x = x0; x < x1; ++x) sum += std::abs(int(layer.GetPixel(x, y) & 255) - int(layer.GetPixel(x + 1, y) & 255));
    return sum;
  }
};

TEST(Blur, EachCallBlursOnlyWhatThePreviousCallDidNotCover) {
  TBlurPage page;
  CBrushInfo brush;
  brush.SetBlurPreset();
  brush.SetBasics(16.0, false, false, 0.0);
  CBrushStroke stroke;
  LinearStroke(stroke, brush, {{20, 30}, {40, 30}, {60, 30}, {80, 30}});
  CMangaBrush renderer;
  renderer.SetKind(kBrushBlur);
  TStrokeDrawInfo info;
  info.width = 16.0;
  page.Bind(renderer, stroke);
  NRECT first;
  ASSERT_TRUE(renderer.DrawStroke(&stroke, &first, &info, 0, 1));
  EXPECT_LT(page.Contrast(30, 22, 36), 14 * 255) << "the first call blurred the stroke";
  // Mark the blur buffer over the first call's rectangle: a second call that
  // blurred it again would overwrite the mark.
  for (int y = first.y; y < first.Bottom(); ++y) {
    // Blurring black and white gives only greys, so this green cannot come from the blur itself.
    for (int x = first.x; x < first.Right(); ++x) page.blur.SetPixel(x, y, 0xFF00FF00u);
  }
  page.coverageA.Clear();
  ASSERT_TRUE(page.coverageA.FillAll(255));  // every pixel shows the blur buffer
  // The target is bound again between the calls, and the renderer still has to know which area the
  // first call covered.
  page.Bind(renderer, stroke);
  NRECT second;
  ASSERT_TRUE(renderer.DrawStroke(&stroke, &second, &info, 1, 2));
  // Right() is one past the last column: Right() - 1 is the last column of the first call and
  // Right() the first one new to the second. Without an overlap the check on the old column would
  // say nothing about skipping it.
  ASSERT_TRUE(second.Contains(first.Right() - 1, 30)) << "the two calls overlap";
  EXPECT_EQ(page.layer.GetPixel(first.Right() - 1, 30), 0xFF00FF00u) << "inside the first call's rectangle";
  EXPECT_NE(page.layer.GetPixel(first.Right(), 30), 0xFF00FF00u) << "new to the second call: blurred afresh";
  // Compared once more without alpha, so that the mark with merely a different alpha does not pass
  // for a fresh blur.
  EXPECT_NE(page.layer.GetPixel(first.Right(), 30) & 0xFFFFFFu, 0x00FF00u);
}

TEST(Blur, TwoStrokesOverOnePlaceBlurTwice) {
  TBlurPage page;
  CBrushInfo brush;
  brush.SetBlurPreset();
  brush.SetBasics(20.0, false, false, 0.0);
  brush.property.value[0] = 100;
  CMangaBrush renderer;
  renderer.SetKind(kBrushBlur);
  TStrokeDrawInfo info;
  info.width = 20.0;
  // Taken before any drawing: ten sharp edges lie between columns 40 and 80, which makes 2550.
  const long sharp = page.Contrast(30, 40, 80);
  long after[2] = {0, 0};
  for (int n = 0; n < 2; ++n) {
    // A new stroke object for each pass, so that the second pass is a separate stroke and not a
    // continuation of the first.
    CBrushStroke stroke;
    LinearStroke(stroke, brush, {{30, 30}, {60, 30}, {90, 30}});
    page.Bind(renderer, stroke);
    NRECT rect;
    ASSERT_TRUE(renderer.DrawStroke(&stroke, &rect, &info, 0, 3));
    after[n] = page.Contrast(30, 40, 80);
    // The stroke is committed: the layer becomes the next stroke's backup.
    page.backup.Assign(page.layer);
    // Coverage left from the finished stroke would still mix the blur image in along the old path
    // when the next stroke is composited.
    page.coverageA.Clear();
  }
  EXPECT_LT(after[0], sharp);
  EXPECT_LT(after[1], after[0]) << "the second stroke blurs the first one's result";
}

TEST(PatternStamp, DabsTakeThePatternTexels) {
  // The patterns are 2 x 1, 1 x 2 and 2 x 2, so repeating is tested across, down and in both
  // directions.
  CImage32 p32(2, 1);
  p32.SetPixel(0, 0, 0xFF112233u);
  p32.SetPixel(1, 0, 0xFFAABBCCu);
  CImage8 p8(1, 2);
  p8.SetPixel(0, 0, 40);
  p8.SetPixel(0, 1, 200);
  CImage1 p1;
  ASSERT_TRUE(p1.Resize(2, 2));
  // The two set pixels form a checkerboard: a pixel is on where x and y are both even or both odd.
  p1.SetPixel(0, 0, 1);
  p1.SetPixel(1, 1, 1);
  for (const int depth : {32, 8, 1}) {
    SCOPED_TRACE(depth);
    CBrushInfo brush;
    brush.SetBasics(16.0, false, false, 0.0);
    CBrushStroke stroke;
    LinearStroke(stroke, brush, {{20, 20}, {20, 20}});
    CImageTile32 l32, b32;
    CImageTile8 l8, b8;
    CImageTile1 l1, b1;
    for (auto* i : {&l32, &b32}) ASSERT_TRUE(i->Resize(40, 40));
    for (auto* i : {&l8, &b8}) ASSERT_TRUE(i->Resize(40, 40));
    for (auto* i : {&l1, &b1}) ASSERT_TRUE(i->Resize(40, 40));
    CMangaBrush renderer;
    renderer.SetKind(kBrushPatternStamp);
    // Only the pattern for the depth being tested is given, and the other two stay null.
    renderer.SetStampPatterns(depth == 32 ? &p32 : nullptr, depth == 8 ? &p8 : nullptr, depth == 1 ? &p1 : nullptr);
    if (depth == 32) renderer.SetTarget32(&stroke, &l32, &b32, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (depth == 8) renderer.SetTarget8(&stroke, &l8, &b8, nullptr, nullptr, nullptr, nullptr);
    if (depth == 1) renderer.SetTarget1(&stroke, &l1, &b1, nullptr, nullptr, nullptr);
    TStrokeDrawInfo info;
    info.width = 16.0;
    NRECT rect;
    ASSERT_TRUE(renderer.DrawStroke(&stroke, &rect, &info, 0, 1));
    // Columns and rows 17 to 22 lie well inside a dab 16 wide around (20, 20), so its soft edge
    // does not affect the comparison.
    for (int y = 17; y < 23; ++y) {
      for (int x = 17; x < 23; ++x) {
        const std::uint32_t got = depth == 32 ? l32.GetPixel(x, y) : depth == 8 ? l8.GetPixel(x, y) : l1.GetPixel(x, y);
        // The pattern is looked up with the layer's own coordinates, so it is anchored to the
        // layer's origin and not to the dab. At (19, 20) the 32-bit pattern has to give column 19
        // mod 2 = 1, which is 0xFFAABBCC.
        const std::uint32_t want = depth == 32  ? p32.GetPixelWrap(x, y)
                                   : depth == 8 ? p8.GetPixelWrap(x, y)
                                                : p1.GetPixelWrap(x, y);
        ASSERT_EQ(got, want) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace tesk
