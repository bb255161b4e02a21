// The speed lines' layout: evenly spaced rows of the covering square, each
// shortened and shifted by its draws, then turned about the area's centre.
#include "geometry/SpeedLineGenerator.h"

#include "core/MathUtil.h"
#include "geometry/CShape.h"
#include "geometry/ConcentrationLineGenerator.h"

#include <cmath>

namespace tesk {

void SpeedLineGenerator::Draw32(CImageTile32& target, NRECT& area, double scale, std::uint32_t value) {
  SetTarget(target, value);
  Draw(area, scale);
}

void SpeedLineGenerator::Draw8(CImageTile8& target, NRECT& area, double scale, std::uint8_t value) {
  SetTarget(target, value);
  Draw(area, scale);
}

void SpeedLineGenerator::Draw1(CImageTile1& target, NRECT& area, double scale, std::uint8_t value) {
  SetTarget(target, value);
  Draw(area, scale);
}

void SpeedLineGenerator::Draw(NRECT& area, double scale) {
  TakeMaskBounds(area);
  double cx = area.x + area.width / 2;
  double cy = area.y + area.height / 2;
  const double radius = MaxCornerDistance(area, cx, cy);
  cx -= offsetX;
  cy -= offsetY;
  OffsetClip();
  const double span = radius * 2.0;
  const double count = LineCount(span);
  const double step = count > 0.0 ? span / count : 0.0;
  const double c = std::cos(angle), s = std::sin(angle);
  const auto turned = [&](double x, double y) { return CVector2<double>(x * c - y * s + cx, y * c + x * s + cy); };
  // Lines ending within two spacings beyond the clip may still reach into it.
  const int margin = TruncateToInt32(step * 2.0);
  CShape outline;
  for (int i = 0; i < count; ++i) {
    const double len = (1.0 - Random01() * lengthJitter) * length;
    const double y = -radius + i * step + spacingJitter * Random01() * step * 2.0;
    CVector2<double> p1 = turned(-radius, y);
    CVector2<double> p2 = turned(-radius + span * len, y);
    const double w = scale * width * (Random01() * 3.0 * widthJitter + 1.0);
    if (Culled(p1, p2, margin)) continue;
    p1 = Scaled(p1, scale);
    p2 = Scaled(p2, scale);
    if (taper) {
      outline.MakeWedge(p1.x, p1.y, p2.x, p2.y, w);
    } else {
      outline.MakeTaperedQuad(p1.x, p1.y, w, p2.x, p2.y, w);
    }
    DrawOne(outline, p1, p2, i, count);
  }
}

}  // namespace tesk
