// The outlines that the polygon fill benchmarks and their cairo comparison
// share on a 1024 x 1024 canvas: a 1000-vertex star, a 400-pixel ellipse and
// the ring of a zigzag stroke.
#pragma once

#include "core/CVector2.h"
#include "geometry/CShape.h"

#include <vector>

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

// A 6-pixel stroke zigzagging over the canvas, as the line tools build it:
// its ring overlaps itself at every turn, so the non-zero rows meet spans
// that run into each other.
inline CShape ZigzagStroke() {
  std::vector<CVector2<double>> line;
  for (int i = 0; i <= 40; ++i) line.push_back({40.3 + i * 23.7, (i & 1) != 0 ? 980.6 : 43.2});
  CShape s;
  s.MakeThickPolyline(line, 6.0);
  return s;
}

}  // namespace tesk::bench
