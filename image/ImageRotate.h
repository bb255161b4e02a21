// Rotation of whole images: quarter turns in place of plain 32/8-bit and
// tiled 32/8/1-bit images, and a plain 32-bit image drawn into another one
// rotated by any angle and scaled.
#pragma once

#include "image/ImageTypes.h"
#include "platform/ProgressInfo.h"

#include <cstdint>

namespace tesk {

// Right is 90 degrees clockwise on screen (y grows downward), left
// counter-clockwise; right and left swap width and height. The image keeps its
// identity. The work goes through a temporary copy; when that copy cannot be
// made the image is left as it was. Progress after every destination row
// (plain) or every tile row of the source (tiled); rotation cannot be
// cancelled, so the callback's answer is ignored. Tiled turns visit only the
// present tiles and create tiles only where non-zero pixels land.
// Derived data (mipmaps) is left to the caller. UI thread.
void RotateRightImage32(CImage32& image, ProgressCallback progress);
void RotateLeftImage32(CImage32& image, ProgressCallback progress);
void Rotate180Image32(CImage32& image, ProgressCallback progress);
void RotateRightImage8(CImage8& image, ProgressCallback progress);
void RotateLeftImage8(CImage8& image, ProgressCallback progress);
void Rotate180Image8(CImage8& image, ProgressCallback progress);
void RotateRightTile32(CImageTile32& image, ProgressCallback progress);
void RotateLeftTile32(CImageTile32& image, ProgressCallback progress);
void Rotate180Tile32(CImageTile32& image, ProgressCallback progress);
void RotateRightTile8(CImageTile8& image, ProgressCallback progress);
void RotateLeftTile8(CImageTile8& image, ProgressCallback progress);
void Rotate180Tile8(CImageTile8& image, ProgressCallback progress);
void RotateRightTile1(CImageTile1& image, ProgressCallback progress);
void RotateLeftTile1(CImageTile1& image, ProgressCallback progress);
void Rotate180Tile1(CImageTile1& image, ProgressCallback progress);

// A negative width or height is first normalised (x += w, w = -w), then the
// rectangle is clipped to (0, 0, w, h). False when nothing is left: the
// outputs then hold the normalised, unclipped rectangle.
bool ClipRectToSize(int w, int h, int& x, int& y, int& rw, int& rh);

// The optional scale pair of the free rotation; null means (1, 1).
struct TRotateScale {
  double sx = 1.0;
  double sy = 1.0;
};

// Fills the destination rectangle (rx, ry, rw, rh), clipped, so that each
// destination pixel d shows the source point R(angle) S (d - c) / zoom +
// (ox + 0.5, oy + 0.5), c = (dst width / 2, dst height / 2), S = diag(sx, sy);
// angle in radians, zoom destination pixels per source pixel. Bilinear:
// SampleBilinear32 (0 outside the source). Nearest: the source pixel, and a
// destination pixel whose source point lies outside the source is left
// unchanged. A zoom of 0 or a non-finite number draws nothing. Positions
// step in 16.16 fixed point, kept in 64 bits so that far-off positions read
// as outside instead of wrapping. dst and src must be different images.
void RotateScaleImageRect32(CImage32& dst, const CImage32& src, double angle, double zoom, bool bilinear,
                            const TRotateScale* scale, int rx, int ry, int rw, int rh, int ox, int oy);
void RotateScaleImage32(CImage32& dst, const CImage32& src, double angle, double zoom, bool bilinear,
                        const TRotateScale* scale, int ox, int oy);

}  // namespace tesk
