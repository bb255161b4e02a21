// The snap state: start values, rounding to steps and snapping of shape-tool
// positions (negative coordinates mirrored), and mirroring the curve guide.
#include "engine/CMangaAlign.h"

#include "engine/TGridSetting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tesk {
namespace {

// A fresh snap state has both snap modes off and -1 in the base point, the drag index and the
// stroke states. The button rectangles start empty although their 20 x 20 icons already exist. The
// start angle is atan(1), a quarter of pi or 45 degrees.
TEST(CMangaAlign, StartValues) {
  const CMangaAlign snap;
  EXPECT_EQ(snap.basePoint.x, -1.0);
  EXPECT_EQ(snap.basePoint.y, -1.0);
  EXPECT_EQ(snap.baseCursor.x, -1.0);
  EXPECT_DOUBLE_EQ(snap.parallelAngle, std::atan(1.0));
  EXPECT_EQ(snap.centerX, 10);
  EXPECT_EQ(snap.dragPointIndex, -1);
  EXPECT_EQ(snap.GetShapeSnap(), kShapeSnapOff);
  EXPECT_EQ(snap.GetBrushSnap(), kBrushSnapOff);
  for (const int v : snap.strokeSnapState) EXPECT_EQ(v, -1);
  for (const auto& button : snap.panelButtons) {
    ASSERT_EQ(button.icon.GetWidth(), 20);
    ASSERT_EQ(button.icon.GetHeight(), 20);
    EXPECT_EQ(button.icon.GetPixel(7, 13), 0xFFFFFFFFu);
    EXPECT_TRUE(button.rect.IsEmpty());
  }
}

TEST(CMangaAlign, RoundToStep) {
  struct TCase {
    double value, step, expect;
  };
  // One centimetre at 600 dpi, about 236.22 pixels.
  const double cm600 = 600 / 2.54;
  const TCase cases[] = {
      {14.9, 10, 10},     {15.0, 10, 10},      {15.5, 10, 20},       {300, cm600, 236},  {400, cm600, 472},
      {0.0, 10, 0},       {-14.9, 10, -10},    {-15.0, 10, -10},     {-15.5, 10, -20},   {-10.0, 10, -10},
      {-300, cm600, -236}, {5, 1e-6, 5},       {5.5, 0.0, 6},        {-5.5, 0.0, -6},    {7.2, std::nan(""), 7},
      {1e9, 100, 1e9},    {3000.0, 6e6 / 2.54, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " by " << c.step);
    EXPECT_EQ(RoundToStep(c.value, c.step), c.expect);
  }
}

// Grid modes take the step from the grid and work only while it is shown; ruler modes take it from
// the resolution and snap with the grid hidden. At 600 dpi a millimetre is 23.62 pixels, so 35 is
// 1.48 steps and 12 is 0.51, and both land on 24.
TEST(CMangaAlign, SnapShapePoint) {
  TGridSetting grid;
  grid.SetPixel(10, 25);
  struct TCase {
    const char* what;
    std::uint8_t mode;
    bool shown;
    std::uint8_t unit;
    double x, y, expectX, expectY;
  };
  const TCase cases[] = {
      {"off: whole pixels", kShapeSnapOff, true, 0, 14.4, 14.5, 14, 15},
      {"off, negative: halves away from zero", kShapeSnapOff, true, 0, -14.4, -14.5, -14, -15},
      {"grid hidden: whole pixels", kShapeSnapGrid, false, 0, 14.4, 14.5, 14, 15},
      {"pixel grid", kShapeSnapGrid, true, 0, 14.9, 37.6, 10, 50},
      {"pixel grid, negative mirrored", kShapeSnapGrid, true, 0, -14.9, -37.6, -10, -50},
      {"cm grid at 600 dpi", kShapeSnapGrid, true, 1, 300, 400, 236, 472},
      {"inch grid at 600 dpi", kShapeSnapGrid, true, 2, 899, 901, 600, 1200},
      {"cm ruler", kShapeSnapRulerCm, false, 0, 300, -400, 236, -472},
      {"mm ruler", kShapeSnapRulerMm, false, 0, 35.0, 12.0, 24, 24},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CMangaAlign snap;
    snap.SetShapeSnap(c.mode);
    // Work on a copy, because SetCm and SetInch also switch the unit and would carry over into the
    // next case.
    TGridSetting g = grid;
    g.show = c.shown;
    if (c.unit == 1) g.SetCm(1.0, 1.0);
    if (c.unit == 2) g.SetInch(1.0, 1.0);
    double x = -1, y = -1;
    SnapShapePoint(&snap, &g, 600, c.x, c.y, &x, &y);
    EXPECT_EQ(x, c.expectX);
    EXPECT_EQ(y, c.expectY);
  }
  // Without a snap state the outputs are not written, so the preset 3 and 4 must survive.
  double x = 3, y = 4;
  SnapShapePoint(nullptr, &grid, 600, 10, 10, &x, &y);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
}

// Each setter clamps its two values separately and makes its own unit the current one.
TEST(TGridSetting, SettersClampAndChooseTheUnit) {
  TGridSetting g;
  EXPECT_EQ(g.unit, TGridSetting::kUnitCm);
  EXPECT_EQ(g.pixelX, 100);
  g.SetPixel(3, 2000);
  EXPECT_EQ(g.pixelX, 5);
  EXPECT_EQ(g.pixelY, 1000);
  EXPECT_EQ(g.unit, TGridSetting::kUnitPixel);
  g.SetCm(0.05, 250.0);
  EXPECT_EQ(g.cmX, 0.1);
  EXPECT_EQ(g.cmY, 100.0);
  // NaN compares false with both bounds, so an ordinary range test would let it through; it has to
  // end at the lower bound.
  g.SetInch(std::nan(""), 2.0);
  EXPECT_EQ(g.inchX, 0.1);
  EXPECT_EQ(g.unit, TGridSetting::kUnitInch);
}

// The curve is mirrored within its own extent: y runs from 0 to 8, so each y becomes 8 - y, and x
// from 0 to 10 becomes 10 - x. The flip also writes the result to curveBase, keeping the two lists
// equal.
TEST(CMangaAlign, MirrorTheCurve) {
  CMangaAlign snap;
  snap.curvePoints = {{0, 0}, {10, 2}, {4, 8}};
  snap.FlipCurveVertical();
  const std::vector<CVector2<double>> vertical = {{0, 8}, {10, 6}, {4, 0}};
  EXPECT_EQ(snap.curvePoints, vertical);
  EXPECT_EQ(snap.curveBase, vertical);
  snap.FlipCurveHorizontal();
  const std::vector<CVector2<double>> both = {{10, 8}, {0, 6}, {6, 0}};
  EXPECT_EQ(snap.curvePoints, both);

  // A single point mirrors onto itself, so curveBase, deliberately different here, is what shows
  // that the flip leaves early.
  CMangaAlign one;
  one.curvePoints = {{3, 4}};
  one.curveBase = {{9, 9}, {1, 1}};
  one.FlipCurveVertical();
  EXPECT_EQ(one.curvePoints, (std::vector<CVector2<double>>{{3, 4}}));
  EXPECT_EQ(one.curveBase.size(), 2u) << "not touched";
}

}  // namespace
}  // namespace tesk
