// The uni-flash layout: one line per angle step on rays of the inscribed
// ellipse, shortened about the middle of its band and shifted inward.
#include "geometry/UniFlashGenerator.h"

#include "core/MathUtil.h"
#include "geometry/CShape.h"

#include <algorithm>
#include <cmath>

namespace tesk {

// Binds the destination and value first, because Draw takes neither and reads what SetTarget has
// set.
void UniFlashGenerator::Draw32(CImageTile32& target, NRECT& area, double scale, double cx, double cy, std::uint32_t value) {
  SetTarget(target, value);
  Draw(area, scale, cx, cy);
}

void UniFlashGenerator::Draw8(CImageTile8& target, NRECT& area, double scale, double cx, double cy, std::uint8_t value) {
  SetTarget(target, value);
  Draw(area, scale, cx, cy);
}

void UniFlashGenerator::Draw1(CImageTile1& target, NRECT& area, double scale, double cx, double cy, std::uint8_t value) {
  SetTarget(target, value);
  Draw(area, scale, cx, cy);
}

// Fixes the area and centre first, then turns each step into an inner and outer point at one
// angle, as fractions of the half-axes, and hands the outline to DrawOne.
void UniFlashGenerator::Draw(NRECT& area, double scale, double cx, double cy) {
  TakeMaskBounds(area);
  cx -= offsetX;
  cy -= offsetY;
  OffsetClip();
  const double a = area.width / 2, b = area.height / 2;
  // The length passed is 2 pi times the half-diagonal: a = b = 100 gives about 889, not the
  // circle's 628.
  const double count = LineCount(SafeSqrt(a * a + b * b) * 2.0 * kPi);
  const double step = count > 0.0 ? 1.0 / count * 2.0 * kPi : 0.0;
  CShape outline;
  for (int i = 0; i < count; ++i) {
    const double angle = i * step + Random01() * step * spacingJitter;
    const double len = (1.0 - Random01() * lengthJitter) * length;
    // A shortened line stays centred on a full one's band, then moves inward.
    const double off = (length - len) * 0.5 + offsetJitter * Random01();
    // With length 0.4, len 0.2 and no offset jitter, off is 0.1: the line spans 0.9 to 0.7,
    // centred on 0.8 like the full 1.0 to 0.6.
    double outer = 1.0 - off;
    double inner = 1.0 - len - off;
    if (waveCount != 0) {
      const double wave = std::sin(waveCount * (angle - wavePhase * 2.0 * kPi)) * waveAmplitude + waveAmplitude;
      outer -= wave;
      inner -= wave;
    }
    // A negative fraction would carry the end through the centre to the opposite side.
    outer = std::clamp(outer, 0.0, 1.0);
    inner = std::clamp(inner, 0.0, 1.0);
    const double c = std::cos(angle), s = std::sin(angle);
    CVector2<double> p1(a * outer * c + cx, b * outer * s + cy);
    CVector2<double> p2(a * inner * c + cx, b * inner * s + cy);
    // Drawn before the cull test, so a skipped line leaves later lines' random values unchanged.
    const double w = scale * width * (Random01() * 3.0 * widthJitter + 1.0);
    if (Culled(p1, p2, 0)) continue;
    p1 = Scaled(p1, scale);
    p2 = Scaled(p2, scale);
    if (taperOuter && taperInner) {
      outline.MakeKite(p1.x, p1.y, p2.x, p2.y, w, taperCentre);
    } else if (taperInner) {
      outline.MakeWedge(p1.x, p1.y, p2.x, p2.y, w);
    } else if (taperOuter) {
      // The ends are swapped so that the point falls on the outer one.
      outline.MakeWedge(p2.x, p2.y, p1.x, p1.y, w);
    } else {
      outline.MakeTaperedQuad(p1.x, p1.y, w, p2.x, p2.y, w);
    }
    DrawOne(outline, p1, p2, i, count);
  }
}

}  // namespace tesk
