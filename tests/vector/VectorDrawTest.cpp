// Rasterising objects: the rectangle's whole-pixel path, fill rules, the
// anti-aliasing choice, outlines and handle paths, fill lists by span and by
// pixel, brush-stroke widths and corners, panel frames with their edit
// marks, page templates, thick lines.
#include "vector/CMangaVector.h"

#include "core/MathUtil.h"
#include "engine/CMangaEngine.h"
#include "geometry/internal/SpanColours.h"
#include "tests/vector/VectorFixtures.h"
#include "vector/ThickLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace tesk {
namespace {

using namespace testing_vector;

// Pixels neither untouched nor fully painted: anti-aliased edges.
int PartialPixels(const CImage32& image, std::uint32_t painted) {
  // Both comparisons are exact, so the count holds only for an image that started as zero and was
  // painted in one opaque colour.
  return CountPixels(image, [&](std::uint32_t p) { return p != 0 && p != painted; });
}

// Leaves alpha, anti-aliasing, rounding and turn at their defaults; tests that need another value
// set it afterwards.
void MakeRectangle(CMangaVector& v, int x, int y, int w, int h) {
  v.prop.kind = kVectorKindRectangle;
  v.prop.color = kRed;
  v.bounds.Set(x, y, w, h);
}

TEST(VectorDrawTest, AnUnturnedRectangleFillsWholePixels) {
  CMangaVector rect;
  MakeRectangle(rect, 10, 10, 5, 5);
  // Asks for smoothing on purpose: the edges below fall between pixels, and still no partly
  // covered pixel may appear.
  rect.prop.aa = true;
  TMangaRenderInfo info;
  info.scaleX = info.scaleY = 0.5;
  info.originX = 0.25;
  CImage32 image = Blank(20, 20, 0x80102030);
  rect.Draw(image, info);
  // Checks the fixture itself: an image with nothing painted has to give the default rectangle.
  EXPECT_EQ(PaintedBounds(Blank(1, 1)), NRECT());
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      // The mapping takes 10 to 10 * 0.5 + 0.25 = 5.25 and 15 to 7.75 along x, and to 5 and 7.5
      // along y. Each pixel touched is filled whole, which gives 5 to 7 both ways.
      const bool inside = x >= 5 && x <= 7 && y >= 5 && y <= 7;
      EXPECT_EQ(image.GetPixel(x, y), inside ? kRed : 0x80102030u) << x << "," << y << ": alpha 255 replaces";
    }
  }
  rect.prop.alpha = 128;
  CImage32 white = Blank(20, 20, 0xFFFFFFFF);
  rect.Draw(white, info);
  const std::uint32_t blended = white.GetPixel(6, 6);
  EXPECT_EQ(blended >> 24, 0xFFu);
  EXPECT_GT((blended >> 16) & 0xFF, 0xF0u);
  // White's blue is 255 and the red adds none, so 255 * (255 - 128) / 255 = 127 is left; the
  // tolerance of 2 allows for rounding in the blend.
  EXPECT_NEAR(static_cast<int>(blended & 0xFF), 127, 2) << "half-opaque red over white";
}

TEST(VectorDrawTest, TurnedOrRoundRectanglesAreScanConvertedAndFollowTheFlag) {
  // Either change alone must take the rectangle off the whole-pixel path, so each is applied to a
  // fresh object.
  const std::function<void(CMangaVector&)> changes[] = {
      [](CMangaVector& v) { v.rot = 0.3; },
      [](CMangaVector& v) { v.prop.round = true; },
  };
  for (const auto& change : changes) {
    CMangaVector rect;
    MakeRectangle(rect, 10, 10, 40, 30);
    change(rect);
    CImage32 hard = Blank(64, 64);
    // Relies on the default object flag being off and the default render mode following that flag.
    rect.Draw(hard, TMangaRenderInfo());
    EXPECT_EQ(PartialPixels(hard, kRed), 0);
    // The box covers 40 * 30 = 1200 pixels, so 500 leaves ample room for the cut corners while
    // still proving that the inside is filled.
    EXPECT_GT(CountPixels(hard, [](std::uint32_t p) { return p == kRed; }), 500);
    rect.prop.aa = true;
    CImage32 soft = Blank(64, 64);
    rect.Draw(soft, TMangaRenderInfo());
    EXPECT_GT(PartialPixels(soft, kRed), 20);
  }
}

