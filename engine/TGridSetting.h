// TGridSetting: the grid of the application settings (CMangaSystem), kept
// here so that the snapping of input/ and the view's grid can read it
// without the application folder.
#pragma once

#include <cstdint>

namespace tesk {

// The grid: which spacing is in use and the spacings in pixels, centimetres
// and inches, each kept within its range by its setter.
struct TGridSetting {
  static constexpr std::uint8_t kUnitPixel = 0;
  static constexpr std::uint8_t kUnitCm = 1;
  static constexpr std::uint8_t kUnitInch = 2;

  // Each clamps both values (pixels 5 .. 1000, cm and inches 0.1 .. 100.0),
  // stores them and makes their unit the one in use.
  void SetPixel(int x, int y);
  void SetCm(double x, double y);
  void SetInch(double x, double y);

  std::uint8_t unit = kUnitCm;
  bool show = true;
  std::int32_t pixelX = 100;
  std::int32_t pixelY = 100;
  double cmX = 1.0;
  double cmY = 1.0;
  double inchX = 1.0;
  double inchY = 1.0;
  std::int32_t zoomEmphasis = 8;  // every n-th pixel line is emphasised when zoomed in
  bool zoomGrid = true;           // the pixel grid at zoom 6 and more
};

}  // namespace tesk
