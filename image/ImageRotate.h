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

// One free-rotation scan, shared by the plain rotation below and the tiled
// rotations of the layer rotation: the destination rectangle clipped to the
// destination, the 16.16 step per destination pixel along a row, and the
// position of each row's first pixel. Destination pixel d shows the source
// point R(angle) S (d - c) / zoom + (ox + 0.5, oy + 0.5), with c = (dst width
// / 2, dst height / 2) truncated and S = diag(sx, sy). Positions are held in
// 64 bits (ToFixedClamped, stepped with StepFixed), so far-off ones read as
// outside instead of wrapping, and sources past 32,767 pixels are reached.
class CRotateScan {
public:
  // False, with nothing to draw, for a zoom of 0, a non-finite number, or a
  // rectangle that the clipping leaves empty.
  bool Begin(int dstWidth, int dstHeight, double angle, double zoom, const TRotateScale* scale, int x, int y, int w,
             int h, int ox, int oy);
  // The clipped destination rectangle.
  int X() const { return x_; }
  int Y() const { return y_; }
  int Width() const { return w_; }
  int Height() const { return h_; }
  // The step per destination pixel along a row.
  std::int64_t StepX() const { return stepX_; }
  std::int64_t StepY() const { return stepY_; }
  // The position of destination pixel (X(), row).
  void RowStart(int row, std::int64_t& fx, std::int64_t& fy) const;

private:
  int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
  std::int64_t stepX_ = 0, stepY_ = 0;
  double cos_ = 1.0, sin_ = 0.0, inv_ = 1.0, sx_ = 1.0, sy_ = 1.0;
  int halfW_ = 0, halfH_ = 0, ox_ = 0, oy_ = 0;
};

// Fills the destination rectangle (rx, ry, rw, rh), clipped, so that each
// destination pixel d shows the source point R(angle) S (d - c) / zoom +
// (ox + 0.5, oy + 0.5), c = (dst width / 2, dst height / 2), S = diag(sx, sy);
// angle in radians, zoom destination pixels per source pixel. Bilinear:
// SampleBilinear32 (0 outside the source). Nearest: the source pixel, and a
// destination pixel whose source point lies outside the source is left
// unchanged. A zoom of 0 or a non-finite number draws nothing. Positions
// follow CRotateScan. dst and src must be different images.
void RotateScaleImageRect32(CImage32& dst, const CImage32& src, double angle, double zoom, bool bilinear,
                            const TRotateScale* scale, int rx, int ry, int rw, int rh, int ox, int oy);
void RotateScaleImage32(CImage32& dst, const CImage32& src, double angle, double zoom, bool bilinear,
                        const TRotateScale* scale, int ox, int oy);

}  // namespace tesk
