// The stroke renderer: the reported rectangle holds every change of every
// kind at every depth; dab spacing and radii; the edge pen, round brush,
// airbrush, watercolour and dot kinds; segments and restarts.
#include "brush/CBrushStroke.h"
#include "brush/CBrushTip.h"
#include "brush/CMangaBrush.h"
#include "brush/RoundDab.h"
#include "core/MathUtil.h"
#include "image/CDither.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace tesk {
namespace {

// Draws strokes with CMangaBrush into small in-memory layers and checks the pixels, reported
// rectangles and paint state against values worked out apart from the renderer. A stroke test
// gives a CBrushStroke its CBrushInfo and points, picks a kind, binds a TWorkspace to the renderer
// and then draws, with DrawNewSegment while points arrive or with DrawStroke over a range of point
// indices. Stroke points, layers and reported rectangles use layer coordinates, while coverage,
// colour and mask use canvas coordinates, so buffer checks have to apply the layer's offset. Dabs
// that should have been drawn are replayed with DrawDab8 and compared pixel by pixel with
// coverageA. Random content and strokes come from fixed seeds, so the order of the random draws is
// part of the tests.
constexpr int kCanvasW = 160, kCanvasH = 120;

void AddPoint(CBrushStroke& stroke, double x, double y, double pressure = 1.0) {
  TStrokePoint p;
  p.x = x;
  p.y = y;
  p.pressure = pressure;
  stroke.AddInputPoint(p, 1.0, true, false);
}

// A click: two points on one spot, read exactly, so the stroke has one position.
void Click(CBrushStroke& stroke, CBrushInfo& brush, double x, double y, double pressure = 1.0) {
  stroke.SetBrushInfo(&brush);
  // The second point lies exactly on the first, so it has to be kept for the index range 0 to 1 to
  // be a segment that can be drawn.
  stroke.keepDuplicates = 1;
  stroke.curveInterpolation = 0;
  AddPoint(stroke, x, y, pressure);
  AddPoint(stroke, x, y, pressure);
}

// A layer of each depth with its backup, and the document's canvas-sized
// work images; the layer lies at (offsetX, offsetY) on the canvas.
struct TWorkspace {
  int offsetX = 0, offsetY = 0;
  CImageTile32 layer32, backup32, colour, blur32;
  CImageTile8 layer8, backup8, blur8, coverageA, coverageB, mask;
  CImageTile1 layer1, backup1;
  // Set by Fill. While it is false, Bind passes no mask at all rather than the blank one, whose
  // zeros would stand for an empty selection.
  bool masked = false;

  // Layer pixel (x, y) belongs to canvas pixel (x + ox, y + oy). With ox = -9 the first nine layer
  // columns lie left of the canvas and have no coverage pixel. A constructor cannot use ASSERT,
  // which returns from the function, so a failed Resize is reported while the test goes on.
  TWorkspace(int layerW, int layerH, int ox, int oy) : offsetX(ox), offsetY(oy) {
    for (auto* i : {&layer32, &backup32, &blur32}) EXPECT_TRUE(i->Resize(layerW, layerH));
    for (auto* i : {&layer8, &backup8, &blur8}) EXPECT_TRUE(i->Resize(layerW, layerH));
    for (auto* i : {&layer1, &backup1}) EXPECT_TRUE(i->Resize(layerW, layerH));
    EXPECT_TRUE(colour.Resize(kCanvasW, kCanvasH));
    for (auto* i : {&coverageA, &coverageB, &mask}) EXPECT_TRUE(i->Resize(kCanvasW, kCanvasH));
  }

  // Seeded content in the layers (and their backups), and a mask with a hole.
  void Fill(std::mt19937& rng, bool withMask) {
    std::uniform_int_distribution<int> any(0, 255);
    for (int y = 0; y < layer8.GetHeight(); y += 3) {
      // The starting column shifts with the row, to 0, 1, 2, 3 and 4 for y = 0, 3, 6, 9 and 12, so
      // the dots do not line up in columns. The size of layer8 serves for all three layers because
      // the constructor makes them equal.
      for (int x = (y * 7) % 5; x < layer8.GetWidth(); x += 4) {
        // The colour is fixed and only the alpha is random, so strokes meet anything from
        // transparent to opaque pixels.
        layer32.SetPixel(x, y, static_cast<std::uint32_t>(any(rng)) << 24 | 0x00406080u);
        layer8.SetPixel(x, y, static_cast<std::uint8_t>(any(rng)));
        layer1.SetPixel(x, y, any(rng) > 127);
      }
    }
    // The backups are copied after the dots are set, so layer and backup agree before the first
    // dab. Every later count of changes relies on this.
    backup32.Assign(layer32);
    backup8.Assign(layer8);
    backup1.Assign(layer1);
    masked = withMask;
    if (withMask) {
      for (int y = 0; y < kCanvasH; ++y) {
        // The holes are diagonal bands of 16-pixel blocks: block (0, 0) is 0, while (16, 0) reads
        // 76. Elsewhere the values run from 60 to 219, on both sides of the 128 from which a 1-bit
        // target admits a pixel.
        for (int x = 0; x < kCanvasW; ++x) mask.SetPixel(x, y, (x / 16 + y / 16) % 3 == 0 ? 0 : 60 + (x % 190));
      }
    }
  }

