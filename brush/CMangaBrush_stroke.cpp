// The stroke renderer: the walk along a stroke's points that interpolates
// position and pressure, spaces the dabs by kind and collects the changed
// rectangle, then the composite that rebuilds that rectangle of the layer
// from its backup and the stroke's coverage or colour buffer.
#include "brush/CMangaBrush.h"

#include "brush/CBrushStroke.h"
#include "brush/CoverageComposite.h"
#include "brush/internal/DabInput.h"
#include "brush/script/BrushScriptHost.h"
#include "core/MathUtil.h"
#include "engine/CompositeBlends.h"
#include "image/CImageTile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <type_traits>

namespace tesk {
namespace {

// Distance from the last dab, as a fraction of r, below which a kind's
// next dab is skipped.
double SpacingThreshold(std::uint8_t kind, int depth, const CBrushInfo& brush) {
  switch (kind) {
    case kBrushWatercolourDirect:
    case kBrushAirbrushDirect:
    case kBrushWatercolour:
    case kBrushAirbrush:
      return depth == 1 ? 0.1 : 0.15;
    case kBrushCopyStamp:
    case kBrushPatternStamp:
      return 0.15;
    case kBrushBlur:
      return 0.2;
    case kBrushRound:
    case kBrushScript:
      return 0.01;
    // The threshold is measured in radii, so value[0] acts as a percentage of the diameter: 25
    // gives 0.5 r.
    case kBrushBitmap:
      return 0.02 * brush.property.value[0];
    default:  // pen, eraser, edge pen
      return 0.1;
  }
}

// The sub-sample grid by the direction of travel: fine along the axis the
// stroke crosses, coarser for very large dabs.
TDabSampling DirectionGrid(double dx, double dy, double r) {
  // A diameter of 250 or more counts as large. A mostly horizontal move gets its step on x and a
  // mostly vertical one on y. Equal distances, including a dab that has not moved, use 11 with
  // steps of 1 whatever the size.
  const bool large = 2.0 * r >= 250.0;
  const int along = large ? 4 : 5;
  TDabSampling grid{large ? 16 : 25, 1, 1};
  if (dx > dy) {
    grid.stepX = along;
  } else if (dx < dy) {
    grid.stepY = along;
  } else {
    grid.grid = 11;
  }
  return grid;
}

// The round brush's bristle count: value[0] x trunc(rMax / 3) / 50, at least
// 6, and at most what the largest dab radius gives (a brush read from a file
// may carry any size).
int RoundBristleCount(const CBrushInfo& brush, double rMax) {
  // This comes to 332. The product below is formed in 64 bits so that an extreme value[0] cannot
  // overflow before the clamp. With value[0] 50, rMax 30 gives 10 bristles, while rMax 15 gives 5
  // and is raised to 6.
  constexpr std::int64_t kMaxBristles = 100 * 166 / 50;
  const std::int64_t n = std::int64_t{brush.property.value[0]} * TruncateToInt32(rMax / 3.0) / 50;
  return static_cast<int>(std::clamp<std::int64_t>(n, 6, kMaxBristles));
}

// The rectangle of one call, in doubles until it is reported.
struct TRectAccumulator {
  // Keeps the initial zeros from pulling the rectangle towards the origin, and tells DrawStroke
  // afterwards whether anything was added.
  bool first = true;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  void Add(double x0, double y0, double x1, double y1) {
    if (first) {
      minX = x0, minY = y0, maxX = x1, maxY = y1;
      first = false;
      return;
    }
    minX = std::min(minX, x0);
    minY = std::min(minY, y0);
    maxX = std::max(maxX, x1);
    maxY = std::max(maxY, y1);
  }
};

// A coverage image laid on by op with the colour (32 bits) or ink value (8 bits).
template <class TPaint>
TPaint CoveragePaint(const CImageTile8* image, std::uint32_t value, std::int8_t op) {
  TPaint p{image, {}};
  p.info.op = op;
  if constexpr (std::is_same_v<TPaint, TCoveragePaint>) {
    p.info.paintColor = value;
  } else {
    p.info.paintValue = static_cast<std::uint8_t>(value);
  }
  return p;
}

// The layer rebuilt over rect from its backup and the bound coverage images
// of paints (at most two), in one pass per row.
template <class TTiles, class TPaint>
void RebuildFromCoverage(TTiles& target, const TTiles* backup, const NRECT& rect, int cx, int cy,
                         std::initializer_list<TPaint> paints) {
  // Unbound images are dropped and the others packed to the front in their given order, which is
  // the order they are laid on. A third bound image would make at() throw.
  std::array<TPaint, 2> given{};
  std::size_t n = 0;
  for (const TPaint& p : paints) {
    if (p.coverage) given.at(n++) = p;
  }
  if constexpr (TTiles::kIs32) {
    CompositeCoverage32(target, backup, rect, cx, cy, std::span<const TPaint>(given.data(), n));
  } else {
    CompositeCoverage8(target, backup, rect, cx, cy, std::span<const TPaint>(given.data(), n));
  }
}

}  // namespace

bool CMangaBrush::DrawNewSegment(CBrushStroke* stroke, NRECT* rect, const TStrokeDrawInfo* info, bool smooth) {
  if (!stroke) return false;
  // Drawing lags behind the input because the interpolation needs points beyond the segment: a
  // curve's segment 0 to 1 is drawn once 4 points exist, a straight one's once 3 do. Until then
  // the result is false.
  const int k = stroke->GetPointCount() - (stroke->curveInterpolation ? 4 : 3);
  if (k < 0) return false;
  // The segment's end point is smoothed before DrawStroke reads it.
  if (stroke->smoothEmitted && smooth) stroke->SmoothPoint(k + 1);
  return DrawStroke(stroke, rect, info, k, k + 1);
}

// Prepares the state that the walk carries between calls. DrawStroke calls it before the first
// dab, so the watercolour kinds average the layer's colour before this stroke has changed it. The
// sampled square's side is half the full-pressure width, centred on the first point.
void CMangaBrush::BeginStroke(CBrushStroke* stroke, const TStrokeDrawInfo* info) {
  if (stroke->GetPointCount() < 1) return;
  const TStrokePoint first = stroke->GetPoint(0);
  CBrushInfo* brush = stroke->GetBrushInfo();
  if (brush && (kind == kBrushWatercolourDirect || kind == kBrushWatercolour)) {
    const double w = 1.0 - 0.01 * brush->property.value[1];
    const auto points = AddSampleGrid(first.x, first.y, brush->PressureWidth(info->width, 1.0) * 0.5);
    if (depth == 32 && target32.target) {
      brush->paintState.Start32(AverageColor32(*target32.target, points), info->foreColour, w);
    } else if (depth == 8 && target8.target) {
      brush->paintState.Start8(AverageValue8(*target8.target, points), info->foreColour, w);
    }
  }
  if (kind == kBrushScript) CountScriptStroke();
  // The blur's scratch keeps tiles only for the places one stroke reached.
  blurScratch32.reset();
  blurScratch8.reset();
  // Distance and direction of the first dabs are measured from the stroke's first point, not from
  // where the last stroke ended.
  lastDabX = first.x;
  lastDabY = first.y;
}

// Walks t from one point index to another, places dabs, then has Composite rebuild the changed
// rectangle. Returns whether a dab was drawn; rect may be non-empty even when that is false.
// Newness, last dab position, lastEnd and lastRect persist between calls, so a stroke's segments
// must come in ascending order.
bool CMangaBrush::DrawStroke(CBrushStroke* stroke, NRECT* rect, const TStrokeDrawInfo* info, int from, int to) {
  if (!stroke || !rect || !info || !stroke->GetBrushInfo() || depth == 0) return false;
  CBrushInfo& brush = *stroke->GetBrushInfo();
  double t = from;
  const double tEnd = to;
  // A range starting before the last end means a new stroke: after 4 to 5, a call for 5 to 6
  // continues, while 0 to 1 starts again. Clearing lastRect makes the blur compute its whole first
  // area.
  if (from < lastEnd) {
    newStroke = true;
    lastRect.Clear();
  }
  lastEnd = to;
  if (newStroke) BeginStroke(stroke, info);

  TRectAccumulator bounds;
  NRECT scriptBounds;
  bool drew = false;
  const double rMax = brush.PressureWidth(info->width, 1.0) * 0.5;
  const double rMin = brush.PressureWidth(info->width, 0.0) * 0.5;
  const bool dots = kind == kBrushDot || kind == kBrushDotEraser;
  const double threshold = SpacingThreshold(kind, depth, brush);

  TDabInput in;
  in.brush = &brush;
  in.info = info;
  in.stroke = stroke;
  in.rMax = rMax;
  in.rMin = rMin;
  // The same property values are turned into factors for different kinds, whichever kind is
  // active: value[0] = 50 gives edge 0.5 and pickup 0.1.
  in.edge = 1.0 - 0.01 * brush.property.value[0];
  in.pickup = 0.01 * brush.property.value[0] * 0.2;
  in.refill = 0.01 * brush.property.value[1] * 0.15;
  in.roundCount = RoundBristleCount(brush, rMax);

  while (t < tEnd) {
    // The whole part of t selects the segment and the fraction is the position within it.
    const int i = TruncateToInt32(t);
    const double f = t - i;
    double x = 0, y = 0, p = 0, length = 0;
    // Dot kinds ignore the fraction and take both end points of the segment, giving one dab per
    // segment.
    if (dots) {
      double p1 = 0, l1 = 0;
      stroke->InterpolateLinear(i, 0.0, x, y, p, length);
      stroke->InterpolateLinear(i + 1, 0.0, in.dotX1, in.dotY1, p1, l1);
      in.dotX0 = x;
      in.dotY0 = y;
    } else if (stroke->curveInterpolation) {
      stroke->InterpolateCurve(i, f, x, y, p, length);
    } else {
      stroke->InterpolateLinear(i, f, x, y, p, length);
    }
    // The step at the end of the loop divides by length, which could be 0 where points coincide.
    length = std::max(length, 0.1);
    p = brush.PressureCurve(p);
    double r = std::max(brush.PressureWidth(info->width, p) * 0.5, 0.1);
    if (!info->antialias && r < 0.5) r = 0.5;
    // Enlarged after the lower limits, so spacing, step and changed rectangle below all follow the
    // wider soft dab.
    if (brush.IsSoftDab()) r *= 1.4;

    // Adding 0.45 rounds to nearest but lets an exact half fall: alpha 0.5 gives 127.95, cut to
    // 127. With pressTrans the result is scaled again by the pressure already passed through
    // PressureCurve.
    int a = std::clamp(TruncateToInt32(brush.alpha * 255.0 + 0.45), 0, 255);
    if (brush.pressTrans) a = std::clamp(TruncateToInt32(a * p + 0.45), 0, 255);

    in.t = t;
    in.x = x;
    in.y = y;
    in.r = r;
    in.opacity = static_cast<std::uint8_t>(a);
    in.grid = DirectionGrid(std::abs(x - lastDabX), std::abs(y - lastDabY), r);
    const double q = newStroke ? 1.0 : std::hypot(x - lastDabX, y - lastDabY) / r;
    double stepRadius = r;
    bool iterationDrew = false;
    // Dots and the first dab of a stroke ignore spacing; other dabs wait until the distance from
    // the last one reaches the threshold.
    if (dots || newStroke || q >= threshold) {
      iterationDrew = DrawKindDab(in, stepRadius);
      ++dabsPlaced;
    }
    drew |= iterationDrew;

    if (dots) {
      NRECT ends;
      ends.AddPoint(TruncateToInt32(in.dotX0), TruncateToInt32(in.dotY0));
      ends.AddPoint(TruncateToInt32(in.dotX1), TruncateToInt32(in.dotY1));
      ends.Inflate(3, 3);
      bounds.Add(ends.x, ends.y, static_cast<double>(ends.Right()), static_cast<double>(ends.Bottom()));
    } else {
      // The margin is added also for positions where spacing skipped the dab. The round brush
      // replaces it with one based on full width, so its rectangle does not shrink with light
      // pressure.
      double margin = info->wideFirstRect && newStroke ? rMax + 32.0 : r;
      if (kind == kBrushRound) margin = rMax * 1.2 + 2.0;
      // A turned tip reaches the corners of its square.
      if (kind == kBrushBitmap && iterationDrew && tipRotated) margin = std::max(margin, r * 1.42);
      bounds.Add(x - margin, y - margin, x + margin, y + margin);
    }
    if (kind == kBrushScript) scriptBounds.Union(scriptRect);
    newStroke = false;

    if (dots) {
      t = static_cast<float>(t) + 1.0f;
    } else if (kind == kBrushScript) {
      // About a hundred steps per segment whatever its length; the spacing test above still
      // decides which of them run the script.
      t += 0.01;
    } else {
      const double stepR = std::max(stepRadius, 0.2);
      // The factor makes the step 0.2 or 0.02 of the radius, and dividing by length turns that
      // into t. With radius 10 and length 50, a one-segment call advances t by 0.04, a longer call
      // by 0.004.
      const double k = kind != kBrushRound && std::abs(from - to) <= 1 && stepR < 15.0 ? 20.0 : 2.0;
      t += 0.01 * k * stepR / length;
    }
    // The reference position moves just when a dab was drawn, so small steps add up: at threshold
    // 0.1 and radius 20 the next dab comes 2 pixels on.
    if (iterationDrew) {
      lastDabX = x;
      lastDabY = y;
    }
  }

  NRECT changed;
  if (kind == kBrushScript) {
    changed = scriptBounds;
    if (!changed.IsEmpty()) changed.Inflate(2, 2);
  } else if (!bounds.first) {
    // The padding of 2 on each side absorbs the truncation: 10.6 to 30.2 becomes x 8 and width 23,
    // ending at 31.
    changed = NRECT(TruncateToInt32(bounds.minX - 2.0), TruncateToInt32(bounds.minY - 2.0),
                    TruncateToInt32(bounds.maxX - bounds.minX + 4.0), TruncateToInt32(bounds.maxY - bounds.minY + 4.0));
  }
  // Runs while lastRect still holds the previous call's rectangle, which the blur subtracts from
  // this one; lastRect is replaced afterwards.
  Composite(changed, *info, brush, rMax);
  *rect = changed;
  stroke->bounds.Union(changed);
  lastRect = changed;
  return drew;
}

// Coverage and colour buffers hold the stroke so far, so painting starts again from the backup for
// each rectangle. Overlapping calls then do not darken the layer twice. Kinds without a case keep
// what their dabs wrote into the layer.
void CMangaBrush::Composite(const NRECT& rect, const TStrokeDrawInfo& info, const CBrushInfo& brush, double rMax) {
  if (rect.width <= 0 || rect.height <= 0) return;
  // Coverage and colour buffers are canvas-sized: the rectangle offset by the layer's position.
  const int cx = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{rect.x} + offsetX, INT32_MIN, INT32_MAX));
  // The sum is made in 64 bits and clamped, since a far-off rectangle plus the layer offset may
  // pass the int range.
  const int cy = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{rect.y} + offsetY, INT32_MIN, INT32_MAX));
  const int w = rect.width, h = rect.height;
  if (depth == 32 && target32.target) {
    CImageTile32& target = *target32.target;
    const auto restore = [&] {
      if (target32.backup) target.Blt(TBltInfo32{}, rect.x, rect.y, *target32.backup, rect.x, rect.y, w, h);
    };
    const std::int8_t over = protectAlpha ? kBltOpPaint : kBltOpSourceOver;
    const auto rebuild = [&](std::initializer_list<TCoveragePaint> paints) {
      RebuildFromCoverage(target, target32.backup, rect, cx, cy, paints);
    };
    const auto coverage = CoveragePaint<TCoveragePaint>;
    switch (kind) {
      case kBrushPen:
      case kBrushDot:
      case kBrushRound:
        rebuild({coverage(target32.coverageA, info.foreColour, over)});
        break;
      case kBrushEdgePen:
        // The order matters: the edge colour from coverageB is laid over the foreground colour
        // from coverageA.
        rebuild({coverage(target32.coverageA, info.foreColour, over),
                 coverage(target32.coverageB, info.backColour, over)});
        break;
      case kBrushWatercolour:
      case kBrushAirbrush:
        // The colour buffer carries its own colours, so no paint colour is given; it is read at
        // canvas coordinates and laid over the restored layer.
        restore();
        if (target32.colourBuffer) {
          TBltInfo32 bi;
          bi.op = over;
          target.Blt(bi, rect.x, rect.y, *target32.colourBuffer, cx, cy, w, h);
        }
        break;
      case kBrushEraser:
      case kBrushDotEraser:
        rebuild({coverage(target32.coverageA, 0, kBltOpEraseAlpha)});
        break;
      case kBrushCopyStamp:
        // CompositeStamp32 blends onto the present target, so the previous call's stamp has to be
        // removed first.
        restore();
        CompositeStamp32(&target, target32.backup, rect.x, rect.y, w, h, target32.coverageA, brush.stampOffsetX,
                         brush.stampOffsetY, offsetX, offsetY);
        break;
      case kBrushBlur:
        CompositeBlurKind(rect, brush, rMax);
        break;
      default:  // the dabs went straight into the layer
        break;
    }
  } else if (depth == 8 && target8.target) {
    CImageTile8& target = *target8.target;
    const auto rebuild = [&](std::initializer_list<TCoveragePaint8> paints) {
      RebuildFromCoverage(target, target8.backup, rect, cx, cy, paints);
    };
    const auto coverage = CoveragePaint<TCoveragePaint8>;
    // At this depth the airbrush uses coverage with a single ink value. Watercolour and the copy
    // stamp have no case here, so their layer pixels are left untouched.
    switch (kind) {
      case kBrushPen:
      case kBrushAirbrush:
      case kBrushDot:
      case kBrushRound:
        rebuild({coverage(target8.coverageA, GetInkValue(info.foreColour), kBltOpPaintValue)});
        break;
      case kBrushEdgePen:
        rebuild({coverage(target8.coverageA, GetInkValue(info.foreColour), kBltOpPaintValue),
                 coverage(target8.coverageB, GetInkValue(info.backColour), kBltOpPaintValue)});
        break;
      case kBrushEraser:
      case kBrushDotEraser:
        rebuild({coverage(target8.coverageA, 0, kBltOpSubtract)});
        break;
      case kBrushBlur:
        CompositeBlurKind(rect, brush, rMax);
        break;
      default:
        break;
    }
  } else if (depth == 1 && target1.target && kind == kBrushEdgePen) {
    CImageTile1& target = *target1.target;
    // The bits are restored first, then coverageA sets bits and coverageB clears them, so the edge
    // wins where both apply. The stroke's colours play no part here.
    if (target1.backup) target.Blt(TBltInfo{}, rect.x, rect.y, *target1.backup, rect.x, rect.y, w, h);
    TBltInfo bi;
    bi.op = kBltOpOr;
    if (target1.coverageA) BlendTileRows1(bi, target, rect.x, rect.y, *target1.coverageA, cx, cy, w, h);
    bi.op = kBltOpSubtract;
    if (target1.coverageB) BlendTileRows1(bi, target, rect.x, rect.y, *target1.coverageB, cx, cy, w, h);
  }
}

