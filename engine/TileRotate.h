// Free rotation of tiled images into tiled images (32, 8 and 1 bit), used by
// the layer rotation. Destination-driven along the scan of image/'s rotation
// (CRotateScan); 16.16 positions are held in 64 bits, so sources wider or
// taller than 32,767 pixels are read to their far edge.
#pragma once

#include "image/ImageRotate.h"
#include "image/ImageTypes.h"
#include "platform/ProgressInfo.h"

namespace tesk {

// Draws src into the rectangle (x0, y0, w, h) of dst, clipped: the pixel at
// offset r from dst's centre (halves truncated) shows src at (cx + 0.5,
// cy + 0.5) plus r scaled by the vector (null: 1, 1), divided by scale and
// turned by angle; content turns counter-clockwise on screen for a positive
// angle. smooth samples bilinearly (8 and 32 bits), else the nearest pixel.
// Only non-zero samples are written, so empty areas allocate no tiles.
// Nothing for a scale of 0 or a non-finite number. Progress per row (done of
// total; answers ignored). dst and src must be different images.
void RotateTile32(CImageTile32& dst, const CImageTile32& src, double angle, double scale, bool smooth,
                  const TRotateScale* vector, int x0, int y0, int w, int h, int cx, int cy, ProgressCallback progress);
void RotateTile8(CImageTile8& dst, const CImageTile8& src, double angle, double scale, bool smooth,
                 const TRotateScale* vector, int x0, int y0, int w, int h, int cx, int cy, ProgressCallback progress);
void RotateTile1(CImageTile1& dst, const CImageTile1& src, double angle, double scale, bool smooth,
                 const TRotateScale* vector, int x0, int y0, int w, int h, int cx, int cy, ProgressCallback progress);

}  // namespace tesk
