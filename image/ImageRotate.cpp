// Quarter turns of plain and tiled images and the free rotation of plain
// 32-bit images.
#include "image/ImageRotate.h"

#include "core/MessageBox.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/Clipping.h"
#include "image/ImageSample.h"

#include <cmath>
#include <limits>

namespace tesk {
namespace {

// Turns images by quarter steps in place, and draws one plain 32-bit image into another rotated
// and scaled. Plain turns walk the destination and pull each pixel through TTurnMap::Source; tiled
// turns walk the source's tiles and push pixels through Target. Both read from a copy, because the
// image itself is overwritten. Free rotation goes through CRotateScan: Begin has to succeed first,
// then RowStart gives each row's first source position and the constant step carries it along the
// row.
enum class ETurn { kRight, kLeft, kHalf };

// Source position of destination pixel (x, y) for a plain image that was
// w x h before the turn.
struct TTurnMap {
  ETurn turn;
  int w;
  int h;
  void Source(int x, int y, int& sx, int& sy) const {
    switch (turn) {
      // For a 3 x 2 image turned right the result is 2 x 3, and its pixel (0, 0) reads source (0,
      // 1): the bottom left corner moves to the top left.
      case ETurn::kRight: sx = y, sy = h - 1 - x; return;
      case ETurn::kLeft: sx = w - 1 - y, sy = x; return;
      case ETurn::kHalf: sx = w - 1 - x, sy = h - 1 - y; return;
    }
  }
  // Destination of source pixel (sx, sy): the inverse of Source.
  void Target(int sx, int sy, int& x, int& y) const {
    switch (turn) {
      // With the same 3 x 2 image, source (0, 1) gives x = 2 - 1 - 1 = 0 and y = 0, back where
      // Source started.
      case ETurn::kRight: x = h - 1 - sy, y = sx; return;
      case ETurn::kLeft: x = sy, y = w - 1 - sx; return;
      case ETurn::kHalf: x = w - 1 - sx, y = h - 1 - sy; return;
    }
  }
};

template <class TImage>
void TurnPlain(TImage& image, ETurn turn, ProgressCallback progress) {
  const int w = image.GetWidth();
  const int h = image.GetHeight();
  TImage copy;
  if (!copy.Copy(image)) return;
  const bool swap = turn != ETurn::kHalf;
  if (!image.Resize(swap ? h : w, swap ? w : h)) return;
  // The map needs the size from before the turn, so w and h were read ahead of Resize; the loop
  // bounds below are read after it.
  const TTurnMap map{turn, w, h};
  const int rows = image.GetHeight();
  const int cols = image.GetWidth();
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      int sx = 0, sy = 0;
      map.Source(x, y, sx, sy);
      // For x and y inside the turned image the map stays within 0 .. w - 1 and 0 .. h - 1 of the
      // copy.
      image.SetPixelFast(x, y, copy.GetPixel(sx, sy));
    }
    ReportProgress(progress, y, rows);
  }
}

template <class TTiled>
void TurnTiled(TTiled& image, ETurn turn, ProgressCallback progress) {
  const int w = image.GetWidth();
  const int h = image.GetHeight();
  TTiled copy;
  if (!copy.Assign(image)) return;
  // A half turn keeps the size, so emptying the image is enough. It has to be emptied: absent
  // source tiles are skipped below, and old pixels at their targets would otherwise remain.
  if (turn == ETurn::kHalf) {
    image.Clear();
  } else if (!image.Resize(h, w)) {
    return;
  }
  constexpr int kEdge = TTiled::kEdge;
  const TTurnMap map{turn, w, h};
  const int tileRows = copy.GetTilesDown();
  for (int ty = 0; ty < tileRows; ++ty) {
    for (int tx = 0; tx < copy.GetTilesAcross(); ++tx) {
      const auto* tile = copy.GetTile(tx, ty);
      if (!tile) continue;
      for (int py = 0; py < kEdge; ++py) {
        const int sy = ty * kEdge + py;
        // Tiles at the right and bottom edge can reach past the image. Their surplus rows and
        // columns would map outside the turned image, so both loops stop at the old size.
        if (sy >= h) break;
        for (int px = 0; px < kEdge; ++px) {
          const int sx = tx * kEdge + px;
          if (sx >= w) break;
          int x = 0, y = 0;
          map.Target(sx, sy, x, y);
          image.SetPixel(x, y, tile->GetPixel(px, py));
        }
      }
    }
    ReportProgressCount(progress, ty, tileRows);
  }
}

