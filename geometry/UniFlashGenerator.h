// Uni-flash: a ring of short radial lines between the ellipse inscribed in
// the area and a smaller copy of it, so that the middle stays empty; either
// end, both (a spindle with an adjustable widest point) or neither (a band)
// may taper.
#pragma once

#include "geometry/EffectLineGenerator.h"

namespace tesk {

struct UniFlashGenerator : EffectLineGenerator {
  bool taperOuter = true;    // the outer end runs out to a point
  bool taperInner = true;    // the inner end runs out to a point
  double taperCentre = 0.5;  // with both: the widest point, from the outer end (0 .. 1)
  double offsetJitter = 0.0;  // random inward shift, fraction of the ellipse (0 .. 1)

  // As the concentration lines' entry points; the ellipse is inscribed in
  // the area (the mask's content bounds when a mask is set), (cx, cy) its
  // centre. Every line takes four random draws (angle, length, position,
  // width), culled or not.
  void Draw32(CImageTile32& target, NRECT& area, double scale, double cx, double cy, std::uint32_t value);
  void Draw8(CImageTile8& target, NRECT& area, double scale, double cx, double cy, std::uint8_t value);
  void Draw1(CImageTile1& target, NRECT& area, double scale, double cx, double cy, std::uint8_t value);
  void Draw(NRECT& area, double scale, double cx, double cy);
};

}  // namespace tesk
