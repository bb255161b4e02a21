// Scaled copies: the rectangle forms, and the kernels from 32-bit tiles to a
// plain image, from 1-bit tiles to 8-bit coverage and from 1 bit to 1 bit.
// Every mode goes through the raster library's kernels.
#include "engine/ScaledCopy.h"

#include "core/MessageBox.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/ImageStretch.h"

#include <algorithm>
#include <cstdint>

namespace tesk {
namespace {

// The target rectangle that shows source rectangle (x, y, w, h).
struct TTargetRect {
  int x, y, w, h;
};
TTargetRect MapRect(TImageSize dst, TImageSize src, int x, int y, int w, int h) {
  if (src.width < 1 || src.height < 1) return {0, 0, 0, 0};
  const double fx = static_cast<double>(dst.width) / src.width;
  const double fy = static_cast<double>(dst.height) / src.height;
  return {static_cast<int>(x * fx), static_cast<int>(y * fy), static_cast<int>(w * fx + 1.0),
          static_cast<int>(h * fy + 1.0)};
}

// Clips (x, y, w, h) to the target: false when nothing is left.
bool ClipTarget(TImageSize dst, int& x, int& y, int& w, int& h) {
  if (x < 0) {
    w += x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    y = 0;
  }
  w = std::min(w, dst.width - x);
  h = std::min(h, dst.height - y);
  return w > 0 && h > 0;
}

// An 8-bit copy of a 1-bit image, 255 where a bit is set; only the tiles the
// source has are made.
bool ExpandTo8(CImageTile8& dst, const CImageTile1& src) {
  if (!dst.Resize(src.GetWidth(), src.GetHeight())) return false;
  for (int ty = 0; ty < src.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < src.GetTilesAcross(); ++tx) {
      const CImage1* bits = src.GetTile(tx, ty);
      if (bits == nullptr) continue;
      CImage8* tile = dst.GetOrCreateTile(tx, ty);
      if (tile == nullptr) return false;
      for (int y = 0; y < bits->GetHeight(); ++y) {
        for (int x = 0; x < bits->GetWidth(); ++x) tile->SetPixel(x, y, bits->GetPixel(x, y) ? 255 : 0);
      }
    }
  }
  return true;
}

// StretchTile32ToImage32 over either tile grid.
template <class TSrc>
bool StretchTiles32ToImage32(CImage32& dst, const TSrc& src, int x, int y, int w, int h, std::uint8_t mode,
                             ProgressCallback progress) {
  if (src.GetWidth() < 1 || src.GetHeight() < 1 || !ClipTarget(dst.GetSize(), x, y, w, h)) return true;
  return StretchTile32IntoImage32(dst, src, x, y, w, h, mode, progress);
}

template <class TSrc>
bool StretchRectTiles32ToImage32(CImage32& dst, const TSrc& src, int x, int y, int w, int h, std::uint8_t mode,
                                 ProgressCallback progress) {
  const TTargetRect r = MapRect(dst.GetSize(), src.GetSize(), x, y, w, h);
  return StretchTiles32ToImage32(dst, src, r.x, r.y, r.w, r.h, mode, progress);
}

}  // namespace

bool StretchRectTile32(CImageTile32& dst, const CImageTile32& src, int x, int y, int w, int h, std::uint8_t mode,
                       ProgressCallback progress) {
  const TTargetRect r = MapRect(dst.GetSize(), src.GetSize(), x, y, w, h);
  return StretchTile32(dst, src, r.x, r.y, r.w, r.h, mode, progress);
}

bool StretchRectTile8(CImageTile8& dst, const CImageTile8& src, int x, int y, int w, int h, std::uint8_t mode,
                      ProgressCallback progress) {
  const TTargetRect r = MapRect(dst.GetSize(), src.GetSize(), x, y, w, h);
  return StretchTile8(dst, src, r.x, r.y, r.w, r.h, mode, progress);
}