bool InInt32(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

void RotateRightImage32(CImage32& image, ProgressCallback progress) { TurnPlain(image, ETurn::kRight, progress); }
void RotateLeftImage32(CImage32& image, ProgressCallback progress) { TurnPlain(image, ETurn::kLeft, progress); }
void Rotate180Image32(CImage32& image, ProgressCallback progress) { TurnPlain(image, ETurn::kHalf, progress); }
void RotateRightImage8(CImage8& image, ProgressCallback progress) { TurnPlain(image, ETurn::kRight, progress); }
void RotateLeftImage8(CImage8& image, ProgressCallback progress) { TurnPlain(image, ETurn::kLeft, progress); }
void Rotate180Image8(CImage8& image, ProgressCallback progress) { TurnPlain(image, ETurn::kHalf, progress); }
void RotateRightTile32(CImageTile32& image, ProgressCallback progress) { TurnTiled(image, ETurn::kRight, progress); }
void RotateLeftTile32(CImageTile32& image, ProgressCallback progress) { TurnTiled(image, ETurn::kLeft, progress); }
void Rotate180Tile32(CImageTile32& image, ProgressCallback progress) { TurnTiled(image, ETurn::kHalf, progress); }
void RotateRightTile8(CImageTile8& image, ProgressCallback progress) { TurnTiled(image, ETurn::kRight, progress); }
void RotateLeftTile8(CImageTile8& image, ProgressCallback progress) { TurnTiled(image, ETurn::kLeft, progress); }
void Rotate180Tile8(CImageTile8& image, ProgressCallback progress) { TurnTiled(image, ETurn::kHalf, progress); }
void RotateRightTile1(CImageTile1& image, ProgressCallback progress) { TurnTiled(image, ETurn::kRight, progress); }
void RotateLeftTile1(CImageTile1& image, ProgressCallback progress) { TurnTiled(image, ETurn::kLeft, progress); }
void Rotate180Tile1(CImageTile1& image, ProgressCallback progress) { TurnTiled(image, ETurn::kHalf, progress); }

bool ClipRectToSize(int w, int h, int& x, int& y, int& rw, int& rh) {
  // Normalised in 64 bits: -INT32_MIN does not fit an int. A side that still
  // does not fit after normalising leaves nothing.
  std::int64_t nx = x, ny = y, nw = rw, nh = rh;
  // The position moves before the sign flips: x = 10, w = -4 becomes x = 6, w = 4.
  if (nw < 0) nx += nw, nw = -nw;
  if (nh < 0) ny += nh, nh = -nh;
  // A width of INT32_MIN becomes 2,147,483,648, one more than an int holds, and ends here before
  // anything is written back.
  if (!InInt32(nx) || !InInt32(ny) || !InInt32(nw) || !InInt32(nh)) return false;
  x = static_cast<int>(nx), y = static_cast<int>(ny), rw = static_cast<int>(nw), rh = static_cast<int>(nh);
  // Clipping works on copies, so a failed clip cannot disturb the normalised rectangle already
  // stored in the outputs.
  int cx = x, cy = y, cw = rw, ch = rh;
  if (!ClipRectToBounds(TImageSize{w, h}, cx, cy, cw, ch)) return false;
  x = cx, y = cy, rw = cw, rh = ch;
  return true;
}

bool CRotateScan::Begin(int dstWidth, int dstHeight, double angle, double zoom, const TRotateScale* scale, int x,
                        int y, int w, int h, int ox, int oy) {
  sx_ = scale ? scale->sx : 1.0;
  sy_ = scale ? scale->sy : 1.0;
  // Tested before the division by zoom below. A negative zoom passes and adds a half turn, since
  // it negates both offsets from the centre.
  if (zoom == 0.0 || !std::isfinite(zoom) || !std::isfinite(angle) || !std::isfinite(sx_) || !std::isfinite(sy_)) {
    return false;
  }
  if (!ClipRectToSize(dstWidth, dstHeight, x, y, w, h)) return false;
  x_ = x, y_ = y, w_ = w, h_ = h;
  inv_ = 1.0 / zoom;
  cos_ = std::cos(angle);
  sin_ = std::sin(angle);
  // One destination pixel to the right moves the source point by this much. At angle 0, scale 1
  // and zoom 2 it is 0.5 x 65536 = 32768, half a source pixel. sy_ plays no part here, as it
  // scales only the offset between rows, in RowStart.
  stepX_ = ToFixedClamped(inv_ * sx_ * cos_);
  stepY_ = ToFixedClamped(inv_ * sx_ * sin_);
  // The centre comes from the full destination, not the clipped rectangle, so separately drawn
  // parts turn about the same point.
  halfW_ = dstWidth / 2;
  halfH_ = dstHeight / 2;
  ox_ = ox, oy_ = oy;
  return true;
}

void CRotateScan::RowStart(int row, std::int64_t& fx, std::int64_t& fy) const {
  // Each row is computed afresh in doubles, so the rounding of the steps builds up along one row
  // only. Example: width 100, x_ = 0, zoom 2, angle 0, ox = 20 gives px = -25 and fx = -4.5 in
  // source pixels; 50 steps of 0.5 later the centre column reads 20.5, the middle of source pixel
  // 20.
  const double px = static_cast<double>(x_ - halfW_) * sx_ * inv_;
  const double py = static_cast<double>(row - halfH_) * sy_ * inv_;
  fx = ToFixedClamped(ox_ + 0.5 + px * cos_ - py * sin_);
  fy = ToFixedClamped(oy_ + 0.5 + px * sin_ + py * cos_);
}

void RotateScaleImageRect32(CImage32& dst, const CImage32& src, double angle, double zoom, bool bilinear,
                            const TRotateScale* scale, int rx, int ry, int rw, int rh, int ox, int oy) {
  CRotateScan scan;
  if (!scan.Begin(dst.GetWidth(), dst.GetHeight(), angle, zoom, scale, rx, ry, rw, rh, ox, oy)) return;
  const std::int64_t dxs = scan.StepX();
  const std::int64_t dys = scan.StepY();
  for (int y = scan.Y(); y < scan.Y() + scan.Height(); ++y) {
    std::int64_t fx = 0, fy = 0;
    scan.RowStart(y, fx, fy);
    std::uint32_t* row = dst.GetPtr(scan.X(), y);
    for (int i = 0; i < scan.Width(); ++i, fx = StepFixed(fx, dxs), fy = StepFixed(fy, dys)) {
      // Tested before the casts to 32 bits: a position of 65,536 pixels is 2^32 in 16.16 and would
      // be cut to 0, showing the first column or row instead of nothing.
      const bool near = FitsFixed32(fx) && FitsFixed32(fy);
      if (bilinear) {
        std::uint32_t out = 0;
        if (near) SampleBilinear32(src, static_cast<std::int32_t>(fx), static_cast<std::int32_t>(fy), out);
        row[i] = out;
      } else if (near) {
        // The shift rounds down, so -0.5 gives pixel -1 and stays outside; a division would give 0
        // and repeat the edge pixel.
        const std::uint32_t* p = src.GetPtr(static_cast<int>(fx >> 16), static_cast<int>(fy >> 16));
        if (p) row[i] = *p;
      }
    }
  }
}

void RotateScaleImage32(CImage32& dst, const CImage32& src, double angle, double zoom, bool bilinear,
                        const TRotateScale* scale, int ox, int oy) {
  RotateScaleImageRect32(dst, src, angle, zoom, bilinear, scale, 0, 0, dst.GetWidth(), dst.GetHeight(), ox, oy);
}

}  // namespace tesk
