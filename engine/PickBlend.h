// The eyedropper's blend of one raster layer sample: the layer's opacity
// scales the sample's coverage (a 32-bit pixel's alpha, an 8-bit pixel's
// value, a set bit's 255) and the colour is blended by the layer's mode.
#pragma once

#include "engine/CompositeBlends.h"

#include <cstdint>

namespace tesk {

inline void PickBlend(int mode, unsigned opacity, std::uint32_t color, unsigned coverage, std::uint32_t& result) {
  const unsigned amount = coverage * opacity / 255u;
  if (amount != 0) BlendPixelByMode(mode, &result, color, static_cast<std::uint8_t>(amount));
}

}  // namespace tesk
