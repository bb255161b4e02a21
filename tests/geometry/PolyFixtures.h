// Fixtures of the polygon fill tests: outlines built from point lists, a fill
// colour source that records its calls, pixel queries on 32-bit images, and
// the seeded outlines of the differential tests.
#pragma once

#include "geometry/CShape.h"
#include "geometry/PolygonFill.h"
#include "geometry/TShapeFillInfo.h"
#include "image/CImage32.h"
#include "image/NRECT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace tesk::testing_geometry {

inline constexpr std::uint32_t kRed = 0xFFFF0000u;

inline CShape Outline(std::vector<CVector2<double>> points) {
  CShape s;
  s.points = std::move(points);
  return s;
}

// Axis-aligned rectangle x0 .. x1, y0 .. y1, clockwise on the screen.
inline CShape Rect(double x0, double y0, double x1, double y1) {
  return Outline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// FillPolygonNonZero32 or FillPolygon32.
inline bool FillByRule(bool nonZero, CImage32& target, const CShape& outline, std::uint32_t color,
                       std::uint8_t opacity, TShapeFillInfo& info) {
  return nonZero ? FillPolygonNonZero32(target, outline, color, opacity, info)
                 : FillPolygon32(target, outline, color, opacity, info);
}

inline const char* RuleName(bool nonZero) { return nonZero ? "non-zero" : "even-odd"; }

inline std::uint8_t AlphaAt(const CImage32& img, int x, int y) {
  return static_cast<std::uint8_t>(img.GetPixel(x, y) >> 24);
}

inline int CountNonZero(const CImage32& img) {
  int n = 0;
  for (std::uint32_t p : img.Pixels()) n += p != 0;
  return n;
}

// A fill whose colour encodes the pixel (opaque, red and blue the low and
// high bytes of x, green = y), and which counts how often it was asked.
class CGradientFill final : public CFillColorSource {
public:
  static std::uint32_t ColorAt(int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>(x & 0xFF) << 16 | static_cast<std::uint32_t>(y & 0xFF) << 8 |
           static_cast<std::uint32_t>((x >> 8) & 0xFF);
  }
  std::uint32_t GetColor(int x, int y) override {
    ++calls;
    return ColorAt(x, y);
  }
  int calls = 0;
};

// A background of opaque, clear and translucent pixels, so every blend branch runs.
inline CImage32 RandomBackground(int width, int height, std::mt19937& rng) {
  CImage32 img(width, height);
  constexpr std::array<std::uint32_t, 4> kAlphas = {0x00000000u, 0xFF000000u, 0x80000000u, 0x10000000u};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) img.SetPixel(x, y, kAlphas[rng() % 4] | (rng() & 0x00FFFFFFu));
  }
  return img;
}

// Every pixel that differs between before and after lies inside r.
inline ::testing::AssertionResult ChangesInside(const CImage32& before, const CImage32& after, const NRECT& r) {
  int changed = 0;
  for (int y = 0; y < after.GetHeight(); ++y) {
    for (int x = 0; x < after.GetWidth(); ++x) {
      if (before.GetPixel(x, y) == after.GetPixel(x, y)) continue;
      ++changed;
      if (x < r.x || y < r.y || x >= r.x + r.width || y >= r.y + r.height) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") changed outside (" << r.x
                                             << ", " << r.y << ", " << r.width << ", " << r.height << ")";
      }
    }
  }
  if (changed == 0) return ::testing::AssertionFailure() << "nothing was painted";
  return ::testing::AssertionSuccess();
}

inline constexpr double kDiffPi = 3.14159265358979323846;

// Outlines that reach every path: few and many crossings per row (the run
// search and the sorted walk), spikes whose spans share end pixels, ellipses
// with long interiors, self-overlapping strokes (non-zero merging), vertices
// on pixel borders and centres, slivers, horizontal edges, and outlines far
// off the image.
enum class EDiffShape { kConvex, kStar, kEllipse, kCrossing, kStroke, kGrid, kSliver, kFar, kComb };
inline constexpr std::array kDiffShapes = {EDiffShape::kConvex, EDiffShape::kStar,  EDiffShape::kEllipse,
                                    EDiffShape::kCrossing, EDiffShape::kStroke, EDiffShape::kGrid,
                                    EDiffShape::kSliver, EDiffShape::kFar,   EDiffShape::kComb};

inline std::vector<CVector2<double>> DiffOutline(EDiffShape shape, int w, int h, std::mt19937& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double cx = unit(rng) * w, cy = unit(rng) * h;
  const double r = 1.0 + unit(rng) * 0.7 * std::max(w, h);
  CShape s;
  switch (shape) {
    case EDiffShape::kConvex: s.MakeRegularPolygon(cx, cy, r, 1.0, 3 + static_cast<int>(rng() % 9)); break;
    case EDiffShape::kStar:
      s.MakeRegularPolygon(cx, cy, r, 0.3 + unit(rng) * 0.6, 20 + static_cast<int>(rng() % 90));
      break;
    case EDiffShape::kEllipse: s.MakeEllipse(cx, cy, 2.0 * r, r * (0.3 + unit(rng)), unit(rng) * kDiffPi); break;
    case EDiffShape::kCrossing:
      for (int i = 0, n = 4 + static_cast<int>(rng() % 30); i < n; ++i) {
        s.points.push_back({unit(rng) * (w + 4) - 2, unit(rng) * (h + 4) - 2});
      }
      break;
    case EDiffShape::kStroke: {
      std::vector<CVector2<double>> line;
      for (int i = 0, n = 2 + static_cast<int>(rng() % 8); i < n; ++i) line.push_back({unit(rng) * w, unit(rng) * h});
      s.MakeThickPolyline(line, 0.5 + unit(rng) * 6.0);
      break;
    }
    case EDiffShape::kGrid:
      for (int i = 0, n = 3 + static_cast<int>(rng() % 10); i < n; ++i) {
        s.points.push_back({std::round(unit(rng) * w * 2.0) / 2.0 - 1.0, std::round(unit(rng) * h * 2.0) / 2.0 - 1.0});
      }
      break;
    case EDiffShape::kSliver:
      s.points = {{cx, cy}, {cx + unit(rng) * 0.9, cy + unit(rng) * 3.0}, {cx + unit(rng) * 0.4, cy + 0.2}};
      break;
    case EDiffShape::kFar:
      s.points = {{-1e7, cy}, {cx, -5e6}, {1e7 * unit(rng), cy + 0.5}, {cx, 3e6}};
      break;
    case EDiffShape::kComb:
      // Teeth a fraction of a pixel apart: many spans share their end pixels.
      for (int i = 0; i < 40; ++i) {
        const double x = cx - 10.0 + i * 0.45;
        s.points.push_back({x, i % 2 == 0 ? cy - r : cy + r * 0.5});
      }
      s.points.push_back({cx + 9.0, cy + r});
      s.points.push_back({cx - 10.0, cy + r});
      break;
  }
  return s.points;
}

}  // namespace tesk::testing_geometry