TEST(VectorDrawTest, TheRenderModeOverridesEachObjectsAntialiasing) {
  struct Case {
    std::uint8_t aaMode;
    bool objectAa;
    bool smooth;
  };
  // Mode 0 follows the object, 1 smooths even an object that is not anti-aliased, and 2 keeps even
  // an anti-aliased one hard. For modes 1 and 2 the object's flag is set to the opposite, so that
  // following it would fail.
  const Case cases[] = {{0, false, false}, {0, true, true}, {1, false, true}, {2, true, false}};
  for (const Case& c : cases) {
    CMangaVector ellipse;
    ellipse.prop.kind = kVectorKindEllipse;
    ellipse.prop.color = kRed;
    ellipse.prop.aa = c.objectAa;
    ellipse.bounds.Set(4, 4, 50, 40);
    TMangaRenderInfo info;
    info.aaMode = c.aaMode;
    CImage32 image = Blank(64, 64);
    ellipse.Draw(image, info);
    EXPECT_EQ(PartialPixels(image, kRed) > 0, c.smooth) << "mode " << int{c.aaMode} << " object " << c.objectAa;
  }
}

TEST(VectorDrawTest, SelfCrossingPolygonsFollowTheirRule) {
  CMangaVector star;
  star.prop.kind = kVectorKindPolygon;
  star.prop.color = kRed;
  for (int i = 0; i < 5; ++i) {
    // Starts at the top and steps 144 degrees, two fifths of a circle, so the edges join every
    // second point and cross. The pentagon in the middle is then wound twice and the points of the
    // star once.
    const double a = -kHalfPi + i * 4 * kPi / 5;
    star.points.push_back({50 + 40 * std::cos(a), 50 + 40 * std::sin(a)});
  }
  CImage32 nonZero = Blank(100, 100);
  star.Draw(nonZero, TMangaRenderInfo());
  // A winding count of 2 is not zero, so this rule fills the centre; the same count is even, so
  // the other rule leaves it open.
  EXPECT_EQ(nonZero.GetPixel(50, 52), kRed);
  star.prop.oddEven = true;
  CImage32 evenOdd = Blank(100, 100);
  star.Draw(evenOdd, TMangaRenderInfo());
  EXPECT_EQ(evenOdd.GetPixel(50, 52), 0u) << "the doubly covered centre stays open";
  EXPECT_EQ(evenOdd.GetPixel(50, 20), kRed) << "a point of the star";
}

TEST(VectorDrawTest, OutlinesFollowTheMappingAndHandlePathsStayInDocumentPixels) {
  TMangaRenderInfo info;
  // The two axes get different scales, origins and offsets, so that mixing them up cannot give the
  // expected numbers.
  info.scaleX = 2.0;
  info.scaleY = 3.0;
  info.originX = 5;
  info.originY = 7;
  info.offsetX = 1;
  info.offsetY = -1;
  info.collectHandles = 1;
  CImage32 image = Blank(300, 300);

  CMangaVector poly;
  poly.prop.kind = kVectorKindPolygon;
  poly.points = {{0, 1}, {10, 1}, {10, 11}};
  poly.BuildOutline(image, info);
  // A target coordinate is (document + offset) * scale + origin. For the last point that is (10 +
  // 1) * 2 + 5 = 27 and (11 - 1) * 3 + 7 = 37. The handle path takes the offset alone, giving (11,
  // 10).
  EXPECT_EQ(poly.outline, (std::vector<CVector2<double>>{{7, 7}, {27, 7}, {27, 37}}));
  EXPECT_EQ(poly.handlePath, (std::vector<CVector2<double>>{{1, 0}, {11, 0}, {11, 10}, {1, 0}}))
      << "n + 1 points, closed";

  CMangaVector line;
  line.prop.kind = kVectorKindLine;
  line.points = {{0, 0}, {10, 0}, {10, 10}};
  line.BuildOutline(image, info);
  // An open line repeats no point, unlike the polygon above. Its outline runs along both sides of
  // the band, so three path points give at least six.
  EXPECT_EQ(line.handlePath.size(), 3u);
  EXPECT_GE(line.outline.size(), 6u);

  CMangaVector box;

  MakeRectangle(box, 2, 3, 10, 20);
  box.rot = 0.5;
  box.BuildOutline(image, info);
  // Eight handles and the first one again to close the path. Handle 4 is the far corner: 2 + 10 +
  // 1 = 13 and 3 + 20 - 1 = 22.
  ASSERT_EQ(box.handlePath.size(), 9u);
  EXPECT_EQ(box.handlePath.front(), box.handlePath.back());
  EXPECT_EQ(box.handlePath[4], (CVector2<double>{13, 22})) << "handles of the unturned box plus the offset";
  ASSERT_EQ(box.outline.size(), 4u);
  // The turn moves the corners but not their mean, since the box turns about its centre. The
  // document centre (7, 13) therefore has to land at (21, 43).
  double cx = 0, cy = 0;
  for (const auto& p : box.outline) cx += p.x / 4, cy += p.y / 4;
  EXPECT_NEAR(cx, (2 + 1 + 5) * 2.0 + 5, 1e-9);
  EXPECT_NEAR(cy, (3 - 1 + 10) * 3.0 + 7, 1e-9);

  // The polygon now has four points. A rebuilt handle path would hold five entries, so a size of 4
  // shows the old closed triangle still in place, while the outline has been rebuilt.
  info.collectHandles = 0;
  poly.points.push_back({0, 20});
  poly.BuildOutline(image, info);
  EXPECT_EQ(poly.handlePath.size(), 4u) << "a call without collectHandles leaves the path";
  EXPECT_EQ(poly.outline.size(), 4u);

  CMangaVector frame;
  frame.prop.kind = kVectorKindRectFrame;
  // A width of zero still leaves a band: the outer ring keeps the bounds and the inner one starts
  // at 10 + 1 = 11. Both rings ignore the turn set on the next line.
  frame.prop.width = 0;
  frame.rot = 1.0;
  frame.bounds.Set(10, 10, 40, 40);
  frame.BuildOutline(image, TMangaRenderInfo());
  ASSERT_EQ(frame.outlineSet.size(), 2u);
  EXPECT_EQ(frame.outlineSet[1], (std::vector<CVector2<double>>{{10, 10}, {50, 10}, {50, 50}, {10, 50}}))
      << "a panel box never turns";
  EXPECT_NEAR(frame.outlineSet[0][0].x, 11.0, 1e-9) << "a band is at least one pixel wide";

  CMangaVector page;
  page.prop.kind = kVectorKindComicTemplate;
  // Handles are asked for, so the empty path shows that a page template offers none, not that
  // collecting was off.
  info.collectHandles = 1;
  page.BuildOutline(image, info);
  EXPECT_TRUE(page.outline.empty());
  EXPECT_TRUE(page.handlePath.empty());
}