  // Points the renderer at the images of one depth; any depth other than 32 and 8 counts as 1. The
  // two coverage buffers serve all depths, the colour buffer goes only with 32 bits, and 1 bit
  // takes no blur image. The callers bind again after adding a point and before drawing.
  void Bind(CMangaBrush& brush, int depth, CBrushStroke& stroke) {
    brush.SetOffset(offsetX, offsetY);
    CImageTile8* m = masked ? &mask : nullptr;
    if (depth == 32) {
      brush.SetTarget32(&stroke, &layer32, &backup32, &coverageA, &coverageB, &colour, m, &blur32);
    } else if (depth == 8) {
      brush.SetTarget8(&stroke, &layer8, &backup8, &coverageA, &coverageB, m, &blur8);
    } else {
      brush.SetTarget1(&stroke, &layer1, &backup1, &coverageA, &coverageB, m);
    }
  }
};

// Every pixel outside `area` equal in both images.
template <class TTile>
int CountChangesOutside(const TTile& a, const TTile& b, const NRECT& area) {
  // Both images must have the same size, as the loops follow `a`. A default NRECT as the area
  // makes this a count over the whole image.
  int changes = 0;
  for (int y = 0; y < a.GetHeight(); ++y) {
    for (int x = 0; x < a.GetWidth(); ++x) {
      if (!area.Contains(x, y) && a.GetPixel(x, y) != b.GetPixel(x, y)) ++changes;
    }
  }
  return changes;
}

// Canvas pixels outside `area` (layer coordinates) that a buffer holds.
template <class TTile>
int CountMarksOutside(const TTile& canvas, const NRECT& area, int ox, int oy) {
  int marks = 0;
  for (int y = 0; y < canvas.GetHeight(); ++y) {
    for (int x = 0; x < canvas.GetWidth(); ++x) {
      // The offset is taken off to bring the canvas pixel into the layer coordinates of `area`:
      // with offset (6, -4), canvas (10, 10) is tested as layer (4, 14). Pixels off the layer are
      // counted too, so coverage may not spill there unreported.
      if (!area.Contains(x - ox, y - oy) && canvas.GetPixel(x, y) != 0) ++marks;
    }
  }
  return marks;
}

// A tip whose ink reaches its edges (so that every scale and turn shows
// the whole square), and its levels.
void MakeTip(CBrushTip& tip, int w, int h) {
  ASSERT_TRUE(tip.tip.Resize(w, h));
  for (int y = 0; y < h; ++y) {
    // The values run from 80 to 255, with 80 at (0, 0), so no pixel of the tip is blank and its
    // outermost rows and columns leave ink.
    for (int x = 0; x < w; ++x) tip.tip.SetPixel(x, y, static_cast<std::uint8_t>(80 + (x * 7 + y * 13) % 176));
  }
  // The levels are built from the tip's pixels, so those must be written first, and the source set
  // before Resize and Build.
  tip.levels.SetSource(&tip.tip);
  ASSERT_TRUE(tip.levels.Resize());
  ASSERT_TRUE(tip.levels.Build());
}

// Pattern images of every depth for the pattern stamp.
struct TStampPatterns {
  // The three patterns differ in size and most sides are odd, so an exchange of width and height
  // or a wrong repeat is less likely to go unseen.
  CImage32 p32{5, 3};
  CImage8 p8{4, 4};
  CImage1 p1;
  TStampPatterns() {
    EXPECT_TRUE(p1.Resize(3, 2));
    // The largest step, 14 * 0x111111 = 0xEEEEEE, stays below the alpha byte, so every pixel
    // remains opaque.
    for (int i = 0; i < 15; ++i) p32.SetPixel(i % 5, i / 5, 0xFF000000u | static_cast<std::uint32_t>(i * 0x111111));
    for (int i = 0; i < 16; ++i) p8.SetPixel(i % 4, i / 4, static_cast<std::uint8_t>(i * 16));
    p1.SetPixel(0, 0, 1);
    p1.SetPixel(2, 1, 1);
  }
};

TEST(StrokeRenderer, ReportedRectanglesHoldEveryChange) {
  // Built before any drawing because round 2 draws with info.noise on.
  BuildNoiseTexture();
  const std::uint8_t kinds[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 15};
  CBrushTip tip;
  MakeTip(tip, 37, 23);
  const TStampPatterns patterns;
  std::set<std::pair<int, int>> drawnKinds;  // (depth, kind) that changed the layer
  // One generator runs through all depths, kinds and rounds, so adding a kind or one more random
  // draw changes every case after it.
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int calls = 0;
  for (const int depth : {32, 8, 1}) {
    for (const std::uint8_t kind : kinds) {
      for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(::testing::Message() << "depth " << depth << " kind " << int(kind) << " round " << round);
        // The offsets let the layer hang over different canvas edges: the top in round 0, the left
        // and top in round 1. In round 2 it covers columns 6 to 145 and rows 13 to 112 and lies
        // wholly on the canvas.
        TWorkspace ws(140, 100, round == 1 ? -9 : 6, round == 2 ? 13 : -4);
        ws.Fill(rng, round == 2);
        CBrushInfo brush;
        // The width falls between 2 and 52 pixels, so both small dabs and dabs half as high as the
        // layer occur.
        brush.SetBasics(2.0 + 50.0 * unit(rng), unit(rng) < 0.7, unit(rng) < 0.4, 0.3 * unit(rng));
        brush.alpha = 0.3 + 0.7 * unit(rng);
        brush.softEdge = round != 0;
        brush.property.value[0] = kind == kBrushRound ? 60 : 25 + round * 10;
        brush.property.value[1] = 35;
        brush.property.value[2] = 20;
        brush.dotSize = 1 + round;
        if (kind == kBrushBitmap && round == 0) brush.property.value[1] = 0;  // the tip keeps its orientation
        brush.tip = &tip;
        // A 1-bit copy stamp sets bits only from opacity 181 up.
        if (kind == kBrushCopyStamp && round == 0) brush.alpha = 1.0, brush.pressTrans = false;
        // Each offset lies between -30 and 29, so the stamp reads from either side of the stroke,
        // also from beyond the layer's edge.
        brush.stampOffsetX = static_cast<int>(60.0 * unit(rng)) - 30;
        brush.stampOffsetY = static_cast<int>(60.0 * unit(rng)) - 30;
        CBrushStroke stroke;
        stroke.SetBrushInfo(&brush);
        stroke.curveInterpolation = round % 2;
        TStrokeDrawInfo info;
        info.width = brush.WidthAtPressure(1.0);
        info.foreColour = round == 1 ? 0xFFF0F0F0u : 0xFF102030u;
        info.antialias = round != 1;
        info.noise = round == 2;
        info.wideFirstRect = round == 0;
        CMangaBrush renderer;
        renderer.SetKind(kind);
        renderer.SetStartTime();
        renderer.SetProtectAlpha(round == 1);
        if (kind == kBrushPatternStamp) {
          // One pattern image is given per round, whatever the depth of the layer, so over the
          // rounds each layer depth meets each pattern depth.
          renderer.SetStampPatterns(round == 0 ? &patterns.p32 : nullptr, round == 1 ? &patterns.p8 : nullptr,
                                    round == 2 ? &patterns.p1 : nullptr);
        }
        NRECT all;
        // Compares with the union of all rectangles so far, not with the latest alone: the backup
        // keeps the state from before the stroke, so changes made by earlier calls still count as
        // differences. An ASSERT in here leaves only the lambda; the loops go on.
        const auto check = [&](const NRECT& reported) {
          all.Union(reported);
          ++calls;
          const int changes = depth == 32  ? CountChangesOutside(ws.layer32, ws.backup32, all)
                              : depth == 8 ? CountChangesOutside(ws.layer8, ws.backup8, all)
                                           : CountChangesOutside(ws.layer1, ws.backup1, all);
          ASSERT_EQ(changes, 0);
          // What the composite has not laid on yet must lie inside too.
          ASSERT_EQ(CountMarksOutside(ws.coverageA, all, ws.offsetX, ws.offsetY), 0);
          ASSERT_EQ(CountMarksOutside(ws.coverageB, all, ws.offsetX, ws.offsetY), 0);
          ASSERT_EQ(CountMarksOutside(ws.colour, all, ws.offsetX, ws.offsetY), 0);
        };
        for (int n = 0; n < 9; ++n) {
          AddPoint(stroke, 10.0 + 120.0 * unit(rng), 5.0 + 90.0 * unit(rng), unit(rng));
          ws.Bind(renderer, depth, stroke);
          NRECT rect;
          // A call may draw nothing, return false and still report a rectangle, as a kind without
          // a dab step does, so either sign is enough for a check. If neither is there, `rect`
          // holds no news.
          if (renderer.DrawNewSegment(&stroke, &rect, &info, true) || !rect.IsEmpty()) check(rect);
        }
        ws.Bind(renderer, depth, stroke);
        NRECT rest;
        // DrawNewSegment lags behind the newest points, so the end of the stroke is still missing
        // after the loop. The last index passed is the point count itself, one past the last
        // point.
        renderer.DrawStroke(&stroke, &rest, &info, stroke.GetPointCount() - 3, stroke.GetPointCount());
        check(rest);
        EXPECT_EQ(stroke.bounds, all) << "the stroke's bounds take every rectangle";
        // An empty area excludes no pixel, so the count below covers every change in the layer.
        const NRECT none;
        const int drawn = depth == 32  ? CountChangesOutside(ws.layer32, ws.backup32, none)
                          : depth == 8 ? CountChangesOutside(ws.layer8, ws.backup8, none)
                                       : CountChangesOutside(ws.layer1, ws.backup1, none);
        if (drawn > 0) drawnKinds.insert({depth, kind});
      }
    }
  }
  // The kinds that draw from the layer, a tip or patterns must have drawn.
  for (const int depth : {32, 8, 1}) {
    for (const std::uint8_t kind : {kBrushBlur, kBrushCopyStamp, kBrushPatternStamp, kBrushBitmap}) {
      // Bind hands over no blur image for a 1-bit layer, so nothing is asked of that pair.
      if (depth == 1 && kind == kBrushBlur) continue;
      EXPECT_TRUE(drawnKinds.count({depth, kind})) << "depth " << depth << " kind " << int(kind) << " drew nothing";
    }
  }
  // The closing DrawStroke accounts for one check in each of the 3 * 14 * 3 = 126 rounds. More
  // than 300 is reached only if many single segments were checked as well.
  EXPECT_GT(calls, 300);
}

