// Fixtures of the polygon fill tests: outlines built from point lists, a fill
// colour source that records its calls, and pixel queries on 32-bit images.
#pragma once

#include "geometry/CShape.h"
#include "geometry/PolygonFill.h"
#include "geometry/TShapeFillInfo.h"
#include "image/CImage32.h"
#include "image/NRECT.h"

#include <gtest/gtest.h>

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

}  // namespace tesk::testing_geometry
