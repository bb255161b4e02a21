// The separable Gaussian blur of tiled 32-bit and 8-bit images over a
// rectangle, optionally limited by a selection mask. The brush's blur kind,
// the Gaussian filter and the selection blur all use it.
#pragma once

#include "image/ImageTypes.h"

namespace tesk {

// Blurs area.area of src into dst (which may be src) with standard deviation
// radius: a horizontal pass into a temporary image, then a vertical pass into
// dst; neighbours outside the clipped area are not used. Weights are
// trunc(64 exp(-i^2 / (2 radius^2))) for i = 0 .. trunc(3 radius). 32 bits
// average colour by alpha x weight. With a mask (pixel (x, y) reads mask
// pixel (x + offsetX, y + offsetY), 0 outside and in absent tiles) each
// neighbour's weight is scaled by its mask value and each result is blended
// with the pass's input by the pixel's mask value. Progress 0 .. 100 over
// strips of one tile column; its answer is not consulted. A radius
// that is not a positive finite number, or an area outside the image,
// changes nothing. Returns true; false only when memory is short.
bool GaussianBlur32(const TFilterArea* area, CImageTile32* src, CImageTile32* dst, double radius);
bool GaussianBlur8(const TFilterArea* area, CImageTile8* src, CImageTile8* dst, double radius);

}  // namespace tesk