// A polygon covering (0, 0) .. (100, 60) with a black-to-white ramp along x
// or along y in document pixels.
void MakeRampPolygon(CMangaVector& v, bool alongY) {
  // The ramp along y ends at 50 although the shape reaches 60, so the length of the ramp can be
  // told apart from the height of the shape.
  v.prop.kind = kVectorKindPolygon;
  v.points = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
  if (alongY) v.fills.AddGradation(0, 0, kBlack, 0, 50, 0xFFFFFFFF, 0, 0, 0);
  else v.fills.AddGradation(0, 0, kBlack, 100, 0, 0xFFFFFFFF, 0, 0, 0);
}

TEST(VectorDrawTest, AFillListMovesWithTheShape) {
  CMangaVector ramp;
  MakeRampPolygon(ramp, false);
  CImage32 still = Blank(200, 80);
  ramp.Draw(still, TMangaRenderInfo());
  TMangaRenderInfo moved;
  moved.offsetX = 10;
  CImage32 shifted = Blank(200, 80);
  ramp.Draw(shifted, moved);
  // The ramp gains about 2.5 levels per pixel, so a fill that stayed behind while the shape moved
  // by 10 would be some 25 levels off.
  for (int x = 0; x < 100; x += 7) EXPECT_EQ(shifted.GetPixel(x + 10, 30), still.GetPixel(x, 30)) << x;
  // Five hundredths of the way along gives about 13 of 255, and ninety-five hundredths about 242.
  // This pins the direction of the ramp, which the comparison above would not notice if reversed.
  EXPECT_LT(still.GetPixel(5, 30) & 0xFF, 20u);
  EXPECT_GT(still.GetPixel(95, 30) & 0xFF, 230u);
  EXPECT_EQ(ramp.fills.originX, 0) << "the object's own list keeps its set-up";
}

TEST(VectorDrawTest, AFillListScalesByTheHorizontalScaleBothWays) {
  CMangaVector ramp;
  MakeRampPolygon(ramp, true);
  TMangaRenderInfo info;
  // The vertical scale stays 1, so the two can be told apart: at row 25 the horizontal scale gives
  // 25 / 100 * 255 = 64, while the vertical one would give 25 / 50 * 255, about 127.
  info.scaleX = 2.0;
  CImage32 image = Blank(200, 80);
  ramp.Draw(image, info);
  // The ramp is 50 document pixels long: 100 target pixels at the horizontal scale.
  EXPECT_NEAR(static_cast<int>(image.GetPixel(100, 25) & 0xFF), 64, 2);
  EXPECT_EQ(image.GetPixel(100, 59) >> 24, 0xFFu) << "the shape follows the vertical scale";
  EXPECT_EQ(image.GetPixel(100, 61), 0u);
}

