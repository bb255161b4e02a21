// The stroke both pen benchmarks draw: 2,000 points of a seeded wandering
// line with varying pressure on an A4 page at 600 dpi, 3 pixels apart.
#pragma once

#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"
#include "image/CImageTile.h"

#include <cmath>
#include <random>
#include <vector>

namespace tesk::bench {

inline constexpr int kA4Width = 4961;
inline constexpr int kA4Height = 7016;
inline constexpr int kPenStrokePoints = 2000;

struct TPenPoint {
  double x, y, pressure;
};

inline const std::vector<TPenPoint>& PenStroke() {
  static const std::vector<TPenPoint> points = [] {
    std::mt19937 rng(20261215);
    std::uniform_real_distribution<double> turn(-0.25, 0.25);
    std::vector<TPenPoint> p;
    double x = kA4Width * 0.5, y = kA4Height * 0.5, heading = 0.3;
    for (int i = 0; i < kPenStrokePoints; ++i) {
      heading += turn(rng);
      x += 3.0 * std::cos(heading);
      y += 3.0 * std::sin(heading);
      // Stay clear of the edges by the widest pen.
      if (x < 300 || x > kA4Width - 300) heading = 3.14159265358979 - heading;
      if (y < 300 || y > kA4Height - 300) heading = -heading;
      p.push_back({x, y, 0.55 + 0.45 * std::sin(i / 37.0)});
    }
    return p;
  }();
  return points;
}

// The page's layer and the document's work images a stroke draws with.
struct TPenPage {
  CImageTile32 layer, backup, colour;
  CImageTile8 coverageA, coverageB;

  bool Resize() {
    return layer.Resize(kA4Width, kA4Height) && backup.Resize(kA4Width, kA4Height) &&
           colour.Resize(kA4Width, kA4Height) && coverageA.Resize(kA4Width, kA4Height) &&
           coverageB.Resize(kA4Width, kA4Height);
  }
  // Empties what a stroke drew, for the next one. Zeroed in place, the tiles
  // stay: the next stroke draws on memory that is already there, as
  // libmypaint's surface is. Fresh() hands the tiles back instead, so the
  // next stroke pays for new ones.
  void Clear() {
    ZeroTiles(layer);
    ZeroTiles(coverageA);
    ZeroTiles(colour);
  }
  void Fresh() {
    layer.Clear();
    coverageA.Clear();
    colour.Clear();
  }

private:
  template <class TTiles>
  static void ZeroTiles(TTiles& image) {
    for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
      for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
        if (auto* tile = image.GetTile(tx, ty)) tile->Fill(0);
      }
    }
  }
};

// The stroke drawn as the input controller draws it: each new point renders
// the newest finished segment, and the rest follows at the end.
inline NRECT DrawPenStroke(CMangaBrush& renderer, CBrushInfo& brush, std::uint8_t kind, TPenPage& page,
                           const TStrokeDrawInfo& info) {
  CBrushStroke stroke;
  stroke.SetBrushInfo(&brush);
  renderer.SetKind(kind);
  renderer.SetStartTime();
  renderer.lastEnd = 1 << 30;  // every stroke starts anew
  NRECT rect;
  for (const TPenPoint& p : PenStroke()) {
    TStrokePoint point;
    point.x = p.x;
    point.y = p.y;
    point.pressure = p.pressure;
    stroke.AddInputPoint(point, 1.0, true, false);
    renderer.SetTarget32(&stroke, &page.layer, &page.backup, &page.coverageA, &page.coverageB, &page.colour,
                         nullptr, nullptr);
    renderer.DrawNewSegment(&stroke, &rect, &info, true);
  }
  const int n = stroke.GetPointCount();
  renderer.DrawStroke(&stroke, &rect, &info, n - 3, n);
  return rect;
}

}  // namespace tesk::bench
