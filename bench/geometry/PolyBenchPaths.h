// The outlines that the polygon fill benchmarks and their cairo comparison
// share: a 1000-vertex star and a 400-pixel ellipse on a 1024 x 1024 canvas.
#pragma once

#include "geometry/CShape.h"

namespace tesk::bench {

inline constexpr int kPolyCanvas = 1024;

// 500 spikes: rows near the middle cross several hundred edges.
inline CShape Star1000() {
  CShape s;
  s.MakeRegularPolygon(512.3, 511.7, 480.0, 0.55, 500);
  return s;
}

inline CShape Ellipse400() {
  CShape s;
  s.MakeEllipse(512.3, 511.7, 400.0, 400.0, 0.0);
  return s;
}

}  // namespace tesk::bench