// Extent of a horizontal stroke's outline across its path, in target pixels.
double StrokeHalfWidth(const CMangaVector& stroke, double pathY) {
  // An empty outline yields 0, so a stroke that was not built fails against any positive width.
  double most = 0.0;
  for (const auto& p : stroke.outline) most = std::max(most, std::fabs(p.y - pathY));
  return most;
}

// The outline point nearest to p.
double NearestOutlineDistance(const CMangaVector& stroke, CVector2<double> p) {
  // Measures to the outline's vertices, not to the edges between them. An empty outline yields the
  // largest double, so it cannot pass as near.
  double best = std::numeric_limits<double>::max();
  for (const auto& q : stroke.outline) best = std::min(best, std::hypot(q.x - p.x, q.y - p.y));
  return best;
}

// The third member of each point is its pressure. With pressWidth set, minR is the share of the
// width that remains at zero pressure: 1 makes pressure irrelevant and 0 lets the stroke thin to
// nothing.
void MakeStroke(CMangaVector& v, std::vector<CStrokePoint> points, int width, double minR, bool pressWidth) {
  v.prop.kind = kVectorKindBrushStroke;
  v.prop.color = kRed;
  v.prop.width = width;
  v.prop.minR = minR;
  v.prop.pressWidth = pressWidth;
  v.strokePoints = std::move(points);
}

// A seeded set of objects of every filled kind, with fill lists of
// gradations and textures, anti-aliased or not, opaque and translucent,
// drawn onto a background of clear, translucent and opaque pixels at two
// mappings: asking the fill lists for whole runs of colours gives the bytes
// of asking them pixel by pixel.
TEST(VectorDrawTest, FillListsGiveTheSamePixelsBySpanAsByPixel) {
  // Some draws below sit side by side in one argument list, where C++ leaves their order open. The
  // objects may thus differ between compilers, but both passes draw the same ones, so the
  // comparison does not depend on it.
  std::mt19937 rng(4099);
  const auto unit = [&rng] { return static_cast<double>(rng() % 10000) / 10000.0; };
  // About one colour in three gets a random alpha; the others are opaque.
  const auto argb = [&rng] { return (rng() % 3 == 0 ? rng() & 0xFFu : 0xFFu) << 24 | (rng() & 0xFFFFFFu); };
  constexpr int kW = 300, kH = 180;
  const std::int8_t kinds[] = {kVectorKindRectangle, kVectorKindEllipse,   kVectorKindPolygon,
                               kVectorKindLine,      kVectorKindBrushStroke, kVectorKindRectFrame,
                               kVectorKindPolygonFrame};
  CImage32 texture(9, 7);
  for (std::uint32_t& p : texture.Pixels()) p = argb();
  std::vector<std::unique_ptr<CMangaVector>> objects;
  for (int i = 0; i < 70; ++i) {
    auto v = std::make_unique<CMangaVector>();
    // Seventy objects over seven kinds make ten of each.
    v->prop.kind = kinds[i % 7];
    v->prop.color = argb();
    v->prop.alpha = rng() % 3 == 0 ? static_cast<std::uint8_t>(rng() & 0xFFu) : 255;
    v->prop.aa = rng() % 2 == 0;
    v->prop.oddEven = rng() % 2 == 0;
    v->prop.round = rng() % 3 == 0;
    v->prop.width = 1 + static_cast<int>(rng() % 12);
    const double cx = unit() * kW, cy = unit() * kH;
    v->bounds.Set(static_cast<int>(cx), static_cast<int>(cy), 5 + static_cast<int>(rng() % 160),
                  5 + static_cast<int>(rng() % 120));
    if (rng() % 3 == 0) v->rot = unit() * 3.0;
    // Both point lists are filled for every object, whatever its kind, so one loop serves
    // polygons, lines, frames and strokes alike.
    for (int k = 0, n = 3 + static_cast<int>(rng() % 12); k < n; ++k) {
      v->points.push_back({cx + (unit() - 0.5) * 200.0, cy + (unit() - 0.5) * 150.0});
      v->strokePoints.push_back({cx + (unit() - 0.5) * 200.0, cy + (unit() - 0.5) * 150.0, unit()});
    }
    // At least one entry each, so that no object falls back to its plain colour and skips the code
    // under test.
    for (int e = 0, n = 1 + static_cast<int>(rng() % 3); e < n; ++e) {
      if (rng() % 4 == 0) {
        v->fills.AddTexture(texture, static_cast<std::uint8_t>(rng() & 0xFFu));
        continue;
      }
      v->fills.AddGradation(cx + (unit() - 0.5) * 150.0, cy + (unit() - 0.5) * 150.0, argb(),
                            cx + (unit() - 0.5) * 150.0, cy + (unit() - 0.5) * 150.0, argb(),
                            static_cast<std::uint8_t>(rng() % 3), static_cast<std::uint8_t>(rng() % 3),
                            static_cast<std::uint8_t>(rng() % 2));
    }
    objects.push_back(std::move(v));
  }
  CImage32 background(kW, kH);
  constexpr std::uint32_t kAlphas[] = {0x00000000u, 0xFF000000u, 0x80000000u};
  // Clear pixels still carry random colour bits, so a pass that alters the colour beneath zero
  // alpha is noticed too.
  for (std::uint32_t& p : background.Pixels()) p = kAlphas[rng() % 3] | (rng() & 0xFFFFFFu);
  TMangaRenderInfo strip;
  // Moves everything 40 pixels up, so shapes near the top are cut by the edge and their runs begin
  // partway through.
  strip.originY = -40;
  strip.compositing = 1;
  TMangaRenderInfo zoomed;
  zoomed.scaleX = zoomed.scaleY = 0.75;
  // A half-pixel origin with a scale of 0.75 puts the fill's sample points between document
  // pixels, where rounding differences would show.
  zoomed.originX = 12.5;
  zoomed.offsetX = 3;
  zoomed.offsetY = -7;
  for (const TMangaRenderInfo& info : {TMangaRenderInfo(), strip, zoomed}) {
    // Each pass starts from its own copy of the background and draws the objects in the same
    // order. They overlap, so a difference in an early one can carry on into the blends above it.
    std::array<CImage32, 2> images = {background, background};
    for (int bySpan = 0; bySpan < 2; ++bySpan) {
      geometry_internal::SetSpanColoursEnabled(bySpan == 1);
      for (const auto& v : objects) v->Draw(images[static_cast<std::size_t>(bySpan)], info);
    }
    // The switch belongs to no object and outlasts this test. It is set on before the comparison
    // because a failing ASSERT_EQ returns at once.
    geometry_internal::SetSpanColoursEnabled(true);
    int changed = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        ASSERT_EQ(images[1].GetPixel(x, y), images[0].GetPixel(x, y)) << x << ", " << y;
        changed += images[1].GetPixel(x, y) != background.GetPixel(x, y) ? 1 : 0;
      }
    }
    EXPECT_GT(changed, kW * kH / 2) << "the objects cover most of the image";
  }
}

