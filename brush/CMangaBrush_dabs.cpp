// The dab steps of the stroke walk, by kind and depth: where each dab goes
// (into the layer, or into coverage or colour that the composite lays on),
// with which round-dab record; the round brush's bristles, the watercolour
// pickup and the dot tool's pixel lines.
#include "brush/CMangaBrush.h"

#include "brush/RoundDab.h"
#include "brush/internal/DabInput.h"
#include "core/MathUtil.h"
#include "image/CImageTile.h"
#include "image/Clipping.h"
#include "image/kernels/PixelKernels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tesk {
namespace {

// The coverage record of the pen, the edge pen and the round brush.
TBltParam8 CoverageParams(const TDabInput& in, std::uint8_t opacity, const TDabSampling& grid) {
  // The colour is 255 whatever the stroke draws with: the buffer records only how much is covered,
  // and the real colour comes in when the composite lays it on. Per-dab strength is carried by the
  // opacity alone.
  TBltParam8 p;
  p.color = 255;
  p.opacity = opacity;
  p.raiseOnly = 1;
  p.antiAlias = in.info->antialias;
  p.sampling = grid;
  p.dither = in.info->noise;
  return p;
}

// The records of the soft dabs that draw colour or ink straight.
template <class TParams>
TParams SoftParams(const TDabInput& in, decltype(TParams::color) value, bool soft) {
  TParams p;
  p.color = value;
  p.opacity = in.opacity;
  // The grid is fixed here and in.grid is not read, unlike in the pen and pattern records, so a
  // change to how the walk picks its grid does not reach these dabs.
  p.sampling = TDabSampling{5, 1, 1};
  p.antiAlias = in.info->antialias;
  p.softEdge = soft;
  p.dither = in.info->noise;
  return p;
}

// The pattern stamp's record: the brush's pattern images colour the dab.
template <class TParams>
TParams PatternParams(const TDabInput& in, decltype(TParams::color) value, const CImage32* p32, const CImage8* p8,
                      const CImage1* p1) {
  TParams p;
  p.color = value;
  p.opacity = in.opacity;
  p.antiAlias = in.info->antialias;
  p.sampling = in.grid;
  p.softEdge = in.brush->softEdge;
  p.dither = in.info->noise;
  p.colorPattern = p32;
  p.grayPattern = p8;
  p.bitPattern = p1;
  return p;
}

// The coverage record of the copy stamp (grid by direction, softness by the
// brush) and of the blur (a fixed coarse grid, always soft, no noise).
TBltParam8 StampCoverageParams(const TDabInput& in) {
  TBltParam8 p;
  p.color = 255;
  p.opacity = in.opacity;
  p.antiAlias = in.info->antialias;
  p.sampling = in.grid;
  p.softEdge = in.brush->softEdge;
  p.dither = in.info->noise;
  return p;
}

TBltParam8 BlurCoverageParams(const TDabInput& in) {
  TBltParam8 p;
  p.color = 255;
  p.opacity = in.opacity;
  p.sampling = TDabSampling{3, 1, 1};
  p.antiAlias = in.info->antialias;
  p.softEdge = 1;
  return p;
}

// The 8-bit and 1-bit copy stamp's own dab record: the source comes from the layer.
TBltParam8 StampDabParams(const TDabInput& in) {
  // Softness, opacity, anti-aliasing and noise stay as in the coverage record; only the grid by
  // direction gives way to a fixed one.
  TBltParam8 p = StampCoverageParams(in);
  p.sampling = TDabSampling{4, 1, 1};
  return p;
}

// The 1-bit record: the value bit, the opacity (for the noise test) and the grid.
TBltParam8 BitParams(const TDabInput& in, bool bit) {
  TBltParam8 p;
  p.color = bit ? 1 : 0;
  p.opacity = in.opacity;
  p.sampling = in.grid;
  p.dither = in.info->noise;
  return p;
}

// The 1-bit pen's disc: exact spans for large unmasked dabs without noise.
bool DrawPenDisc1(CImageTile1& target, const CImageTile8* mask, int ox, int oy, double x, double y, double r,
                  const TBltParam8& p) {
  // The fast path is handed a null mask and cannot honour a selection, so the mask test must stay
  // in front of it. A radius of exactly 10 still takes the general dab.
  if (r <= 10.0 || mask || p.dither) return DrawDab1(target, mask, ox, oy, x, y, r, p);
  return DrawDiscFast1(target, nullptr, ox, oy, x, y, r, p);
}

// Pen, eraser and edge pen: canvas dabs into the coverage that the composite
// lays on. The edge pen's second dab, of the inner radius, goes into B.
bool DrawCoverageDab(std::uint8_t kind, const TDabInput& in, double cx, double cy, CImageTile8* coverageA,
                     CImageTile8* coverageB, const CImageTile8* mask) {
  if (!coverageA) return false;
  // One record serves both dabs of the edge pen, so outer and inner differ only in radius and
  // buffer.
  TBltParam8 p = CoverageParams(in, in.opacity, in.grid);
  if (kind == kBrushEraser) {
    // The two flags go opposite ways for the eraser: a hard one keeps raiseOnly with a crisp edge,
    // a soft one turns raiseOnly off and softEdge on. Pen and edge pen keep the record's raiseOnly
    // of 1.
    p.raiseOnly = !in.brush->softEdge;
    p.softEdge = in.brush->softEdge;
  }
  // Coverage and selection mask are both canvas-sized, so the dab comes in canvas coordinates and
  // the mask offset is 0, 0.
  const bool outer = DrawDab8(*coverageA, mask, 0, 0, cx, cy, in.r, p);
  if (kind != kBrushEdgePen) return outer;
  // The inner dab is drawn before the results are joined. Folding it into outer || DrawDab8(...)
  // would skip it whenever the outer dab hit, leaving B without the core.
  const bool inner = coverageB && DrawDab8(*coverageB, mask, 0, 0, cx, cy, in.r * in.edge, p);
  return outer || inner;
}

// The runtime generator's draw as a fraction 0 .. 1.
double Draw01() { return NextRandom() / 32767.0; }

}  // namespace