TEST(StrokeRenderer, NewSegmentWaitsForEnoughPoints) {
  for (const std::uint8_t curves : {0, 1}) {
    SCOPED_TRACE(int(curves));
    TWorkspace ws(64, 64, 0, 0);
    CBrushInfo brush;
    CBrushStroke stroke;
    stroke.SetBrushInfo(&brush);
    stroke.curveInterpolation = curves;
    CMangaBrush renderer;
    renderer.SetKind(kBrushPen);
    TStrokeDrawInfo info;
    info.width = 6;
    // A curve needs one more point than a straight segment before its first piece can be drawn: 4
    // against 3.
    const int needed = curves ? 4 : 3;
    for (int n = 1; n <= needed; ++n) {
      AddPoint(stroke, 10.0 + 5 * n, 20.0);
      ws.Bind(renderer, 32, stroke);
      // A recognisable value, so that a call that returns false can be shown to leave the
      // rectangle alone.
      NRECT rect(1, 2, 3, 4);
      const bool drew = renderer.DrawNewSegment(&stroke, &rect, &info, true);
      if (n < needed) {
        EXPECT_FALSE(drew) << n;
        EXPECT_EQ(rect, NRECT(1, 2, 3, 4)) << "rect stays unwritten";
      } else {
        EXPECT_TRUE(drew);
        EXPECT_NE(rect, NRECT(1, 2, 3, 4));
      }
    }
  }
}

TEST(StrokeRenderer, NewSegmentSmoothsTheEndOfTheSegmentWhenAsked) {
  for (const bool smooth : {false, true}) {
    TWorkspace ws(64, 64, 0, 0);
    CBrushInfo brush;
    CBrushStroke stroke;
    stroke.SetBrushInfo(&brush);
    stroke.curveInterpolation = 0;
    for (const double y : {10.0, 30.0, 10.0}) AddPoint(stroke, 10.0 + y, y);
    CMangaBrush renderer;
    renderer.SetKind(kBrushPen);
    ws.Bind(renderer, 32, stroke);
    TStrokeDrawInfo info;
    NRECT rect;
    renderer.DrawNewSegment(&stroke, &rect, &info, smooth);
    // Smoothing writes into the stroke itself: the middle point becomes the mean of itself and its
    // neighbours, (10 + 30 + 10) / 3 = 16.67. Later calls then read the moved point.
    EXPECT_DOUBLE_EQ(stroke.GetPoint(1).y, smooth ? 50.0 / 3.0 : 30.0);
  }
}

// Replays the walk of one linear segment rendered alone, as the renderer
// steps it: the dab centres of a hard pen of radius r.
std::vector<double> SegmentDabXs(double x0, double x1, double r) {
  std::vector<double> xs;
  const double length = std::abs(x1 - x0);
  // One step covers 0.2 r pixels, 1 pixel for r = 5. The parameter is summed up, not computed from
  // an index: ten additions of 0.1 end just below 1, so a 10-pixel segment gets an eleventh dab
  // almost at its end. A length of 0 makes the step infinite and leaves only the first dab; r must
  // be above 0, or t would not advance.
  for (double t = 0.0; t < 1.0; t += 0.01 * 20 * r / length) xs.push_back((x1 - x0) * t + x0);
  return xs;
}

