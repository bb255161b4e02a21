// A 7000 x 10000 vector layer of 1024 mixed objects made from a fixed seed
// through the program's own random source: about 16 % rectangles (some
// turned, some round), 14 % ellipses, 14 % polygons (some crossing
// themselves, some smooth), 12 % lines 1 .. 20 wide, 36 % brush strokes of
// 50 .. 300 points with pressure, 8 % rectangular and polygonal panel
// frames; about half anti-aliased, a fifth of all but the lines with a
// linear or radial gradation in their fill list, a quarter translucent.
#pragma once

#include "core/MathUtil.h"
#include "fill/CFillerInfo.h"
#include "vector/CMangaVector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

namespace tesk::bench {

inline constexpr int kLayerWidth = 7000;
inline constexpr int kLayerHeight = 10000;
inline constexpr int kStripRows = 256;
inline constexpr int kLayerObjects = 1024;

using TVectorLayer = std::vector<std::unique_ptr<CMangaVector>>;

// Draws of the program's own random source, 0 .. 32767 each.
inline int RandomIn(int lo, int hi) {
  const int span = hi - lo + 1;
  const int draw = NextRandom() * 32768 + NextRandom();
  return lo + draw % span;
}
inline double RandomUnit() { return NextRandom() / 32767.0; }
inline bool Chance(int percent) { return RandomIn(0, 99) < percent; }

inline std::uint32_t RandomColour() {
  return 0xFF000000u | static_cast<std::uint32_t>(RandomIn(0, 255)) << 16 |
         static_cast<std::uint32_t>(RandomIn(0, 255)) << 8 | static_cast<std::uint32_t>(RandomIn(0, 255));
}

// A linear or radial two-colour gradation across the object's box.
inline void AddRandomGradation(CMangaVector& v, double x, double y, double w, double h) {
  const bool radial = Chance(40);
  const double x0 = x + RandomUnit() * w;
  const double y0 = y + RandomUnit() * h;
  const double x1 = radial ? x0 + (0.2 + 0.6 * RandomUnit()) * std::max(w, h) : x + RandomUnit() * w;
  const double y1 = radial ? y0 : y + RandomUnit() * h;
  v.fills.AddGradation(x0, y0, RandomColour(), x1, y1, RandomColour(), radial ? kGradationCircle : kGradationLinear,
                       kGradationClamp, kGradationFillForeBg);
}

// n points around (cx, cy) within radius r: in angle order (a simple
// outline) or in random order (one that crosses itself).
inline std::vector<CVector2<double>> RandomPolygon(double cx, double cy, double r, int n, bool crossing) {
  std::vector<CVector2<double>> points;
  for (int i = 0; i < n; ++i) {
    const double a = crossing ? RandomUnit() * 2.0 * std::numbers::pi : (i + 0.8 * RandomUnit()) * 2.0 * std::numbers::pi / n;
    const double d = r * (0.35 + 0.65 * RandomUnit());
    points.push_back({cx + d * std::cos(a), cy + d * std::sin(a)});
  }
  return points;
}

// A wandering path of n points starting at (x, y), kept on the layer.
inline std::vector<CVector2<double>> RandomWalk(double x, double y, int n, double step) {
  std::vector<CVector2<double>> points;
  double heading = RandomUnit() * 2.0 * std::numbers::pi;
  for (int i = 0; i < n; ++i) {
    points.push_back({x, y});
    heading += (RandomUnit() - 0.5) * 0.9;
    x = std::clamp(x + step * std::cos(heading), 0.0, kLayerWidth - 1.0);
    y = std::clamp(y + step * std::sin(heading), 0.0, kLayerHeight - 1.0);
  }
  return points;
}

inline TVectorLayer MakeVectorLayer(std::uint32_t seed) {
  SeedRandom(seed);
  TVectorLayer layer;
  for (int i = 0; i < kLayerObjects; ++i) {
    auto v = std::make_unique<CMangaVector>();
    TMangaVectorProp& p = v->prop;
    p.color = RandomColour();
    p.alpha = Chance(25) ? static_cast<std::uint8_t>(RandomIn(40, 220)) : 255;
    p.aa = Chance(50);
    const int pick = RandomIn(0, 99);
    const double cx = RandomIn(0, kLayerWidth - 1);
    const double cy = RandomIn(0, kLayerHeight - 1);
    if (pick < 16) {
      p.kind = kVectorKindRectangle;
      v->bounds.Set(static_cast<int>(cx), static_cast<int>(cy), RandomIn(10, 1200), RandomIn(10, 1200));
      if (Chance(35)) v->rot = RandomUnit() * std::numbers::pi;
      p.round = Chance(25);
      p.roundRate = 0.2 + 0.8 * RandomUnit();
    } else if (pick < 30) {
      p.kind = kVectorKindEllipse;
      v->bounds.Set(static_cast<int>(cx), static_cast<int>(cy), RandomIn(10, 1200), RandomIn(10, 1200));
      if (Chance(30)) v->rot = RandomUnit() * std::numbers::pi;
    } else if (pick < 44) {
      p.kind = kVectorKindPolygon;
      const double r = RandomIn(30, 800);
      v->points = RandomPolygon(cx, cy, r, RandomIn(3, 40), Chance(35));
      p.oddEven = Chance(50);
      p.round = Chance(25);
      p.roundRate = 0.3 + 0.7 * RandomUnit();
      v->bounds.Set(static_cast<int>(cx - r), static_cast<int>(cy - r), static_cast<int>(2 * r), static_cast<int>(2 * r));
    } else if (pick < 56) {
      p.kind = kVectorKindLine;
      p.width = RandomIn(1, 20);
      v->points = RandomWalk(cx, cy, RandomIn(2, 20), RandomIn(20, 300));
    } else if (pick < 92) {
      p.kind = kVectorKindBrushStroke;
      p.width = RandomIn(2, 60);
      p.minR = 0.3 * RandomUnit();
      p.pressWidth = Chance(85);
      const std::vector<CVector2<double>> path = RandomWalk(cx, cy, RandomIn(50, 300), RandomIn(3, 15));
      double pressure = RandomUnit();
      for (const CVector2<double>& q : path) {
        pressure = std::clamp(pressure + (RandomUnit() - 0.5) * 0.2, 0.0, 1.0);
        v->strokePoints.push_back({q.x, q.y, pressure});
      }
    } else if (pick < 96) {
      p.kind = kVectorKindRectFrame;
      p.width = RandomIn(1, 12);
      p.color = 0xFF000000;
      v->bounds.Set(static_cast<int>(cx), static_cast<int>(cy), RandomIn(300, 3000), RandomIn(300, 3000));
    } else {
      p.kind = kVectorKindPolygonFrame;
      p.width = RandomIn(1, 12);
      p.color = 0xFF000000;
      const double w = RandomIn(300, 3000);
      const double h = RandomIn(300, 3000);
      // A panel with one or two slanted sides.
      const double slant = RandomIn(0, 300);
      v->points = {{cx + slant, cy}, {cx + w, cy}, {cx + w - (Chance(50) ? slant : 0.0), cy + h}, {cx, cy + h}};
    }
    if (p.IsFillable() && p.kind != kVectorKindLine && Chance(20)) {
      const NRECT box = v->GetBoundingFrame();
      AddRandomGradation(*v, box.x, box.y, box.width, box.height);
    }
    layer.push_back(std::move(v));
  }
  return layer;
}

// How the layer's strips draw an object: the target's row 0 is layer row top.
inline TMangaRenderInfo StripRenderInfo(int top) {
  TMangaRenderInfo info;
  info.originY = -top;
  info.compositing = 1;
  info.aaMode = 0;
  return info;
}

}  // namespace tesk::bench