bool CMangaBrush::DrawKindDab(const TDabInput& in, double& stepRadius) {
  // The kinds picked out before the switch choose their own buffers by depth; the rest share one
  // step per depth. Only the round brush writes stepRadius, so for the others the caller's value
  // stands.
  if (kind == kBrushDot || kind == kBrushDotEraser) return DrawDots(in);
  if (kind == kBrushRound) return DrawRoundBrush(in, depth, stepRadius);
  if (kind == kBrushScript) return depth != 0 && DrawScriptDab(in);
  if (kind == kBrushBitmap) return DrawTipDab(in);
  switch (depth) {
    case 32:
      return DrawKindDab32(in, stepRadius);
    case 8:
      return DrawKindDab8(in, stepRadius);
    case 1:
      return DrawKindDab1(in, stepRadius);
    default:
      return false;
  }
}

bool CMangaBrush::DrawKindDab32(const TDabInput& in, double& /*stepRadius*/) {
  TBrushTarget32& t = target32;
  if (!t.target) return false;
  // A layer whose origin lies at canvas (100, 50) turns a dab at layer (10, 10) into canvas (110,
  // 60). Dabs into coverage or the colour buffer use cx, cy with mask offset 0, 0; dabs straight
  // into the target use in.x, in.y and pass the layer offset for the mask. Mixing the two pairs
  // shifts the paint or the selection.
  const double cx = in.x + offsetX, cy = in.y + offsetY;  // canvas dabs
  const CBrushInfo& brush = *in.brush;
  switch (kind) {
    case kBrushPen:
    case kBrushEdgePen:
    case kBrushEraser:
      return DrawCoverageDab(kind, in, cx, cy, t.coverageA, t.coverageB, t.selectionMask);
    case kBrushAirbrushDirect: {
      auto p = SoftParams<TBltParam32>(in, in.info->foreColour, true);
      // composeOver goes off when the layer must keep its alpha. Each 32-bit kind that draws
      // straight into the target sets it; dabs into the colour buffer leave it at its default.
      p.composeOver = !protectAlpha;
      return DrawDab32(*t.target, t.selectionMask, offsetX, offsetY, in.x, in.y, in.r, p);
    }
    case kBrushAirbrush:
      return t.colourBuffer && DrawDab32(*t.colourBuffer, t.selectionMask, 0, 0, cx, cy, in.r,
                                         SoftParams<TBltParam32>(in, in.info->foreColour, true));
    case kBrushWatercolourDirect: {
      // The pickup must come before the record is built, because paintState.Color32() is read into
      // the record by value; the other order would paint with the previous dab's colour.
      MixWatercolour(in);
      auto p = SoftParams<TBltParam32>(in, brush.paintState.Color32(), brush.softEdge);
      p.composeOver = !protectAlpha;
      return DrawDab32(*t.target, t.selectionMask, offsetX, offsetY, in.x, in.y, in.r, p);
    }
    case kBrushWatercolour:
      if (!t.colourBuffer) return false;
      MixWatercolour(in);
      return DrawDab32(*t.colourBuffer, t.selectionMask, 0, 0, cx, cy, in.r,
                       SoftParams<TBltParam32>(in, brush.paintState.Color32(), brush.softEdge));
    case kBrushPatternStamp: {
      auto p = PatternParams<TBltParam32>(in, in.info->foreColour, stampPattern32, stampPattern8, stampPattern1);
      p.composeOver = !protectAlpha;
      return DrawDab32(*t.target, t.selectionMask, offsetX, offsetY, in.x, in.y, in.r, p);
    }
    case kBrushCopyStamp:
      // Only the area is recorded here. The source pixels and the stamp offset come in at the
      // composite, unlike at 8 and 1 bits, where the dab itself copies them.
      return t.coverageA && DrawDab8(*t.coverageA, t.selectionMask, 0, 0, cx, cy, in.r, StampCoverageParams(in));
    case kBrushBlur:
      return t.coverageA && DrawDab8(*t.coverageA, t.selectionMask, 0, 0, cx, cy, in.r, BlurCoverageParams(in));
    default:  // script and bitmap tip have steps of their own; soft round none
      return false;
  }
}

