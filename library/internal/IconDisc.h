// A small anti-aliased disc for the brush icons: pixels wholly inside are
// blended at the opacity, edge pixels by their 5 x 5 sample coverage.
#pragma once

#include <cstdint>

namespace tesk {

class CImage32;

namespace library_internal {

// Radii at or below 0, not finite or above 500 draw nothing.
void DrawIconDisc(CImage32& image, double cx, double cy, double r, std::uint32_t color, std::uint8_t opacity);

}  // namespace library_internal
}  // namespace tesk