TEST(StrokeRenderer, ShortSegmentPutsADabEveryPixel) {
  TWorkspace ws(80, 60, 0, 0);
  CBrushInfo brush;
  CBrushStroke stroke;
  stroke.SetBrushInfo(&brush);
  stroke.curveInterpolation = 0;
  AddPoint(stroke, 20.3, 30.6);
  AddPoint(stroke, 30.3, 30.6);
  CMangaBrush renderer;
  renderer.SetKind(kBrushPen);
  ws.Bind(renderer, 32, stroke);
  TStrokeDrawInfo info;
  info.width = 10.0;
  NRECT rect;
  ASSERT_TRUE(renderer.DrawStroke(&stroke, &rect, &info, 0, 1));

  const std::vector<double> xs = SegmentDabXs(20.3, 30.3, 5.0);
  ASSERT_EQ(xs.size(), 11u) << "one per pixel of the 10-pixel segment, and the first";
  // `sparse` takes only every second dab. Neighbouring dabs overlap heavily, and this shows that
  // leaving some out does change pixels, so that equality with `expected` proves the spacing.
  CImageTile8 expected, sparse;
  ASSERT_TRUE(expected.Resize(kCanvasW, kCanvasH));
  ASSERT_TRUE(sparse.Resize(kCanvasW, kCanvasH));
  for (std::size_t i = 0; i < xs.size(); ++i) {
    TBltParam8 p;
    p.color = 255;
    p.raiseOnly = 1;
    // The first dab has no direction of travel yet and uses the sampling of a still dab; the
    // others use the one for horizontal travel. With one sampling for all of them the edge values
    // would not match exactly.
    p.sampling = i == 0 ? TDabSampling{11, 1, 1} : TDabSampling{25, 5, 1};  // still, then along x
    DrawDab8(expected, nullptr, 0, 0, xs[i], 30.6, 5.0, p);
    if (i % 2 == 0) DrawDab8(sparse, nullptr, 0, 0, xs[i], 30.6, 5.0, p);
  }
  bool sparseDiffers = false;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 80; ++x) {
      // With the layer at offset 0 the same x and y address layer and canvas.
      ASSERT_EQ(ws.coverageA.GetPixel(x, y), expected.GetPixel(x, y)) << x << "," << y;
      sparseDiffers |= sparse.GetPixel(x, y) != expected.GetPixel(x, y);
    }
  }
  EXPECT_TRUE(sparseDiffers) << "the comparison sees a missing dab";
  // The right end comes from xs.back() and not from 30.3, because the summed parameter stops just
  // short of 1. On the other side, 20.3 - 5 - 2 = 13.3 gives a left edge of 13.
  const double minX = xs.front() - 5.0, maxX = xs.back() + 5.0;
  EXPECT_EQ(rect, NRECT(TruncateToInt32(minX - 2), TruncateToInt32(30.6 - 5 - 2), TruncateToInt32(maxX - minX + 4),
                        TruncateToInt32(10.0 + 4)))
      << "x +- r, then 2 more on every side, truncated";
  EXPECT_NE(ws.layer32.GetPixel(25, 30), 0u) << "the composite shows the stroke";
}

TEST(StrokeRenderer, RadiusFloorWithoutAntiAliasAndSoftEraserFactor) {
  // Each case names the radius that should come out of width, pressure and edge: half of width 10
  // is 5, and a soft eraser makes that 5 * 1.4 = 7.
  struct TCase {
    const char* what;
    std::uint8_t kind;
    bool antialias, softEdge;
    double pressure, width, expectR;
  };
  // The soft factor follows the definition: an eraser definition with a soft edge.
  const TCase cases[] = {
      {"aliased pen at pressure 0 keeps radius 0.5", kBrushPen, false, false, 0.0, 10.0, 0.5},
      {"anti-aliased pen at pressure 0 goes down to 0.1", kBrushPen, true, false, 0.0, 10.0, 0.1},
      {"soft eraser: r x 1.4", kBrushEraser, true, true, 1.0, 10.0, 7.0},
      {"hard eraser: r", kBrushEraser, true, false, 1.0, 10.0, 5.0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TWorkspace ws(80, 60, 0, 0);
    CBrushInfo brush;
    // The preset goes first so that the width and edge of the case replace its values.
    if (c.kind == kBrushEraser) brush.SetEraserPreset();
    // With 0.0 as the last argument, pressure 0 leaves nothing of the width, and only the
    // renderer's lowest radius remains to be seen.
    brush.SetBasics(c.width, true, false, 0.0);
    brush.softEdge = c.softEdge;
    CBrushStroke stroke;
    Click(stroke, brush, 40.4, 30.2, c.pressure);
    CMangaBrush renderer;
    renderer.SetKind(c.kind);
    ws.Bind(renderer, 32, stroke);
    TStrokeDrawInfo info;
    info.width = c.width;
    info.antialias = c.antialias;
    NRECT rect;
    renderer.DrawStroke(&stroke, &rect, &info, 0, 1);

    CImageTile8 expected;
    ASSERT_TRUE(expected.Resize(kCanvasW, kCanvasH));
    TBltParam8 p;
    p.color = 255;
    // A soft dab is expected without raiseOnly and a hard one with it, so the two flags are always
    // opposite here.
    p.raiseOnly = !c.softEdge;
    p.softEdge = c.softEdge;
    p.antiAlias = c.antialias;
    // A click has a single position and no direction, hence one dab with the still sampling.
    p.sampling = TDabSampling{11, 1, 1};
    DrawDab8(expected, nullptr, 0, 0, 40.4, 30.2, c.expectR, p);
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 80; ++x) ASSERT_EQ(ws.coverageA.GetPixel(x, y), expected.GetPixel(x, y)) << x << "," << y;
    }
    const double m = c.expectR;
    // For radius 7 this gives left 40.4 - 9 = 31.4, cut to 31, top 21 and a size of 18 by 18.
    EXPECT_EQ(rect, NRECT(TruncateToInt32(40.4 - m - 2), TruncateToInt32(30.2 - m - 2), TruncateToInt32(2 * m + 4),
                          TruncateToInt32(2 * m + 4)));
  }
}

TEST(StrokeRenderer, EdgePenRimInForegroundCoreInBackground) {
  for (const int depth : {32, 1}) {
    SCOPED_TRACE(depth);
    TWorkspace ws(80, 60, 0, 0);
    CBrushInfo brush;
    brush.SetEdgePenPreset();  // "ふち幅" 25: the core has radius 0.75 r
    CBrushStroke stroke;
    Click(stroke, brush, 40.0, 30.0);
    CMangaBrush renderer;
    renderer.SetKind(kBrushEdgePen);
    ws.Bind(renderer, depth, stroke);
    TStrokeDrawInfo info;
    info.width = 40.0;  // r = 20, core 15
    // On 1 bit the rim is set and the core cleared whatever the colours.
    info.foreColour = depth == 1 ? 0xFFFFFFFFu : 0xFF0000FFu;
    info.backColour = depth == 1 ? 0xFF000000u : 0xFFFFFF00u;
    // The bit in the centre is set beforehand, in the layer and its backup, because a blank 1-bit
    // layer would read 0 there even if the core were never cleared.
    ws.layer1.SetPixel(40, 30, true);
    ws.backup1.SetPixel(40, 30, true);
    NRECT rect;
    ASSERT_TRUE(renderer.DrawStroke(&stroke, &rect, &info, 0, 1));
    // 32 bits: the colour; 1 bit: the bit.
    const auto at = [&](int dx) -> std::uint32_t {
      return depth == 32 ? ws.layer32.GetPixel(40 + dx, 30) : ws.layer1.GetPixel(40 + dx, 30);
    };
    const std::uint32_t core = depth == 32 ? 0xFFFFFF00u : 0u, rim = depth == 32 ? 0xFF0000FFu : 1u;
    // The distances stay off the borders at 15 and 20, where anti-aliasing mixes the colours: 13
    // is still core, 16 and 18 are rim, and 22 is past the pen.
    for (const int dx : {0, 10, 13}) EXPECT_EQ(at(dx), core) << "core at " << dx;
    for (const int dx : {16, 18}) EXPECT_EQ(at(dx), rim) << "rim at " << dx;
    EXPECT_EQ(at(22), 0u) << "outside";
  }
}