bool CMangaBrush::DrawKindDab8(const TDabInput& in, double& /*stepRadius*/) {
  TBrushTarget8& t = target8;
  if (!t.target) return false;
  const double cx = in.x + offsetX, cy = in.y + offsetY;
  const CBrushInfo& brush = *in.brush;
  switch (kind) {
    case kBrushPen:
    case kBrushEdgePen:
    case kBrushEraser:
      return DrawCoverageDab(kind, in, cx, cy, t.coverageA, t.coverageB, t.selectionMask);
    case kBrushAirbrushDirect: {
      // Ink runs against brightness: a luminance of 0 gives ink 255, a luminance of 200 gives 55.
      const auto ink = static_cast<std::uint8_t>(255 - GetColourLuminance(in.info->foreColour));
      return DrawDab8(*t.target, t.selectionMask, offsetX, offsetY, in.x, in.y, in.r,
                      SoftParams<TBltParam8>(in, ink, true));
    }
    case kBrushAirbrush: {
      // The 8-bit block has no colour buffer, so the airbrush builds up in coverage A instead,
      // with accumulate set in place of the pen's raiseOnly.
      if (!t.coverageA) return false;
      auto p = SoftParams<TBltParam8>(in, 255, true);
      p.accumulate = 1;
      return DrawDab8(*t.coverageA, t.selectionMask, 0, 0, cx, cy, in.r, p);
    }
    case kBrushWatercolourDirect:
    case kBrushWatercolour:
      // Without a colour buffer both watercolour kinds paint straight into the layer, and the next
      // pickup reads that paint back from there.
      MixWatercolour(in);
      return DrawDab8(*t.target, t.selectionMask, offsetX, offsetY, in.x, in.y, in.r,
                      SoftParams<TBltParam8>(in, brush.paintState.Value8(), brush.softEdge));
    case kBrushPatternStamp:
      // The record's colour is 0 here and the stroke's foreground colour is not consulted, unlike
      // in the 32-bit stamp.
      return DrawDab8(*t.target, t.selectionMask, offsetX, offsetY, in.x, in.y, in.r,
                      PatternParams<TBltParam8>(in, 0, stampPattern32, stampPattern8, stampPattern1));
    case kBrushCopyStamp: {
      const TBltParam8 p = StampDabParams(in);
      // The layer is source and destination at once, so a dab can pick up pixels that earlier dabs
      // of the same stroke have written.
      return DrawStampDab8(t.target, t.target, t.selectionMask, offsetX, offsetY, in.x, in.y, in.r, &p,
                           brush.stampOffsetX, brush.stampOffsetY);
    }
    case kBrushBlur:
      return t.coverageA && DrawDab8(*t.coverageA, t.selectionMask, 0, 0, cx, cy, in.r, BlurCoverageParams(in));
    default:
      return false;
  }
}

