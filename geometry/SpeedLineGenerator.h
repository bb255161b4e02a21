// Speed lines: parallel strokes laid out across a square that covers the
// area at any angle, turned about the area's centre; each starts beyond one
// edge and runs part of the way across, tapering to a point or not.
#pragma once

#include "geometry/EffectLineGenerator.h"

namespace tesk {

struct SpeedLineGenerator : EffectLineGenerator {
  bool taper = true;   // each line runs out to a point at its far end
  double angle = 0.0;  // radians; 0 runs left to right, positive turns clockwise on the screen

  // As the concentration lines' entry points, without a centre: the lines
  // turn about the centre of the area. Every line takes three random draws
  // (length, position, width), culled or not.
  void Draw32(CImageTile32& target, NRECT& area, double scale, std::uint32_t value);
  void Draw8(CImageTile8& target, NRECT& area, double scale, std::uint8_t value);
  void Draw1(CImageTile1& target, NRECT& area, double scale, std::uint8_t value);
  void Draw(NRECT& area, double scale);
};

}  // namespace tesk
