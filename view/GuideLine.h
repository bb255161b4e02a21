// The two-tone line of the snap guides, visible on any background.
#pragma once

#include <cstdint>

namespace tesk {

class CImage32;

// A one-pixel line from (x0, y0) to (x1, y1) in colour1, and beside it in
// colour2 the same line one pixel lower (mostly horizontal lines) or one
// pixel further right (the others), both blended with the opacity.
void DrawGuideLine(CImage32& image, double x0, double y0, double x1, double y1, std::uint32_t colour1,
                   std::uint32_t colour2, std::uint8_t opacity);

}  // namespace tesk