bool CMangaBrush::DrawKindDab1(const TDabInput& in, double& /*stepRadius*/) {
  TBrushTarget1& t = target1;
  if (!t.target) return false;
  const bool dark = IsDarkColour(in.info->foreColour);
  switch (kind) {
    case kBrushPen:
    case kBrushEraser:
      // These dabs change the layer's bits directly, with no coverage between. The eraser writes
      // 0, and so does a pen whose colour does not count as dark.
      return DrawPenDisc1(*t.target, t.selectionMask, offsetX, offsetY, in.x, in.y, in.r,
                          BitParams(in, kind == kBrushPen && dark));
    case kBrushWatercolourDirect:
    case kBrushAirbrushDirect:
    case kBrushWatercolour:
    case kBrushAirbrush: {
      TBltParam8 p = BitParams(in, dark);
      // A bit cannot hold partial strength, so the soft kinds render their falloff and opacity as
      // noise. Dither is therefore set whatever the stroke's noise flag says, and all four kinds
      // draw alike.
      p.sampling = TDabSampling{5, 1, 1};
      p.softEdge = 1;
      p.dither = 1;
      return DrawDab1(*t.target, t.selectionMask, offsetX, offsetY, in.x, in.y, in.r, p);
    }
    case kBrushEdgePen:
      // Unlike the 1-bit pen, the edge pen needs its two coverage buffers to tell edge from core,
      // so it takes canvas coordinates like the deeper layers.
      return DrawCoverageDab(kind, in, in.x + offsetX, in.y + offsetY, t.coverageA, t.coverageB, t.selectionMask);
    case kBrushPatternStamp:
      return DrawDab1(*t.target, t.selectionMask, offsetX, offsetY, in.x, in.y, in.r,
                      PatternParams<TBltParam8>(in, 0, stampPattern32, stampPattern8, stampPattern1));
    case kBrushCopyStamp: {
      const TBltParam8 p = StampDabParams(in);
      return DrawStampDab1(t.target, t.target, t.selectionMask, offsetX, offsetY, in.x, in.y, in.r, &p,
                           in.brush->stampOffsetX, in.brush->stampOffsetY);
    }
    default:  // no blur on 1-bit layers
      return false;
  }
}

bool CMangaBrush::DrawRoundBrush(const TDabInput& in, int depthOf, double& stepRadius) {
  // At 1 bit the bristles go straight into the layer, so there is no coverage buffer to find, and
  // the centre below stays in layer coordinates.
  CImageTile8* coverage = depthOf == 32 ? target32.coverageA : depthOf == 8 ? target8.coverageA : nullptr;
  const CImageTile8* mask = depthOf == 32 ? target32.selectionMask : depthOf == 8 ? target8.selectionMask
                                                                                  : target1.selectionMask;
  if ((depthOf == 32 || depthOf == 8) && !coverage) return false;
  if (depthOf == 1 && !target1.target) return false;
  const CBrushProperty& values = in.brush->property;
  const double cx = depthOf == 1 ? in.x : in.x + offsetX;
  const double cy = depthOf == 1 ? in.y : in.y + offsetY;
  const bool dark = IsDarkColour(in.info->foreColour);

  // The same seed at every position: the bristles keep their layout along the stroke.
  SeedRandom(startTime);
  bool drew = false;
  double smallest = 0.0;
  for (int i = 0; i < in.roundCount; ++i) {
    // The bristles depend on the order and number of draws since the seeding. Adding, removing or
    // reordering a Draw01() call changes each later bristle, and a call made for only some dabs
    // would make the bristles jump along the stroke.
    const double angle = Draw01() * 2.0 * std::numbers::pi;
    double d = Draw01() * 0.65;
    // Bristles lie within 0.65 of the radius, but the first third may reach the full radius. With
    // 10 bristles, 10 / 3 = 3, so indices 0 to 2 can go out to 0.65 + 0.35 = 1.0; with fewer than
    // 3 none do.
    if (i < in.roundCount / 3) d += Draw01() * 0.35;
    const double x = cx + d * in.r * std::cos(angle);
    const double y = cy + d * in.r * std::sin(angle);
    const double thickness = 0.01 * values.value[1] * 2.0 * (Draw01() * 0.3 + 0.7);
    // For a dab radius of 60 and a thickness value of 50, the factor is 0.7 to 1.0 and the bristle
    // radius 3.5 to 5. For a dab radius of 12 it would be at most 1, so the floor of 1.5 applies.
    const double r = std::max(in.r / 12.0 * thickness, 1.5);
    // The thinnest bristle sets the step of the walk; stepping by the whole dab's radius would
    // space thin bristles out into separate dots.
    if (i == 0 || r < smallest) smallest = r;
    if (depthOf == 1) {
      drew |= DrawPenDisc1(*target1.target, mask, offsetX, offsetY, x, y, r, BitParams(in, dark));
      // This leaves before the opacity draws, so from the second bristle on the 1-bit layout
      // differs from the 8-bit and 32-bit one for the same seed.
      continue;
    }
    double o = in.opacity;
    // The value is the percentage of bristles kept at full opacity: at 70 about three in ten are
    // thinned to a random share of it, at 100 none, since a draw does not exceed 1. A thinned
    // bristle uses one more draw than a full one.
    if (0.01 * values.value[2] < Draw01()) o = Draw01() * o;
    const TBltParam8 p = CoverageParams(in, static_cast<std::uint8_t>(TruncateToInt32(o)), TDabSampling{4, 1, 1});
    drew |= DrawDab8(*coverage, mask, 0, 0, x, y, r, p);
  }
  stepRadius = smallest;
  return drew;
}