// The round brush at one position, replayed from its rules.
void ReplayRoundBrush(CImageTile8& coverage, double cx, double cy, double r, int n, std::uint32_t seed,
                      const CBrushProperty& values, std::uint8_t a) {
  // The bristles are a pure function of the seed as long as the random numbers are drawn in the
  // renderer's order: angle, distance, extra distance, thickness, then opacity. The extra distance
  // and the second opacity number are drawn only on their conditions, so an added, dropped or
  // moved u() shifts every bristle after it.
  SeedRandom(seed);
  const auto u = [] { return NextRandom() / 32767.0; };
  for (int i = 0; i < n; ++i) {
    const double angle = u() * 2.0 * std::numbers::pi;
    double d = u() * 0.65;
    // The first third of the bristles may reach the full radius while the others stay within 0.65
    // of it: for n = 12, four reach out and eight stay inside.
    if (i < n / 3) d += u() * 0.35;
    const double thickness = 0.01 * values.value[1] * 2.0 * (u() * 0.3 + 0.7);
    // With value 50 the thickness lies between 0.7 and 1. Radius 30 then gives bristles of 1.75 to
    // 2.5, while radius 15 would give at most 1.25 and is raised to 1.5.
    const double dr = std::max(r / 12.0 * thickness, 1.5);
    double o = a;
    // The first number decides whether the bristle is weakened at all, and the second by how much.
    // The product is cut to a whole byte further down.
    if (0.01 * values.value[2] < u()) o = u() * o;
    TBltParam8 p;
    p.color = 255;
    p.raiseOnly = 1;
    p.opacity = static_cast<std::uint8_t>(o);
    p.sampling = TDabSampling{4, 1, 1};
    DrawDab8(coverage, nullptr, 0, 0, cx + d * r * std::cos(angle), cy + d * r * std::sin(angle), dr, p);
  }
}

TEST(StrokeRenderer, RoundBrushBristlesByDensityAndRadius) {
  struct TCase {
    double width;
    int bristles;
  };
  // The density is the same in both cases, so halving the count along with the width shows that
  // the radius enters into it.
  for (const TCase c : {TCase{60.0, 12}, TCase{30.0, 6}}) {
    SCOPED_TRACE(c.width);
    TWorkspace ws(160, 120, 0, 0);
    CBrushInfo brush;
    brush.SetRoundPreset();  // density 60
    brush.SetBasics(c.width, true, false, 0.6);
    CBrushStroke stroke;
    Click(stroke, brush, 50.0, 60.0);
    CMangaBrush renderer;
    renderer.SetKind(kBrushRound);
    // Set directly instead of through SetStartTime, because this value seeds the bristles and the
    // replay has to use the same one.
    renderer.startTime = 777;
    ws.Bind(renderer, 32, stroke);
    TStrokeDrawInfo info;
    info.width = c.width;
    NRECT rect;
    ASSERT_TRUE(renderer.DrawStroke(&stroke, &rect, &info, 0, 1));
    const double rMax = brush.PressureWidth(c.width, 1.0) * 0.5;
    // The margin of 1.2 r + 2 covers a bristle centre at the full radius plus the bristle's own
    // radius. With rMax = 30 the rectangle is (10, 20, 80, 80).
    EXPECT_EQ(rect, NRECT(TruncateToInt32(50 - rMax * 1.2 - 4), TruncateToInt32(60 - rMax * 1.2 - 4),
                          TruncateToInt32(2 * (rMax * 1.2 + 2) + 4), TruncateToInt32(2 * (rMax * 1.2 + 2) + 4)));
    // 12 / 3 and 13 / 3 are both 4, and 6 / 3 and 7 / 3 both 2, so one more bristle leaves the
    // earlier ones as they are and only adds a dab. The replay must match for the right count and
    // differ for the next, which shows that a single bristle is noticed.
    for (const int n : {c.bristles, c.bristles + 1}) {
      CImageTile8 expected;
      ASSERT_TRUE(expected.Resize(kCanvasW, kCanvasH));
      ReplayRoundBrush(expected, 50.0, 60.0, rMax, n, 777, brush.property, 255);
      int differences = 0;
      for (int y = 0; y < kCanvasH; ++y) {
        for (int x = 0; x < kCanvasW; ++x) differences += ws.coverageA.GetPixel(x, y) != expected.GetPixel(x, y);
      }
      EXPECT_EQ(differences == 0, n == c.bristles) << n << " bristles: " << differences << " pixels differ";
    }
  }
}

TEST(StrokeRenderer, RoundBrushKeepsItsBristlesFromPositionToPosition) {
  // Two strokes with one start time, 64 pixels apart: the same bristles.
  TWorkspace ws(160, 120, 0, 0);
  CBrushInfo brush;
  brush.SetRoundPreset();
  brush.SetBasics(40.0, true, false, 0.6);
  CMangaBrush renderer;
  renderer.SetKind(kBrushRound);
  renderer.startTime = 4242;
  // Both positions have the fraction .25, so the dabs fall on the pixel grid alike and the
  // coverage can be compared exactly.
  for (const double x : {40.25, 104.25}) {
    CBrushStroke stroke;
    Click(stroke, brush, x, 50.5);
    // The stroke lives for one pass of the loop, so the renderer has to be bound to the new one.
    // Coverage is not cleared between the passes, and both marks are there for the comparison.
    ws.Bind(renderer, 32, stroke);
    TStrokeDrawInfo info;
    info.width = 40.0;
    NRECT rect;
    ASSERT_TRUE(renderer.DrawStroke(&stroke, &rect, &info, 0, 1));
  }
  int marked = 0;
  for (int y = 0; y < kCanvasH; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Columns 8 to 71 hold the first mark and 72 to 135 the second. With a reach of about 20 *
      // 1.2 + 2 = 26 pixels neither runs into the other's range.
      ASSERT_EQ(ws.coverageA.GetPixel(x + 8, y), ws.coverageA.GetPixel(x + 72, y)) << x << "," << y;
      marked += ws.coverageA.GetPixel(x + 8, y) != 0;
    }
  }
  // Two blank areas would be equal as well, so some coverage has to be there.
  EXPECT_GT(marked, 50);
}