bool StretchRectTile1(CImageTile1& dst, const CImageTile1& src, int x, int y, int w, int h, std::uint8_t,
                      ProgressCallback progress) {
  const TTargetRect r = MapRect(dst.GetSize(), src.GetSize(), x, y, w, h);
  return StretchTile1(dst, src, r.x, r.y, r.w, r.h, progress);
}

bool StretchRectImage32(CImage32& dst, const CImage32& src, int x, int y, int w, int h, std::uint8_t mode,
                        ProgressCallback progress) {
  const TTargetRect r = MapRect(dst.GetSize(), src.GetSize(), x, y, w, h);
  return dst.StretchRect(src, r.x, r.y, r.w, r.h, mode, progress);
}

bool StretchRectTile32ToImage32(CImage32& dst, const CImageTile32& src, int x, int y, int w, int h,
                                std::uint8_t mode, ProgressCallback progress) {
  return StretchRectTiles32ToImage32(dst, src, x, y, w, h, mode, progress);
}

bool StretchRectTile32ToImage32(CImage32& dst, const CLevelTile32& src, int x, int y, int w, int h,
                                std::uint8_t mode, ProgressCallback progress) {
  return StretchRectTiles32ToImage32(dst, src, x, y, w, h, mode, progress);
}

bool StretchRectTile8ToImage8(CImage8& dst, const CImageTile8& src, int x, int y, int w, int h, std::uint8_t mode,
                              ProgressCallback progress) {
  const TTargetRect r = MapRect(dst.GetSize(), src.GetSize(), x, y, w, h);
  return StretchTile8ToImage8(dst, src, r.x, r.y, r.w, r.h, mode, progress);
}

bool StretchRectTile1ToImage8(CImage8& dst, const CImageTile1& src, int x, int y, int w, int h, std::uint8_t mode,
                              ProgressCallback progress) {
  const TTargetRect r = MapRect(dst.GetSize(), src.GetSize(), x, y, w, h);
  return StretchTile1ToImage8(dst, src, r.x, r.y, r.w, r.h, mode, progress);
}

bool StretchTile32ToImage32(CImage32& dst, const CImageTile32& src, int x, int y, int w, int h, std::uint8_t mode,
                            ProgressCallback progress) {
  return StretchTiles32ToImage32(dst, src, x, y, w, h, mode, progress);
}

bool StretchTile1ToImage8(CImage8& dst, const CImageTile1& src, int x, int y, int w, int h, std::uint8_t mode,
                          ProgressCallback progress) {
  if (src.GetWidth() < 1 || src.GetHeight() < 1 || !ClipTarget(dst.GetSize(), x, y, w, h)) return true;
  // Coverage of a 1-bit image is the 8-bit average of its bits as 0 and 255:
  // the 8-bit kernel sums the covered weight times 255 over the whole weight
  // (mode 3: the set samples times 255 out of six). Only the source's own
  // tiles are expanded.
  CImageTile8 expanded;
  if (!ExpandTo8(expanded, src)) return true;
  return StretchTile8ToImage8(dst, expanded, x, y, w, h, mode, progress);
}

bool StretchTile1(CImageTile1& dst, const CImageTile1& src, int x, int y, int w, int h, ProgressCallback progress) {
  if (src.GetWidth() < 1 || src.GetHeight() < 1 || !ClipTarget(dst.GetSize(), x, y, w, h)) return true;
  // 16.16 steps in 64 bits, so that no source side overflows.
  const auto rx16 = static_cast<std::int64_t>(static_cast<double>(src.GetWidth()) / dst.GetWidth() * 65536.0);
  const auto ry16 = static_cast<std::int64_t>(static_cast<double>(src.GetHeight()) / dst.GetHeight() * 65536.0);
  for (int Y = y; Y < y + h; ++Y) {
    const int sy = static_cast<int>((ry16 * Y) >> 16);
    for (int X = x; X < x + w; ++X) dst.SetPixel(X, Y, src.GetPixel(static_cast<int>((rx16 * X) >> 16), sy));
    ReportProgress(progress, Y - y, h);
  }
  return true;
}

}  // namespace tesk