void CMangaBrush::MixWatercolour(const TDabInput& in) {
  CBrushInfo& brush = *in.brush;
  // The four samples are the corners of a square, from top left round to bottom left. For radius
  // 10 at (50, 50) they lie at 42 and 58 on each axis, about 1.13 radii from the centre and so
  // just outside the round dab.
  const double h = 0.8 * in.r;
  const int xs[4] = {TruncateToInt32(in.x - h), TruncateToInt32(in.x + h), TruncateToInt32(in.x + h),
                     TruncateToInt32(in.x - h)};
  const int ys[4] = {TruncateToInt32(in.y - h), TruncateToInt32(in.y - h), TruncateToInt32(in.y + h),
                     TruncateToInt32(in.y + h)};
  if (depth == 32 && target32.target) {
    std::uint32_t c[4];
    for (int i = 0; i < 4; ++i) {
      c[i] = target32.target->GetPixel(xs[i], ys[i]);
      // Only the buffered kind needs this step: its paint is not yet in the layer's pixels, while
      // the direct kind has already drawn there. The samples are in layer coordinates, so the
      // offset is added for the canvas-sized buffer.
      if (kind == kBrushWatercolour && target32.colourBuffer) {
        // What the user sees there: the stroke's colour over the layer.
        const std::uint32_t paint = target32.colourBuffer->GetPixel(xs[i] + offsetX, ys[i] + offsetY);
        BlendPixelOver(&c[i], &paint, 255);
      }
    }
    brush.paintState.Mix32(c[0], c[1], c[2], c[3], in.pickup, in.refill);
  } else if (depth == 8 && target8.target) {
    std::uint8_t v[4];
    for (int i = 0; i < 4; ++i) v[i] = target8.target->GetPixel(xs[i], ys[i]);
    brush.paintState.Mix8(v[0], v[1], v[2], v[3], in.pickup, in.refill);
  }
}

bool CMangaBrush::DrawDots(const TDabInput& in) {
  const auto size = in.brush->dotSize;
  if (depth == 32 || depth == 8) {
    CImageTile8* coverage = depth == 32 ? target32.coverageA : target8.coverageA;
    const CImageTile8* mask = depth == 32 ? target32.selectionMask : target8.selectionMask;
    if (coverage) {
      // Dot and dot eraser leave the same full coverage here; the 1-bit branch has to tell them
      // apart itself, because it writes the layer directly. The tracker follows canvas coordinates
      // in this branch and layer coordinates in the other.
      DrawDotLine8(coverage, in.dotX0 + offsetX, in.dotY0 + offsetY, in.dotX1 + offsetX, in.dotY1 + offsetY, size,
                   255, 255, &dotTracker, newStroke, mask, 0, 0);
    }
  } else if (depth == 1 && target1.target) {
    const bool bit = kind == kBrushDot && IsDarkColour(in.info->foreColour);
    DrawDotLine1(target1.target, in.dotX0, in.dotY0, in.dotX1, in.dotY1, size, bit ? 1 : 0, 255, &dotTracker,
                 newStroke, target1.selectionMask, offsetX, offsetY);
  }
  return true;  // a dot iteration always counts as drawn
}