TEST(StrokeRenderer, AirbrushWithProtectAlphaKeepsTheLayerAlpha) {
  for (const std::uint8_t kind : {kBrushAirbrush, kBrushAirbrushDirect}) {
    SCOPED_TRACE(int(kind));
    TWorkspace ws(80, 60, 3, -2);
    std::mt19937 rng(9);
    // The random alpha matters here: on a layer of uniform alpha, a stroke that changed it could
    // go unnoticed.
    ws.Fill(rng, false);
    CBrushInfo brush;
    brush.SetAirbrushPreset();
    CBrushStroke stroke;
    stroke.SetBrushInfo(&brush);
    AddPoint(stroke, 10.0, 10.0);
    AddPoint(stroke, 60.0, 40.0);
    AddPoint(stroke, 20.0, 50.0);
    CMangaBrush renderer;
    renderer.SetKind(kind);
    renderer.SetProtectAlpha(true);
    ws.Bind(renderer, 32, stroke);
    TStrokeDrawInfo info;
    info.width = 20.0;
    NRECT rect;
    ASSERT_TRUE(renderer.DrawStroke(&stroke, &rect, &info, 0, 3));
    int recoloured = 0;
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 80; ++x) {
        ASSERT_EQ(ws.layer32.GetPixel(x, y) >> 24, ws.backup32.GetPixel(x, y) >> 24) << x << "," << y;
        recoloured += ws.layer32.GetPixel(x, y) != ws.backup32.GetPixel(x, y);
      }
    }
    // Keeping the alpha would also be met by drawing nothing, so a number of pixels must have
    // changed in colour.
    EXPECT_GT(recoloured, 20);
  }
}

TEST(TWaterPaint, StartMixAndRead) {
  TWaterPaint paint;
  paint.Start32(0x00FFFFFFu, 0xFF204060u, 0.5);
  EXPECT_EQ(paint.Color32(), 0xFF204060u) << "transparent under the first dab: the foreground";
  // Half of white and half of black give 127.5. The paint keeps the fraction, and only Color32
  // cuts it to 127, or 0x7F.
  paint.Start32(0xFFFFFFFFu, 0xFF000000u, 1.0 - 0.01 * 50);
  EXPECT_DOUBLE_EQ(paint.red, 127.5);
  EXPECT_DOUBLE_EQ(paint.green, 127.5);
  EXPECT_DOUBLE_EQ(paint.blue, 127.5);
  EXPECT_EQ(paint.Color32(), 0xFF7F7F7Fu);

  // Over transparent samples only the refill acts.
  const double before = paint.red;
  // The samples have alpha 0 and no weight, whatever their colour. The last argument draws the
  // paint toward the foreground given to Start32, here black: 127.5 * 0.925 = 117.94.
  paint.Mix32(0x00FFFFFFu, 0x00FF0000u, 0, 0, 0.11, 0.075);
  EXPECT_DOUBLE_EQ(paint.red, before + (0.0 - before) * 0.075);

  // Pickup 55 moves 0.11 of the way toward four opaque samples.
  TWaterPaint p;
  p.Start32(0, 0xFF000000u, 0.0);
  // Red 0xC8 is 200, so a step of 0.11 from 0 gives 22.
  p.Mix32(0xFFC80000u, 0xFFC80000u, 0xFFC80000u, 0xFFC80000u, 0.01 * 55 * 0.2, 0.0);
  EXPECT_DOUBLE_EQ(p.red, 200.0 * 0.11);
  EXPECT_DOUBLE_EQ(p.green, 0.0);
  // Alpha weights: a half-transparent white and two opaque blacks.
  p.Start32(0, 0xFF000000u, 0.0);
  p.Mix32(0x80FFFFFFu, 0xFF000000u, 0xFF000000u, 0, 1.0, 0.0);
  // The samples' average colour is weighted by alpha, and the step toward it shrinks with their
  // mean alpha, (128 + 255 + 255) / 4 = 159.5 of 255. White at 128 out of 638 gives 51.2, and
  // 0.625 of that gives 32.
  const double mean = (128 + 255 + 255) * 0.25;
  EXPECT_DOUBLE_EQ(p.blue, 255.0 * 128 / (128 + 255 + 255) * mean / 255.0);

  // 8 bits: no weights; white paper dilutes the ink.
  TWaterPaint ink;
  // Here `red` holds the amount of ink, so black counts as 255 and blank paper as 0; half of each
  // is 127.5.
  ink.Start8(0, 0xFF000000u, 0.5);
  EXPECT_DOUBLE_EQ(ink.red, 127.5);
  ink.Mix8(0, 0, 255, 255, 0.5, 0.0);
  EXPECT_DOUBLE_EQ(ink.red, 127.5);
  // Pickup comes before refill: 127.5 falls halfway to 0, to 63.75, and then moves 0.2 of the way
  // to 255, to 102. The other order would give 76.5.
  ink.Mix8(0, 0, 0, 0, 0.5, 0.2);
  EXPECT_DOUBLE_EQ(ink.red, 63.75 + (255 - 63.75) * 0.2);
  EXPECT_EQ(ink.Value8(), 102);
}

TEST(StrokeRenderer, WatercolourStartsFromTheCanvasAndRestartsWithTheStroke) {
  TWorkspace ws(80, 60, 0, 0);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 80; ++x) ws.layer32.SetPixel(x, y, 0xFFFFFFFFu);
  }
  // The backup takes the white as well, so that the layer can be put back from it further down.
  ws.backup32.Assign(ws.layer32);
  CBrushInfo brush;
  brush.SetWatercolourPreset();  // pickup 55, refill 50
  CBrushStroke stroke;
  stroke.SetBrushInfo(&brush);
  AddPoint(stroke, 20.0, 30.0);
  AddPoint(stroke, 50.0, 30.0);
  AddPoint(stroke, 50.0, 55.0);
  CMangaBrush renderer;
  renderer.SetKind(kBrushWatercolour);
  ws.Bind(renderer, 32, stroke);
  TStrokeDrawInfo info;
  info.width = 12.0;
  NRECT rect;
  ASSERT_TRUE(renderer.DrawStroke(&stroke, &rect, &info, 0, 1));
  // The paint lives in the brush and the next DrawStroke changes it, so a copy is kept for the
  // comparisons.
  const TWaterPaint afterFirst = brush.paintState;
  // Started at 127.5 on white, then picking up white paper and its own grey.
  EXPECT_GT(afterFirst.red, 60.0);
  EXPECT_LT(afterFirst.red, 200.0);
  const std::uint32_t middle = ws.layer32.GetPixel(35, 30);
  EXPECT_EQ(middle >> 24, 0xFFu);
  EXPECT_LT(middle & 0xFFu, 0xFFu) << "grey on white";

  // Going on: the paint keeps mixing. A call from before the last end starts again.
  ASSERT_TRUE(renderer.DrawStroke(&stroke, &rect, &info, 1, 2));
  EXPECT_NE(brush.paintState.red, afterFirst.red);
  // The watercolour samples what is already painted. Unless coverage, colour and layer are put
  // back, the repeated segment would pick up its own earlier colour and end with different paint.
  ws.coverageA.Clear();
  ws.colour.Clear();
  ws.layer32.Assign(ws.backup32);
  ws.Bind(renderer, 32, stroke);
  ASSERT_TRUE(renderer.DrawStroke(&stroke, &rect, &info, 0, 1));
  // Exact equality is meant: the same points over the same pixels have to go through the same
  // arithmetic.
  EXPECT_EQ(brush.paintState.red, afterFirst.red) << "the restart started the paint anew";
  EXPECT_EQ(renderer.lastRect, rect);
}

