// Straight lines two or three pixels thick: the same one-pixel line drawn
// again with both ends shifted by one pixel. The Y forms thicken along y
// (for lines that run across), the X forms along x. Each copy is clipped and
// blended on its own, so a pixel two copies cover is blended twice.
#pragma once

#include "image/CImage32.h"

#include <cstdint>

namespace tesk {

// Rows y and y - 1.
void DrawLine2Y(CImage32& image, int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint8_t opacity);
// Rows y + 1, y and y - 1.
void DrawLine3Y(CImage32& image, int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint8_t opacity);
// Columns x and x - 1.
void DrawLine2X(CImage32& image, int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint8_t opacity);
// Columns x + 1, x and x - 1.
void DrawLine3X(CImage32& image, int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint8_t opacity);

}  // namespace tesk
