// TShapeFillInfo: the options and result of every polygon scan converter, and
// the colour source seam through which a fill list colours painted pixels.
#pragma once

#include <cstdint>
#include <span>

#include "image/NRECT.h"

namespace tesk {

// Colour of a fill at a pixel. The fill lists of vector objects live above the
// rasteriser, so they reach it through this interface.
class CFillColorSource {
public:
  // 32-bit ARGB colour at pixel (x, y); asked once per painted pixel.
  virtual std::uint32_t GetColor(int x, int y) = 0;
  // The colours of pixels x .. x + out.size() - 1 of row y, each what
  // GetColor gives there; every pixel counts as asked once. The row routines
  // ask for runs of painted pixels this way; a source that evaluates whole
  // spans faster overrides it with the same values.
  virtual void GetColors(int x, int y, std::span<std::uint32_t> out) {
    for (std::uint32_t& c : out) c = GetColor(x++, y);
  }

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
