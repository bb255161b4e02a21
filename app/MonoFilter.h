// Grey conversion of a 32-bit tiled image: luminance (mode 0) or the mean of
// the three channels (mode 1). Alpha never changes; fully clear pixels are
// left alone. Window-message thread only.
#pragma once

#include "image/CImageTile.h"
#include "image/ImageTypes.h"

#include <cstdint>

namespace tesk {

// The grey of one pixel's colour by the mode.
std::uint8_t MonoGray(std::uint32_t argb, int mode);

// area.area is in the image's own coordinates; the mask, when there is one,
// is read at (x + offsetX, y + offsetY), and a pixel with mask value m
// becomes (c (255 - m) + g m) / 255 per channel. Only present tiles inside
// the area change; progress is told once per present tile.
void FilterMono32(const TFilterArea& area, CImageTile32& image, int mode);

}  // namespace tesk