TEST(VectorDrawTest, BrushStrokeWidthsFollowPressureAndTheRate) {
  CImage32 image = Blank(200, 200);
  TMangaRenderInfo info;
  info.scaleX = 2.0;
  info.scaleY = 2.0;
  CMangaVector light;
  MakeStroke(light, {{10, 50, 0}, {40, 50, 0}, {80, 50, 0}}, 10, 0.25, true);
  light.BuildOutline(image, info);
  // A quarter of the width 10, doubled by the scale and halved for one side, is 2.5. The path
  // itself lies at 50 * 2 = 100.
  EXPECT_NEAR(StrokeHalfWidth(light, 100), 0.25 * 10 * 2.0 * 0.5, 1e-9) << "the width at zero pressure";
  CMangaVector steady;
  MakeStroke(steady, {{10, 50, 0}, {40, 50, 0.3}, {80, 50, 1}}, 10, 1.0, true);
  steady.BuildOutline(image, info);
  // A rate of 1 cancels the differing pressures, so each vertex lies exactly half of 20 away from
  // the path, those at the ends included.
  for (const auto& p : steady.outline) EXPECT_NEAR(std::fabs(p.y - 100), 10.0, 1e-9);
}

// With full widths everywhere the rate at zero pressure matters only where
// a node narrowed.
bool AnyNodeNarrows(std::vector<CStrokePoint> points, bool pressWidth) {
  // Builds the same points with a rate of 0 and of 1 and compares the outlines exactly. With
  // pressWidth set, the points must have pressure 1, or ordinary thinning would be taken for a
  // narrowed corner.
  CImage32 image = Blank(200, 200);
  CMangaVector zeroRate, fullRate;
  MakeStroke(zeroRate, points, 20, 0.0, pressWidth);
  MakeStroke(fullRate, points, 20, 1.0, pressWidth);
  zeroRate.BuildOutline(image, TMangaRenderInfo());
  fullRate.BuildOutline(image, TMangaRenderInfo());
  return zeroRate.outline != fullRate.outline;
}