namespace {

// The dot walk shared by both depths: plot(px, py, opacity) per pixel of
// each square.
template <class TTile, class TPlot>
bool WalkDotLine(const TTile& target, double x0, double y0, double x1, double y1, int size, std::uint8_t opacity,
                 TDotTracker* tracker, bool first, const CImageTile8* mask, int maskOffsetX, int maskOffsetY,
                 TPlot&& plot) {
  bool swapped = false;
  // This has to precede the clip and the step count, which cannot work with infinite or NaN ends.
  // Both early returns leave the tracker as it was.
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
  if (!ClipSegmentToRect(x0, y0, x1, y1, NRECT(0, 0, target.GetWidth(), target.GetHeight()), swapped)) return false;
  // The clip orders the ends along the major axis; walk in the stroke's direction.
  if (swapped) {
    // Direction matters because the tracker carries the last pixel on to the next segment: walked
    // backwards, the line would end at its start and the join would be judged against the wrong
    // pixel.
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  constexpr double kStep = 0.05;
  const double dx = std::abs(x0 - x1), dy = std::abs(y0 - y1);
  double stepX = 0, stepY = 0;
  int count = 0;
  // The longer axis moves by 0.05 and the other in proportion: (0, 0) to (10, 5) gives steps of
  // 0.05 and 0.025 and a count of 200. Equal lengths go along y.
  if (dx > dy) {
    stepX = x0 > x1 ? -kStep : kStep;
    stepY = kStep * (y1 - y0) / dx;
    count = TruncateToInt32(std::abs(x1 - x0) / kStep);
  } else {
    stepY = y0 > y1 ? -kStep : kStep;
    // dy is 0 here only when dx is 0 too, a segment of a single point. The guard avoids 0 / 0, and
    // the count of 0 still lets the loop run once, so a click leaves a dot.
    stepX = dy == 0.0 ? 0.0 : kStep * (x1 - x0) / dy;
    count = TruncateToInt32(std::abs(y1 - y0) / kStep);
  }
  const bool alongX = dx > dy;
  double x = x0, y = y0;
  for (int n = 0; n <= count; ++n, x += stepX, y += stepY) {
    const int px = TruncateToInt32(x), py = TruncateToInt32(y);
    // About twenty steps fall in each pixel, and the tracker lets through only those that should
    // draw. first stays set until a square has been drawn, then drops so that later steps are
    // compared with the tracker's pixel.
    if (alongX ? tracker->StepAlongX(x, y, first) : tracker->StepAlongY(x, y, first)) {
      for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
          int o = opacity;
          // The mask is read for each pixel of the square, not once per square, so a selection
          // edge cuts through large dots. A mask of 128 with opacity 100 gives 12800 / 255 = 50; a
          // result of 0 is not plotted.
          if (mask) o = mask->GetPixel(px + i + maskOffsetX, py + j + maskOffsetY) * opacity / 255;
          // A square begun near the right or bottom edge runs past it, so plot is also called with
          // coordinates outside the target.
          if (o != 0) plot(px + i, py + j, static_cast<std::uint8_t>(o));
        }
      }
      first = false;
    }
  }
  return true;
}

}  // namespace

bool CMangaBrush::DrawDotLine8(CImageTile8* target, double x0, double y0, double x1, double y1, int size,
                               std::uint8_t value, std::uint8_t opacity, TDotTracker* tracker, bool first,
                               const CImageTile8* mask, int maskOffsetX, int maskOffsetY) {
  if (!target || !tracker) return false;
  return WalkDotLine(*target, x0, y0, x1, y1, size, opacity, tracker, first, mask, maskOffsetX, maskOffsetY,
                     [&](int px, int py, std::uint8_t o) { target->BlendPixel(px, py, value, o); });
}

bool CMangaBrush::DrawDotLine1(CImageTile1* target, double x0, double y0, double x1, double y1, int size,
                               std::uint8_t value, std::uint8_t opacity, TDotTracker* tracker, bool first,
                               const CImageTile8* mask, int maskOffsetX, int maskOffsetY) {
  if (!target || !tracker) return false;
  // With the full opacity that DrawDots passes, o equals the mask's value, so a soft selection
  // acts as a threshold: 128 writes the bit and 127 leaves it.
  return WalkDotLine(*target, x0, y0, x1, y1, size, opacity, tracker, first, mask, maskOffsetX, maskOffsetY,
                     [&](int px, int py, std::uint8_t o) { target->BlendPixel(px, py, value, o); });
}

}  // namespace tesk
