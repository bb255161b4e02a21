// The concentration lines' layout: one wedge per angle step around the
// (possibly flattened) circle through the area's farthest corner.
#include "geometry/ConcentrationLineGenerator.h"

#include "core/MathUtil.h"
#include "geometry/CShape.h"

#include <algorithm>
#include <cmath>

namespace tesk {

// Draw spaces lines evenly by angle, jitters each one, tests it against the clip in unscaled layer
// coordinates, and only then scales it and hands its wedge to DrawOne. The radius comes from this
// function and must be taken while area and centre are both still in document pixels, before the
// layer offset is subtracted. Draw32, Draw8 and Draw1 differ only in the target they set, and a
// target set earlier is drawn into as well.
double MaxCornerDistance(const NRECT& area, double cx, double cy) {
  const double x0 = area.x, y0 = area.y;
  const double x1 = static_cast<double>(area.Right()), y1 = static_cast<double>(area.Bottom());
  return std::max({Hypot(x0 - cx, y0 - cy), Hypot(x1 - cx, y0 - cy), Hypot(x0 - cx, y1 - cy),
                   Hypot(x1 - cx, y1 - cy)});
}

void ConcentrationLineGenerator::Draw32(CImageTile32& target, NRECT& area, double scale, double cx, double cy, std::uint32_t value) {
  SetTarget(target, value);
  Draw(area, scale, cx, cy);
}

void ConcentrationLineGenerator::Draw8(CImageTile8& target, NRECT& area, double scale, double cx, double cy, std::uint8_t value) {
  SetTarget(target, value);
  Draw(area, scale, cx, cy);
}

void ConcentrationLineGenerator::Draw1(CImageTile1& target, NRECT& area, double scale, double cx, double cy, std::uint8_t value) {
  SetTarget(target, value);
  Draw(area, scale, cx, cy);
}

void ConcentrationLineGenerator::Draw(NRECT& area, double scale, double cx, double cy) {
  TakeMaskBounds(area);
  double radius = MaxCornerDistance(area, cx, cy);
  cx -= offsetX;
  cy -= offsetY;
  OffsetClip();
  // The count may be fractional: 10.5 gives 11 lines, the last only half a step short of the full
  // turn.
  const double count = LineCount(radius * 2.0 * kPi);
  double sx = 1.0, sy = 1.0;
  if (aspect > 0.0) sy = 1.0 - aspect * 0.5;
  if (aspect < 0.0) sx = 1.0 + aspect * 0.5;
  radius *= std::fabs(aspect) * 0.5 + 1.0;  // the ellipse still reaches the corners
  const double step = count > 0.0 ? 1.0 / count * 2.0 * kPi : 0.0;
  CShape outline;
  for (int i = 0; i < count; ++i) {
    const double angle = i * step + Random01() * step * spacingJitter;
    double outer = 1.0;
    // With length 0.5 and lengthJitter 0.1, a random value of 0 puts the inner end at 0.5 of the
    // radius and a value near 1 at about 0.55.
    double inner = std::min(1.0, 1.0 - (1.0 - Random01() * lengthJitter) * length);
    if (waveCount != 0) {
      // The added amplitude keeps the subtracted term between 0 and twice waveAmplitude, so for a
      // positive amplitude waves only lengthen lines.
      inner -= std::sin(waveCount * (angle - wavePhase * 2.0 * kPi)) * waveAmplitude + waveAmplitude;
    }
    outer = std::clamp(outer, 0.0, 1.0) * radius;
    // Stops a long line at the centre instead of letting it come out on the other side.
    inner = std::clamp(inner, 0.0, 1.0) * radius;
    const double c = std::cos(angle), s = std::sin(angle);
    CVector2<double> p1(c * outer * sx + cx, s * outer * sy + cy);
    CVector2<double> p2(c * inner * sx + cx, s * inner * sy + cy);
    // Drawn before the clip test so that a skipped line uses up the same random values and the
    // remaining lines keep their shape.
    const double w = scale * width * (Random01() * 3.0 * widthJitter + 1.0);
    if (Culled(p1, p2, 0)) continue;
    p1 = Scaled(p1, scale);
    p2 = Scaled(p2, scale);
    outline.MakeWedge(p1.x, p1.y, p2.x, p2.y, w);
    DrawOne(outline, p1, p2, i, count);
  }
}

}  // namespace tesk
