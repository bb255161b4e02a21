// The snap state: start values, mirroring of the curve guide, and the
// snapping of shape-tool positions to pixels, the grid and the rulers.
#include "engine/CMangaAlign.h"

#include "engine/TGridSetting.h"
#include "core/MathUtil.h"

#include <cmath>
#include <cstdint>

namespace tesk {
namespace {

// Does the arithmetic behind the snapping of shape tools and the mirroring of the curve guide.
// SnapShapePoint first writes whole-pixel positions, then turns the snap mode into a step for each
// axis, taking the grid's from GridStep, and lets RoundToStep replace them. The flips change the
// curve points in place and copy the result to the base shape, so both hold the same curve
// afterwards.
constexpr std::uint32_t kButtonFace = 0xFFFFFFFFu;
constexpr int kButtonSide = 20;

// Mirrors coordinate c of every point inside [lo, hi] of the points.
template <class TGet>
void Mirror(std::vector<CVector2<double>>& points, TGet&& c) {
  double lo = c(points[0]), hi = lo;
  for (CVector2<double>& p : points) {
    // Negated so that a NaN in the first point gives way to the next value. For coordinates 2, 5,
    // 10 the extent is 2 to 10 and the points become 10, 7, 2. The list must not be empty, which
    // both flips check.
    if (!(c(p) >= lo)) lo = c(p);
    if (c(p) > hi) hi = c(p);
  }
  for (CVector2<double>& p : points) c(p) = hi - c(p) + lo;
}

double GridStep(const TGridSetting& grid, int dpi, bool horizontal) {
  switch (grid.unit) {
    case TGridSetting::kUnitPixel:
      return horizontal ? grid.pixelX : grid.pixelY;
    case TGridSetting::kUnitInch:
      return (horizontal ? grid.inchX : grid.inchY) * dpi;
    default:
      return CmToPixel(horizontal ? grid.cmX : grid.cmY, dpi);
  }
}

}  // namespace

CMangaAlign::CMangaAlign() {
  for (TPanelButton& button : panelButtons) {
    button.icon.Resize(kButtonSide, kButtonSide);
    button.icon.Fill(kButtonFace);
  }
  Reset();
}

void CMangaAlign::Reset() {
  basePoint = {-1.0, -1.0};
  baseCursor = {-1.0, -1.0};
}

void CMangaAlign::FlipCurveVertical() {
  if (curvePoints.size() < 2) return;
  Mirror(curvePoints, [](CVector2<double>& p) -> double& { return p.y; });
  curveBase = curvePoints;
}

void CMangaAlign::FlipCurveHorizontal() {
  if (curvePoints.size() < 2) return;
  Mirror(curvePoints, [](CVector2<double>& p) -> double& { return p.x; });
  curveBase = curvePoints;
}

double RoundToStep(double value, double step) {
  // 64 bits: a dpi from a document file may make the step any size.
  const double thousandths = std::fabs(value) * 1000.0, stepThousandths = step * 1000.0;
  // The negated tests also catch NaN, and a step of at least one thousandth keeps b from
  // truncating to a zero divisor.
  if (!(stepThousandths >= 1.0) || !std::isfinite(stepThousandths) || !(thousandths < 9.0e18)) {
    return RoundHalfAway(value);
  }
  const auto a = static_cast<std::int64_t>(thousandths);
  const auto b = static_cast<std::int64_t>(stepThousandths);
  std::int64_t q = a / b * b;
  // With value 7 and step 2.5, a is 7000, b is 2500 and q starts at 5000; the remainder 2000
  // exceeds 1250, so q becomes 7500 and the result is 8. For -7 it is -8.
  if (a % b > b / 2) q += b;
  const double snapped = std::trunc(static_cast<double>(q) / 1000.0 + 0.5);
  return value < 0.0 ? -snapped : snapped;
}

void SnapShapePoint(const CMangaAlign* snap, const TGridSetting* grid, int dpi, double x, double y, double* outX,
                    double* outY) {
  if (!snap || !grid || !outX || !outY) return;
  *outX = RoundHalfAway(x);
  *outY = RoundHalfAway(y);
  double stepX = 0.0, stepY = 0.0;
  // A hidden grid matches no branch and leaves the whole-pixel positions written above.
  if (snap->shapeSnap == kShapeSnapGrid && grid->show) {
    stepX = GridStep(*grid, dpi, true);
    stepY = GridStep(*grid, dpi, false);
  } else if (snap->shapeSnap == kShapeSnapRulerCm) {
    stepX = stepY = CmToPixel(1.0, dpi);
  } else if (snap->shapeSnap == kShapeSnapRulerMm) {
    stepX = stepY = CmToPixel(0.1, dpi);
  } else {
    return;
  }
  *outX = RoundToStep(x, stepX);
  *outY = RoundToStep(y, stepY);
}

}  // namespace tesk