TEST(VectorDrawTest, OnlyIsolatedSharpCornersNarrow) {
  // A turn of 124 degrees at (50, 50) between straight runs: the stroke narrows to a
  // point there, whatever the pressure setting.
  const std::vector<CStrokePoint> hairpin = {{10, 50, 1}, {30, 50, 1}, {50, 50, 1}, {30, 80, 1}, {10, 110, 1}};
  for (const bool pressWidth : {false, true}) {
    CImage32 image = Blank(200, 200);
    CMangaVector corner;
    MakeStroke(corner, hairpin, 20, 0.0, pressWidth);
    corner.BuildOutline(image, TMangaRenderInfo());
    // With a rate of 0 the narrowed node has no width left, so an outline vertex falls on the path
    // point itself. The end at (10, 50) keeps half of 20.
    EXPECT_LT(NearestOutlineDistance(corner, {50, 50}), 1e-6) << pressWidth;
    EXPECT_NEAR(NearestOutlineDistance(corner, {10, 50}), 10.0, 1e-6) << "an end keeps its width";
  }
  EXPECT_TRUE(AnyNodeNarrows(hairpin, false));
  // Two sharp corners side by side keep their widths.
  EXPECT_FALSE(AnyNodeNarrows({{10, 50, 1}, {30, 50, 1}, {50, 50, 1}, {15, 55, 1}, {50, 60, 1}, {70, 60, 1}, {90, 60, 1}},
                              false));
  // Three points turning back: the ends turn as sharply, and ends never narrow.
  EXPECT_FALSE(AnyNodeNarrows({{10, 50, 1}, {50, 50, 1}, {12, 56, 1}}, false));
}

TEST(VectorDrawTest, AStrokeOffTheTargetHasNoOutlineButKeepsItsHandles) {
  CImage32 image = Blank(50, 50);
  TMangaRenderInfo info;
  info.collectHandles = 1;
  CMangaVector stroke;
  // The path starts 50 pixels beyond the image and the half width is only 2, so nothing can reach
  // it.
  MakeStroke(stroke, {{100, 100, 1}, {150, 120, 1}}, 4, 0, true);
  stroke.BuildOutline(image, info);
  EXPECT_TRUE(stroke.outline.empty());
  EXPECT_EQ(stroke.handlePath.size(), 2u);
  CMangaVector reaching;
  // Starts 5 pixels outside, but half of the width 20 brings the edge back to 55 - 10 = 45, inside
  // the 50 columns.
  MakeStroke(reaching, {{55, 10, 1}, {90, 10, 1}}, 20, 0, true);
  reaching.BuildOutline(image, info);
  EXPECT_FALSE(reaching.outline.empty()) << "its half width reaches into the target";
}

TEST(VectorDrawTest, PanelFramesAreBandsAndAxisParallelOnesAreNeverSmoothed) {
  struct Case {
    std::int8_t kind;
    std::vector<CVector2<double>> points;
    bool smooth;
  };
  // The first two rows give the same rectangle, once by its bounds and once by its points. The
  // third slants two edges, which alone makes it eligible for smoothing.
  const Case cases[] = {
      {kVectorKindRectFrame, {}, false},
      {kVectorKindPolygonFrame, {{10, 10}, {90, 10}, {90, 70}, {10, 70}}, false},
      {kVectorKindPolygonFrame, {{10, 10}, {90, 15}, {85, 70}, {10, 70}}, true},
  };
  for (const Case& c : cases) {
    CMangaVector frame;
    frame.prop.kind = c.kind;
    frame.prop.color = kRed;
    frame.prop.width = 4;
    frame.prop.aa = true;
    frame.bounds.Set(10, 10, 80, 60);
    frame.points = c.points;
    TMangaRenderInfo info;
    // Forces smoothing on, so the hard edges of the first two rows come from the shape and not
    // from the mode.
    info.aaMode = 1;
    CImage32 image = Blank(100, 100);
    frame.Draw(image, info);
    EXPECT_EQ(PartialPixels(image, kRed) > 0, c.smooth) << int{c.kind};
    EXPECT_EQ(image.GetPixel(50, 40), 0u) << "the inside of the band stays open";
    EXPECT_EQ(image.GetPixel(12, 40), kRed) << "the band along the left edge";
  }
}

void MakeRectFrame(CMangaVector& frame, int x, int y, int w, int h) {
  frame.prop.kind = kVectorKindRectFrame;
  frame.prop.color = kBlack;
  frame.prop.width = 3;
  frame.bounds.Set(x, y, w, h);
}

