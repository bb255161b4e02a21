// The brush object: construction, binding of targets and the round-dab entry
// of the script functions.
#include "brush/CMangaBrush.h"

#include "brush/RoundDab.h"
#include "brush/script/CBrushScriptState.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "image/CImageTile.h"

#include <algorithm>
#include <cmath>

namespace tesk {

CMangaBrush::CMangaBrush() { SetOffset(0, 0); }

CMangaBrush::~CMangaBrush() { Release(); }

// Only the pointers are kept, so the patterns must stay alive for as long as the brush may stamp
// from them.
void CMangaBrush::SetStampPatterns(const CImage32* p32, const CImage8* p8, const CImage1* p1) {
  stampPattern32 = p32;
  stampPattern8 = p8;
  stampPattern1 = p1;
}

void CMangaBrush::SetStartTime() { startTime = GetTickMs(); }

void CMangaBrush::SetOffset(int x, int y) {
  offsetX = x;
  offsetY = y;
}

void CMangaBrush::SetCanvasInfo(int width, int height, int dpi, double angle) {
  canvasWidth = width;
  canvasHeight = height;
  canvasDpi = dpi;
  canvasAngle = angle;
}

// Clears all three records, so that at most one depth is ever bound and no pointer to an earlier
// layer lingers. At depth 0 DrawDab draws nothing and returns false.
void CMangaBrush::ResetTargets() {
  depth = 0;
  target32 = TBrushTarget32{};
  target8 = TBrushTarget8{};
  target1 = TBrushTarget1{};
}

void CMangaBrush::SetTarget32(CBrushStroke* /*stroke*/, CImageTile32* target, CImageTile32* backup,
                              CImageTile8* coverageA, CImageTile8* coverageB, CImageTile32* colourBuffer,
                              CImageTile8* selectionMask, CImageTile32* blurBuffer) {
  ResetTargets();
  depth = 32;
  // Filled by position, so the order must match the fields of TBrushTarget32. Several neighbours
  // share a type, and swapping target with backup would still compile.
  target32 = TBrushTarget32{target, backup, coverageA, coverageB, colourBuffer, selectionMask, blurBuffer};
}

void CMangaBrush::SetTarget8(CBrushStroke* /*stroke*/, CImageTile8* target, CImageTile8* backup,
                             CImageTile8* coverageA, CImageTile8* coverageB, CImageTile8* selectionMask,
                             CImageTile8* blurBuffer) {
  ResetTargets();
  depth = 8;
  target8 = TBrushTarget8{target, backup, coverageA, coverageB, selectionMask, blurBuffer};
}

// There is no blur buffer at this depth, in keeping with IsBrushKindUsable, which refuses the blur
// on 1-bit layers.
void CMangaBrush::SetTarget1(CBrushStroke* /*stroke*/, CImageTile1* target, CImageTile1* backup,
                             CImageTile8* coverageA, CImageTile8* coverageB, CImageTile8* selectionMask) {
  ResetTargets();
  depth = 1;
  target1 = TBrushTarget1{target, backup, coverageA, coverageB, selectionMask};
}

// The side of the sub-sampling grid for edge pixels. The smaller the dab, the more each pixel
// matters to its shape, so it gets more samples: radius 1.5 takes 9 x 9 = 81 a pixel, radius 10
// takes 16. A radius of exactly 2 already falls to 7.
int CMangaBrush::DabSampleGrid(double r) {
  if (r < 2.0) return 9;
  if (r < 3.0) return 7;
  if (r < 5.0) return 5;
  return 4;
}

namespace {

// The fields of a dab record that DrawDab sets at 32 and 8 bits.
template <class TParams>
TParams DabParams(decltype(TParams::color) value, std::uint8_t opacity, int grid, bool antialias, std::uint8_t hard,
                  double hardness) {
  // The type of value follows the record's own colour field and cannot be deduced from the
  // argument, so callers must name TParams.
  TParams p;
  p.color = value;
  p.opacity = opacity;
  p.sampling.grid = grid;
  p.antiAlias = antialias ? 1 : 0;
  // The sense is reversed: any nonzero hard switches the soft edge off.
  p.softEdge = hard ? 0 : 1;
  p.softExponent = hardness;
  return p;
}

}  // namespace

// Draws on whichever target is bound, turning the colour into that depth's form, and then widens
// scriptRect by the dab's box. The rectangle grows even when the dab routine reports nothing
// drawn, but not when no target is bound.
bool CMangaBrush::DrawDab(double x, double y, double r, std::uint32_t colour, std::uint8_t opacity,
                          std::uint8_t hard, double hardness) {
  const int grid = DabSampleGrid(r);
  bool drawn = false;
  if (depth == 32 && target32.target) {
    auto p = DabParams<TBltParam32>(colour, opacity, grid, antialias, hard, hardness);
    // With protected alpha the dab is not composed over the target, which is what the flag
    // selects.
    p.composeOver = protectAlpha ? 0 : 1;
    drawn = DrawDab32(*target32.target, target32.selectionMask, offsetX, offsetY, x, y, r, p);
  } else if (depth == 8 && target8.target) {
    const auto p = DabParams<TBltParam8>(GetInkValue(colour), opacity, grid, antialias, hard, hardness);
    drawn = DrawDab8(*target8.target, target8.selectionMask, offsetX, offsetY, x, y, r, p);
  } else if (depth == 1 && target1.target) {
    // Every 1-bit dab is a hard disc at full strength.
    TBltParam8 p;
    // The opacity, hard and hardness arguments play no part at this depth; the colour counts only
    // as dark or light.
    p.color = IsDarkColour(colour) ? 1 : 0;
    p.sampling.grid = grid;
    // The fast disc is called without a mask, so a dab under a selection has to take the general
    // routine whatever its size. A radius of exactly 10 takes it too.
    drawn = r > 10.0 && !target1.selectionMask
                ? DrawDiscFast1(*target1.target, nullptr, offsetX, offsetY, x, y, r, p)
                : DrawDab1(*target1.target, target1.selectionMask, offsetX, offsetY, x, y, r, p);
  } else {
    return false;
  }
  // A script's numbers are unchecked; NaN would put the rectangle at the
  // origin, and far-off ones are held to the script area.
  if (std::isfinite(x) && std::isfinite(y) && std::isfinite(r)) {
    // Clamping comes before the conversion because casting a double beyond the range of int64 is
    // undefined. Left plus side then stays within 2e9 in size.
    const double left = std::trunc(std::clamp(x - r, -1e9, 1e9)), top = std::trunc(std::clamp(y - r, -1e9, 1e9));
    const double side = std::trunc(std::clamp(2.0 * r, -1e9, 1e9));
    scriptRect.Union(ClampToScriptArea(static_cast<std::int64_t>(left), static_cast<std::int64_t>(top),
                                       static_cast<std::int64_t>(left + side), static_cast<std::int64_t>(top + side)));
  }
  return drawn;
}

// Estimates the cost of a dab without drawing it. For radius 10 wholly inside the target the box
// is 22 x 22 = 484 pixels, the edge 176 x 16 = 2816 samples and the table term 240, so the result
// is 1 + 0.2 x (968 + 2816 + 240) = 805.8.
double CMangaBrush::DabWork(double x, double y, double r) const {
  // The range test is written as a negation so that a NaN radius fails it as well; such dabs count
  // as the bare minimum.
  if (!std::isfinite(x) || !std::isfinite(y) || !(r > 0.0 && r <= 1000.0)) return 1.0;
  const TImageSize size = TargetSize();
  const double side = 2.0 * r + 2.0;
  // The dab's box clipped to the target.
  const auto clipped = [side](double from, int size) {
    // The overlap of the box with 0 .. size. With side 22 and size 100, a start of -5 leaves 17,
    // 90 leaves 10, and 120 gives -20, which the clamp turns into 0.
    return std::clamp(std::min(from + side, static_cast<double>(size)) - std::max(from, 0.0), 0.0, side);
  };
  const double w = clipped(x - r, size.width), h = clipped(y - r, size.height);
  const double grid = DabSampleGrid(r);
  // Edge pixels are sub-sampled on the grid; a soft dab builds its falloff table.
  const double edge = std::min(w * h, 16.0 * (r + 1.0)) * grid * grid;
  return 1.0 + 0.2 * (2.0 * w * h + edge + 16.0 * (r + 5.0));
}

}  // namespace tesk
