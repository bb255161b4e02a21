// Concentration lines: wedges radiating from a centre, each starting beyond
// the area's farthest corner and tapering to a point on its way in, so that
// an empty region stays around the centre.
#pragma once

#include "geometry/EffectLineGenerator.h"

namespace tesk {

struct ConcentrationLineGenerator : EffectLineGenerator {
  // Flattening of the circle, -1 .. 1: above 0 vertically, below 0
  // horizontally.
  double aspect = 0.0;

  // Each stores its target and value, then draws. area: document pixels,
  // replaced by the mask's content bounds when a mask is set; scale: target
  // pixels per layer pixel; (cx, cy): the centre in document pixels. Every
  // line takes three random draws (angle, length, width), culled or not.
  void Draw32(CImageTile32& target, NRECT& area, double scale, double cx, double cy, std::uint32_t value);
  void Draw8(CImageTile8& target, NRECT& area, double scale, double cx, double cy, std::uint8_t value);
  void Draw1(CImageTile1& target, NRECT& area, double scale, double cx, double cy, std::uint8_t value);
  void Draw(NRECT& area, double scale, double cx, double cy);
};

// The largest distance from (cx, cy) to a corner of the area.
double MaxCornerDistance(const NRECT& area, double cx, double cy);

}  // namespace tesk