TEST(VectorDrawTest, TheEditedRectangularPanelShowsGuidesAndItsGrownArea) {
  for (const int gap : {0, 5}) {
    CMangaVector frame;
    MakeRectFrame(frame, 100, 50, 200, 300);
    TMangaRenderInfo info;
    info.editFrame = 1;
    info.frameGapX = info.frameGapY = gap;
    CImage32 image = Blank(400, 400);
    frame.Draw(image, info);
    // Compares the colour bits only, since the guides and the tint may have any alpha.
    const auto guide = [&](int x, int y) { return (image.GetPixel(x, y) & 0x00FFFFFF) == 0xFF0000; };
    // Each edge gets a guide two pixels wide, the edge coordinate and the one before it: 99 and
    // 100 for x = 100, 299 and 300 for x = 300. Sampling at 2 and 398 shows that they cross the
    // image and do not stop at the panel.
    for (const int c : {99, 100, 299, 300}) EXPECT_TRUE(guide(c, 2) && guide(c, 398)) << "column " << c;
    for (const int r : {49, 50, 349, 350}) EXPECT_TRUE(guide(2, r) && guide(398, r)) << "row " << r;
    EXPECT_FALSE(guide(98, 2));
    EXPECT_FALSE(guide(301, 2));
    EXPECT_TRUE(guide(200, 200)) << "the panel is tinted";
    // With a gap of 5 the tint starts at 100 - 5 = 95, so column 97 is tinted only then and column
    // 94 in neither case.
    EXPECT_EQ(guide(97, 200), gap == 5) << "the tint grows by the gap";
    EXPECT_FALSE(guide(94, 200));
    EXPECT_EQ(image.GetPixel(101, 200), kBlack) << "the band lies over the marks";
  }
}

TEST(VectorDrawTest, ATriangularPanelGrowsEachEdgeAwayFromItsCentre) {
  CMangaVector frame;
  frame.prop.kind = kVectorKindPolygonFrame;
  frame.prop.color = kBlack;
  frame.points = {{100, 100}, {300, 100}, {200, 300}};
  TMangaRenderInfo info;
  info.editFrame = 1;
  info.frameGapX = info.frameGapY = 10;
  // No vertex is being dragged, so only the tint is drawn and the cross-hair stays away.
  info.editIndex = -1;
  CImage32 image = Blank(400, 400);
  frame.Draw(image, info);
  const auto tinted = [&](int x, int y) { return (image.GetPixel(x, y) & 0x00FFFFFF) == 0xFF0000; };
  // The top edge at y = 100 moves to 90, which puts row 95 inside and row 85 outside. Below, (200,
  // 305) lies under the lowest vertex at y = 300 and is reached only once the edges meeting there
  // have moved out.
  EXPECT_TRUE(tinted(200, 95)) << "the flat top edge moved up by 10";
  EXPECT_FALSE(tinted(200, 85));
  EXPECT_TRUE(tinted(200, 305)) << "both steep edges moved outwards by 10";
  EXPECT_FALSE(tinted(200, 2)) << "no guides without a dragged vertex";

  info.editIndex = 1;
  CImage32 marked = Blank(400, 400);
  frame.Draw(marked, info);
  // Vertex 1 is (300, 100). Equal, painted pixels in columns 300 and 301 at opposite ends show one
  // hair two pixels wide over the full height.
  EXPECT_EQ(marked.GetPixel(300, 2), marked.GetPixel(301, 398)) << "a cross-hair through the dragged vertex";
  EXPECT_NE(marked.GetPixel(300, 2), 0u);
  EXPECT_NE(marked.GetPixel(2, 101), 0u);
}

// The default template in a small 60 dpi document keeps the test image small.
class TemplateDrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no template is drawn for a
    // document that was not created.
    ASSERT_TRUE(engine.Create(700, 900, kLayerKindVector));
    engine.SetDpi(60);
    page.prop.kind = kVectorKindComicTemplate;
    page.SetEngine(&engine);
  }
  // The 60 must match the SetDpi call, or the expected marks drift from the drawn ones. At this
  // density 2.54 cm is 60 pixels.
  double Px(double cm) const { return CmToPixel(cm, 60); }

  // Declared before the page, which is given its address, so it is destroyed after the page.
  CMangaEngine engine{nullptr, nullptr};
  CMangaVector page;
};

