// The directional blurs of a tiled 32-bit or 8-bit image: the motion blur
// along one direction and the radial (zoom) blur along the lines through a
// centre, each pixel the mean of samples half a pixel apart.
//
// Shared rules. Whole 128-pixel tiles are processed, from the tile holding
// the area's top-left corner over RectToTileRange's count (two beyond the
// area), inside the image, and only those with a tile of the source within
// the reach square (CountTilesAround at level 1, 2 from 128 half-steps or
// strength on, 3 from 256). Pixel (X, Y) takes the samples
// (((dx k) >> 16) + X, ((dy k) >> 16) + Y), k = -n .. n, of a step (dx, dy)
// in 16.16; a sample counts only inside the image and in a present tile of
// the source. 32 bits: alpha = sum alpha / count, colour = sum alpha x
// colour / sum alpha; 0 when nothing counts; counted samples all of alpha 0
// give alpha 0 (motion: with the colour of sample k = n when it counts, else
// 0; radial: 0). 8 bits: the mean, 0 when nothing counts. With a mask
// (pixel (X, Y) reads (X + offsetX, Y + offsetY)) each byte becomes
// (result m + unfiltered (255 - m)) / 255, the unfiltered from the source.
// Progress before each processed tile; its answer is not consulted.
#pragma once

#include "image/ImageTypes.h"

namespace tesk {

// Motion: dx = trunc(cos angle x 32768), dy = trunc(sin angle x 32768),
// n = trunc(2 strength) for every pixel. The kernels read src and write the
// processed tiles of dst; the others copy image first and read the copy.
bool MotionBlurKernel32(const TFilterArea& area, const CImageTile32& src, CImageTile32& dst, double strength,
                        double angle);
bool MotionBlurKernel8(const TFilterArea& area, const CImageTile8& src, CImageTile8& dst, double strength,
                       double angle);
bool MotionBlur32(const TFilterArea& area, CImageTile32& image, double strength, double angle);
bool MotionBlur8(const TFilterArea& area, CImageTile8& image, double strength, double angle);

// Radial: with D the image's diagonal, t = min(|v| / D, 1) for v = (X - cx,
// Y - cy); n = trunc(2 strength t) and (dx, dy) = trunc(v / |v| x 32768);
// the centre keeps itself.
bool RadialBlur32(const TFilterArea& area, CImageTile32& image, double strength, int cx, int cy);
bool RadialBlur8(const TFilterArea& area, CImageTile8& image, double strength, int cx, int cy);

}  // namespace tesk