TEST(DotLine, SquaresAlongThePixelWalk) {
  CImageTile8 coverage;
  ASSERT_TRUE(coverage.Resize(40, 20));
  TDotTracker tracker;
  // Half opacity: a pixel drawn twice would read 191 instead of 128.
  ASSERT_TRUE(CMangaBrush::DrawDotLine8(&coverage, 10.5, 4.2, 13.5, 4.2, 1, 255, 128, &tracker, true, nullptr, 0, 0));
  for (int x = 8; x < 16; ++x) EXPECT_EQ(coverage.GetPixel(x, 4), x >= 10 && x <= 13 ? 128 : 0) << x;
  EXPECT_EQ(tracker.lastX, 13);
  // Starting where the last square was drawn does not draw it again; first does.
  ASSERT_TRUE(CMangaBrush::DrawDotLine8(&coverage, 13.9, 4.5, 13.1, 4.9, 1, 255, 128, &tracker, false, nullptr, 0, 0));
  EXPECT_EQ(coverage.GetPixel(13, 4), 128);
  ASSERT_TRUE(CMangaBrush::DrawDotLine8(&coverage, 13.9, 4.5, 13.1, 4.9, 1, 255, 128, &tracker, true, nullptr, 0, 0));
  EXPECT_EQ(coverage.GetPixel(13, 4), 191);

  CImageTile1 bits;
  ASSERT_TRUE(bits.Resize(40, 20));
  TDotTracker fresh;
  // The square grows to the right and down from the pixel of the click: (20.7, 8.1) with size 3
  // sets columns 20 to 22 and rows 8 to 10.
  ASSERT_TRUE(CMangaBrush::DrawDotLine1(&bits, 20.7, 8.1, 20.7, 8.1, 3, 1, 255, &fresh, true, nullptr, 0, 0));
  int set = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) set += bits.GetPixel(x, y);
  }
  EXPECT_EQ(set, 9) << "a click sets one 3 x 3 square";
  EXPECT_TRUE(bits.GetPixel(20, 8));
  EXPECT_TRUE(bits.GetPixel(22, 10));
  EXPECT_FALSE(CMangaBrush::DrawDotLine1(&bits, -5, -5, -1, -9, 1, 1, 255, &fresh, true, nullptr, 0, 0));

  // On 1 bit the mask admits values of 128 and more.
  CImageTile8 mask;
  ASSERT_TRUE(mask.Resize(40, 20));
  mask.SetPixel(5, 2, 127);
  mask.SetPixel(6, 2, 128);
  // The last two arguments lead from the image to the mask: bit (4, 3) asks mask pixel (5, 2),
  // which is 127, and bit (5, 3) asks (6, 2), which is 128.
  ASSERT_TRUE(CMangaBrush::DrawDotLine1(&bits, 4.5, 3.5, 7.5, 3.5, 1, 1, 255, &fresh, true, &mask, 1, -1));
  EXPECT_FALSE(bits.GetPixel(4, 3));
  EXPECT_TRUE(bits.GetPixel(5, 3));
}

TEST(StrokeRenderer, DotStrokesReportTheirEndsGrownByFive) {
  TWorkspace ws(80, 60, 2, 1);
  CBrushInfo brush;
  brush.dotSize = 2;
  CBrushStroke stroke;
  stroke.SetBrushInfo(&brush);
  AddPoint(stroke, 10.5, 4.2);
  AddPoint(stroke, 13.5, 9.7);
  CMangaBrush renderer;
  renderer.SetKind(kBrushDot);
  ws.Bind(renderer, 32, stroke);
  TStrokeDrawInfo info;
  info.width = 80;  // dots ignore the width
  NRECT rect;
  ASSERT_TRUE(renderer.DrawStroke(&stroke, &rect, &info, 0, 1));
  // The ends are the pixels (10, 4) and (13, 9), a box of 4 by 6. The top edge of -1 is reported
  // as it is, without clipping to the layer.
  EXPECT_EQ(rect, NRECT(10 - 5, 4 - 5, 4 + 10, 6 + 10));
  EXPECT_EQ(ws.layer32.GetPixel(10, 4), 0xFF000000u);
  EXPECT_EQ(ws.coverageA.GetPixel(12, 5), 255) << "coverage is on the canvas";
}

TEST(StrokeRenderer, KindWithoutDabStepDrawsNothingButReportsItsPositions) {
  TWorkspace ws(80, 60, 0, 0);
  CBrushInfo brush;
  CBrushStroke stroke;
  stroke.SetBrushInfo(&brush);
  AddPoint(stroke, 10.0, 10.0);
  AddPoint(stroke, 30.0, 10.0);
  CMangaBrush renderer;
  renderer.SetKind(kBrushSoftRound);
  ws.Bind(renderer, 32, stroke);
  TStrokeDrawInfo info;
  info.width = 10;
  NRECT rect;
  EXPECT_FALSE(renderer.DrawStroke(&stroke, &rect, &info, 0, 1));
  EXPECT_FALSE(rect.IsEmpty());
  // Not even a tile was created in the layer, which is stricter than finding blank pixels.
  EXPECT_EQ(ws.layer32.CountTiles(), 0);
  renderer.ResetTargets();
  EXPECT_FALSE(renderer.DrawStroke(&stroke, &rect, &info, 0, 1)) << "nothing bound";
}

