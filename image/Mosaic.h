// The mosaic: a tiled 32-bit or 8-bit image replaced by cells of one value,
// each the mean of the pixels it covers.
#pragma once

#include "image/ImageTypes.h"

namespace tesk {

// Cells of cellWidth x cellHeight lie on multiples of the sizes from the
// image origin; the cells met by area.area (from its first cell up to one
// cell past its end) are visited row by row. A cell's value is the mean of
// its pixels inside the image: alpha the sum of alpha over their count,
// colour weighed by alpha (0 when every pixel is transparent); 8 bits the
// plain mean. Without a mask the cell's pixels take the value. With one
// (pixel (x, y) reads mask pixel (x + offsetX, y + offsetY)) each byte
// becomes (value m + source (255 - m)) / 255: m is the pixel's mask value
// in maskMode 0; in maskMode 1 it is 255 for a whole cell whose mean mask
// value over its positions is at least 1, else 0. Only pixels inside the
// area are written. src must be a separate copy of dst's pixels. Progress
// after each row of cells. Sizes below 1 change nothing. False only when
// memory is short.
bool Mosaic32(const TFilterArea& area, const CImageTile32& src, CImageTile32& dst, int cellWidth, int cellHeight,
              int maskMode);
bool Mosaic8(const TFilterArea& area, const CImageTile8& src, CImageTile8& dst, int cellWidth, int cellHeight,
             int maskMode);

}  // namespace tesk