TEST_F(TemplateDrawTest, CropMarksAlwaysAndFrameGuidesOnlyInTheView) {
  const double cx = 350, cy = 450;
  const double hw = Px(22) / 2, hh = Px(31) / 2, bleed = Px(0.3), length = Px(2);
  // The trim width of 22 cm is about 520 pixels, so the bleed corner lies near 350 - 260 - 7 = 83.
  const int left = TruncateToInt32(cx - hw - bleed);
  const int top = TruncateToInt32(cy - hh - bleed);
  const int innerLeft = TruncateToInt32(cx - Px(18) / 2);
  for (const bool compositing : {true, false}) {
    TMangaRenderInfo info;
    info.compositing = compositing;
    info.offsetX = 40;  // a layer move does not move the template
    CImage32 image = Blank(700, 900);
    page.Draw(image, info);
    EXPECT_EQ(image.GetPixel(left, top - 5), kBlack) << "bleed corner mark, up";
    EXPECT_EQ(image.GetPixel(left - 5, top + 1), kBlack) << "bleed corner mark, left";
    EXPECT_EQ(image.GetPixel(TruncateToInt32(left + bleed), top - 5), kBlack) << "trim corner mark";
    // Two pixels short of the far end of a 2 cm mark, so this checks its length as well as its
    // place.
    EXPECT_EQ(image.GetPixel(350, top - TruncateToInt32(length) + 2), kBlack) << "middle mark above";
    EXPECT_EQ(image.GetPixel(left + 5, top + 5), 0u) << "inside the page";
    const std::uint32_t guide = image.GetPixel(innerLeft, 300);
    // The guide is a help for the view only and must be missing when compositing, while the crop
    // marks above are expected both times.
    EXPECT_EQ(guide != 0, !compositing) << "the inner frame guide";
    if (!compositing) {
      EXPECT_EQ(guide & 0x00FFFFFF, 0x0040FFu);
    }
  }
}

TEST_F(TemplateDrawTest, ASpreadMarksOnlyItsOuterCorners) {
  page.prop.templateSize.open = true;
  CImage32 image = Blank(1400, 900);
  // The spread is centred on the engine's document, so that is made as wide as the image. The page
  // points to this same engine, so it needs no second SetEngine.
  ASSERT_TRUE(engine.Create(1400, 900, kLayerKindVector));
  engine.SetDpi(60);
  TMangaRenderInfo info;
  info.compositing = 1;
  page.Draw(image, info);
  const double hw = Px(22) / 2, hh = Px(31) / 2, bleed = Px(0.3);
  // The two pages share the edge at x = 700, so their centres lie half a page width, about 260
  // pixels, to either side of it.
  const double leftCentre = 700 - hw, rightCentre = 700 + hw;
  const int top = TruncateToInt32(450 - hh - bleed);
  EXPECT_EQ(image.GetPixel(TruncateToInt32(leftCentre - hw - bleed), top - 5), kBlack);
  EXPECT_EQ(image.GetPixel(TruncateToInt32(rightCentre + hw + bleed), top - 5), kBlack);
  EXPECT_EQ(image.GetPixel(TruncateToInt32(leftCentre), top - 5), kBlack) << "middle mark of the left page";
  EXPECT_EQ(image.GetPixel(700, top - 5), 0u) << "nothing where the pages meet";
}

TEST(ThickLineTest, CopiesCoverTheirRowsAndColumns) {
  struct Case {
    void (*draw)(CImage32&, int, int, int, int, std::uint32_t, std::uint8_t);
    bool horizontal;
    std::vector<int> covered;  // rows (horizontal line at y 10) or columns (vertical at x 10)
  };
  // A line of two adds its copy on the lower side, at 9 beside 10, while a line of three takes one
  // on each side.
  const Case cases[] = {{&DrawLine2Y, true, {9, 10}},
                        {&DrawLine3Y, true, {9, 10, 11}},
                        {&DrawLine2X, false, {9, 10}},
                        {&DrawLine3X, false, {9, 10, 11}}};
  for (const Case& c : cases) {
    CImage32 image = Blank(20, 20);
    if (c.horizontal) c.draw(image, 2, 10, 17, 10, kBlack, 255);
    else c.draw(image, 10, 2, 10, 17, kBlack, 255);
    // Looks at three positions either side of the line, so a copy too many shows up as well as one
    // missing. The samples at 5 lie between the line's ends at 2 and 17.
    for (int i = 7; i <= 13; ++i) {
      const bool on = std::count(c.covered.begin(), c.covered.end(), i) == 1;
      const std::uint32_t p = c.horizontal ? image.GetPixel(5, i) : image.GetPixel(i, 5);
      EXPECT_EQ(p, on ? kBlack : 0u) << i;
    }
  }
  CImage32 edge = Blank(20, 20);
  // The copy for row -1 falls outside the image; rows 0 and 1 must be painted all the same.
  DrawLine3Y(edge, 0, 0, 19, 0, kBlack, 255);
  EXPECT_EQ(edge.GetPixel(5, 0), kBlack) << "the copies inside are drawn when one falls outside";
  EXPECT_EQ(edge.GetPixel(5, 1), kBlack);
}

}  // namespace
}  // namespace tesk