TEST(StrokeRenderer, NumbersFromABrushFileStayBounded) {
  // A brush set may carry any numbers; they must not become undefined
  // conversions or hundreds of millions of dabs.
  struct TCase {
    const char* what;
    std::uint8_t kind;
    double width, alpha;
    int centre;  // coverage at the click; -1: not looked at
  };
  const TCase cases[] = {
      {"alpha above 1 is full opacity", kBrushPen, 10.0, 7.0, 255},
      {"alpha below 0 is none", kBrushPen, 10.0, -3.0, 0},
      {"a round brush a billion pixels wide", kBrushRound, 1e9, 1.0, -1},
      {"a width that is not a number", kBrushPen, std::nan(""), 1.0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TWorkspace ws(80, 60, 0, 0);
    CBrushInfo brush;
    if (c.kind == kBrushRound) brush.SetRoundPreset();
    brush.property.value[0] = 100;
    // Alpha sits in the brush, while the width of the case goes in through `info` below.
    brush.alpha = c.alpha;
    CBrushStroke stroke;
    Click(stroke, brush, 40.0, 30.0);
    CMangaBrush renderer;
    renderer.SetKind(c.kind);
    ws.Bind(renderer, 32, stroke);
    TStrokeDrawInfo info;
    info.width = c.width;
    NRECT rect;
    renderer.DrawStroke(&stroke, &rect, &info, 0, 1);
    // For the very wide round brush the case passes once DrawStroke returns, so a bristle count
    // without a limit would show as a test that does not end.
    EXPECT_TRUE(c.centre < 0 || ws.coverageA.GetPixel(40, 30) == c.centre) << int(ws.coverageA.GetPixel(40, 30));
  }
}

}  // namespace
}  // namespace tesk

namespace tesk {
namespace {

// FNV-1a over an image's pixels, row by row.
template <class TTile>
std::uint64_t PixelHash(const TTile& image) {
  std::uint64_t h = 14695981039346656037ull;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      const std::uint64_t v = image.GetPixel(x, y);
      // Four bytes go in per pixel, lowest first, for 8-bit images too, whose upper three are 0.
      // Changing that count or the order of pixels would change every stored hash.
      for (int b = 0; b < 4; ++b) h = (h ^ ((v >> (8 * b)) & 0xFF)) * 1099511628211ull;
    }
  }
  return h;
}

// Seeded pen, eraser and edge pen strokes at 32 and 8 bits as the input
// controller draws them (segment by segment over a seeded layer, then the
// rest), across the tile edge at x = 128, with varying pressure, width and
// opacity, with and without a selection and anti-aliasing: the layer and
// the coverage hash to what the pixel-by-pixel walk of every dab, scoring
// each edge pixel one sample row at a time, drew.
TEST(StrokeRenderer, SeededStrokesDrawTheLayerAndCoverageTheyDrewBefore) {
  struct TCase {
    const char* what;
    int depth;
    std::uint8_t kind;
    double width, alpha;
    bool masked, antialias;
    std::uint64_t layer, coverage;
  };
  const TCase cases[] = {
      {"thin pen", 32, kBrushPen, 6.0, 1.0, false, true, 0x8c9695b1accae581u, 0xc3965665aff1e8fdu},
      {"wide pen at part opacity", 32, kBrushPen, 48.0, 0.6, false, true, 0xab140f59e3d05982u, 0x426946e9aa7ea211u},
      {"pen in a selection", 32, kBrushPen, 30.0, 1.0, true, true, 0x6913ce36ca2c5e75u, 0xfef70849cfe6e455u},
      {"pen without anti-aliasing", 32, kBrushPen, 22.0, 0.8, false, false, 0x456ffd48016d3a0eu, 0x75eab2e2e528461u},
      {"eraser", 32, kBrushEraser, 26.0, 0.9, false, true, 0xe7c6ddd9f210085du, 0xbcaeb161fa39b1a7u},
      {"edge pen", 32, kBrushEdgePen, 34.0, 1.0, false, true, 0x44c5849989b2979bu, 0x56ff3d3e8bc8745fu},
      {"8-bit pen", 8, kBrushPen, 40.0, 1.0, false, true, 0x27d7077496fe739bu, 0xf6938e11ca38d5adu},
      {"8-bit pen at part opacity in a selection", 8, kBrushPen, 18.0, 0.5, true, true, 0x949fb59c8aea8266u,
       0x1867c14a243982dfu},
      {"8-bit eraser", 8, kBrushEraser, 28.0, 1.0, false, true, 0xcb3752c1579ce8c0u, 0xd9251332a339f02au},
  };
  ASSERT_GT(std::size(cases), 0u);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The seed depends on width and depth, 6 * 10 + 32 = 92 for the thin pen, so editing either
    // gives the case another layer and line and makes its hashes void. Fill draws from this
    // generator before the line does.
    std::mt19937 rng(static_cast<std::uint32_t>(c.width * 10 + c.depth));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    TWorkspace ws(150, 110, -5, 3);
    ws.Fill(rng, c.masked);
    CBrushInfo brush;
    brush.SetBasics(c.width, true, c.alpha < 1.0, 0.1);
    brush.alpha = c.alpha;
    // For the edge pen this leaves a core of 0.7 r, 11.9 pixels at full width 34.
    brush.property.value[0] = 30;
    CBrushStroke stroke;
    stroke.SetBrushInfo(&brush);
    TStrokeDrawInfo info;
    info.width = brush.WidthAtPressure(1.0);
    info.foreColour = 0xFF3060A0u;
    info.backColour = 0xFFE0D0C0u;
    info.antialias = c.antialias;
    CMangaBrush renderer;
    renderer.SetKind(c.kind);
    renderer.SetStartTime();
    // A wandering line that turns often, so the dabs meet every grid of the
    // direction of travel.
    double x = 20, y = 60, heading = 0.2;
    for (int n = 0; n < 60; ++n) {
      // The heading turns by at most half a radian per point and each point lies 4 pixels on, so
      // dabs of most widths overlap those of neighbouring segments. The limits of 150 and 112 let
      // the line reach the layer's right edge and pass its lower one.
      heading += unit(rng) - 0.5;
      x = std::clamp(x + 4.0 * std::cos(heading), 4.0, 150.0);
      y = std::clamp(y + 4.0 * std::sin(heading), 4.0, 112.0);
      AddPoint(stroke, x, y, 0.1 + 0.9 * unit(rng));
      ws.Bind(renderer, c.depth, stroke);
      NRECT rect;
      renderer.DrawNewSegment(&stroke, &rect, &info, true);
    }
    ws.Bind(renderer, c.depth, stroke);
    NRECT rest;
    // Draws the end that the segment calls had not reached; without it the hashes would describe
    // an unfinished stroke.
    renderer.DrawStroke(&stroke, &rest, &info, stroke.GetPointCount() - 3, stroke.GetPointCount());
    const std::uint64_t layer = c.depth == 32 ? PixelHash(ws.layer32) : PixelHash(ws.layer8);
    // Guards against a stored hash that merely describes the untouched layer.
    EXPECT_NE(layer, c.depth == 32 ? PixelHash(ws.backup32) : PixelHash(ws.backup8)) << "the stroke drew";
    // A mismatch prints the new hash in the notation of the table above.
    EXPECT_EQ(layer, c.layer) << std::hex << "0x" << layer;
    EXPECT_EQ(PixelHash(ws.coverageA), c.coverage) << std::hex << "0x" << PixelHash(ws.coverageA);
  }
}

}  // namespace
}  // namespace tesk
