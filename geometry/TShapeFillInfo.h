// TShapeFillInfo: the options and result of every polygon scan converter, and
// the colour source seam through which a fill list colours painted pixels.
#pragma once

#include <cstdint>

#include "image/NRECT.h"

namespace tesk {

// Colour of a fill at a pixel. The fill lists of vector objects live above the
// rasteriser, so they reach it through this interface.
class CFillColorSource {
public:
  // 32-bit ARGB colour at pixel (x, y); asked once per painted pixel.
  virtual std::uint32_t GetColor(int x, int y) = 0;

protected:
  ~CFillColorSource() = default;
};

struct TShapeFillInfo {
  bool antialias = false;     // fractional coverage at span ends
  bool subScanlines = false;  // four sub-rows per pixel row through the coverage buffer
  bool skipOddRows = false;   // rows with odd y are not painted
  CFillColorSource* filler = nullptr;  // the fill list; null for a plain colour
  NRECT touched;                       // grown by the fill to cover what it painted
};

}  // namespace tesk