std::vector<CVector2<double>> CMangaBrush::AddSampleGrid(double cx, double cy, double side) {
  // 17 points a side include both edges and the centre: cx 100 with side 32 gives 84, 86 and so on
  // up to 116, 289 points in all.
  constexpr int kSide = 17;
  std::vector<CVector2<double>> points;
  points.reserve(kSide * kSide);
  const double step = side / 16.0;
  for (int j = 0; j < kSide; ++j) {
    for (int i = 0; i < kSide; ++i) points.push_back({cx - side / 2.0 + i * step, cy - side / 2.0 + j * step});
  }
  return points;
}

std::uint32_t CMangaBrush::AverageColor32(const CImageTile32& image, const std::vector<CVector2<double>>& points) {
  // Colours are weighted by alpha so that transparent pixels do not darken the result: one opaque
  // red and one clear pixel average to full red at alpha 127.
  std::uint64_t alpha = 0, red = 0, green = 0, blue = 0;
  for (const CVector2<double>& pt : points) {
    const std::uint32_t c = image.GetPixel(TruncateToInt32(pt.x), TruncateToInt32(pt.y));
    const std::uint32_t a = c >> 24;
    alpha += a;
    red += a * ((c >> 16) & 0xFFu);
    green += a * ((c >> 8) & 0xFFu);
    blue += a * (c & 0xFFu);
  }
  // Guards both divisions below, by the point count and by the alpha sum; a fully transparent area
  // gives 0.
  if (points.empty() || alpha == 0) return 0;
  return static_cast<std::uint32_t>(alpha / points.size()) << 24 | static_cast<std::uint32_t>(red / alpha) << 16 |
         static_cast<std::uint32_t>(green / alpha) << 8 | static_cast<std::uint32_t>(blue / alpha);
}

// A plain mean, rounded down; an empty point list gives 0 instead of a division by zero.
std::uint8_t CMangaBrush::AverageValue8(const CImageTile8& image, const std::vector<CVector2<double>>& points) {
  if (points.empty()) return 0;
  std::uint64_t sum = 0;
  for (const CVector2<double>& pt : points) sum += image.GetPixel(TruncateToInt32(pt.x), TruncateToInt32(pt.y));
  return static_cast<std::uint8_t>(sum / points.size());
}

}  // namespace tesk
