// Scaled copies: the rectangle forms, and the kernels from 32-bit tiles to a
// plain image, from 1-bit tiles to 8-bit coverage and from 1 bit to 1 bit.
// Area average and nearest go through the raster library's kernels; the 3 x 2
// sampling, which they do not have, is done here.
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

// 16.16 steps of the 3 x 2 samples, in 64 bits so that no source side overflows.
struct TSampleSteps {
  std::int64_t rx16, ry16, s3, s2;
  bool nearest;  // a magnification of 2 or more
};
TSampleSteps SampleSteps(TImageSize dst, TImageSize src) {
  const double rx = static_cast<double>(src.width) / dst.width;
  const double ry = static_cast<double>(src.height) / dst.height;
  return {static_cast<std::int64_t>(rx * 65536.0), static_cast<std::int64_t>(ry * 65536.0),
          static_cast<std::int64_t>(rx / 3.0 * 65536.0), static_cast<std::int64_t>(ry / 2.0 * 65536.0),
          rx <= 0.5 || ry <= 0.5};
}

// Calls visit(sx, sy) for the six samples of target pixel (X, Y).
template <class Visit>
void ForSamples(const TSampleSteps& s, int X, int Y, Visit visit) {
  const std::int64_t bx = (s.rx16 * X) >> 16;
  const std::int64_t by = (s.ry16 * Y) >> 16;
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 3; ++i) {
      visit(static_cast<int>(bx + ((s.s3 * i) >> 16)), static_cast<int>(by + ((s.s2 * j) >> 16)));
    }
  }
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
  const TTargetRect r = MapRect(dst.GetSize(), src.GetSize(), x, y, w, h);
  return StretchTile32ToImage32(dst, src, r.x, r.y, r.w, r.h, mode, progress);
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
  if (src.GetWidth() < 1 || src.GetHeight() < 1 || !ClipTarget(dst.GetSize(), x, y, w, h)) return true;
  const TSampleSteps steps = SampleSteps(dst.GetSize(), src.GetSize());
  if (mode != kStretchSample3x2 || steps.nearest) {
    // The tiled kernel fills a tiled twin of the target, whose rectangle is
    // then copied out; only the tiles the rectangle touches are made.
    CImageTile32 twin;
    if (!twin.Resize(dst.GetWidth(), dst.GetHeight())) return true;
    StretchTile32(twin, src, x, y, w, h, mode == kStretchSample3x2 ? kStretchNearest : mode, progress);
    for (int py = y; py < y + h; ++py) {
      for (int px = x; px < x + w; ++px) dst.SetPixel(px, py, twin.GetPixel(px, py));
    }
    return true;
  }
  for (int Y = y; Y < y + h; ++Y) {
    for (int X = x; X < x + w; ++X) {
      std::uint64_t sumA = 0, sumR = 0, sumG = 0, sumB = 0;
      ForSamples(steps, X, Y, [&](int sx, int sy) {
        const std::uint32_t p = src.GetPixel(sx, sy);
        const std::uint32_t a = p >> 24;
        sumA += a;
        sumR += a * ((p >> 16) & 0xFFu);
        sumG += a * ((p >> 8) & 0xFFu);
        sumB += a * (p & 0xFFu);
      });
      std::uint32_t out = 0;
      if (sumA != 0) {
        const auto alpha = static_cast<std::uint32_t>(sumA * 255u / (6u * 255u));
        out = alpha << 24 | static_cast<std::uint32_t>(sumR / sumA) << 16 |
              static_cast<std::uint32_t>(sumG / sumA) << 8 | static_cast<std::uint32_t>(sumB / sumA);
      }
      dst.SetPixel(X, Y, out);
    }
    ReportProgress(progress, Y - y, h);
  }
  return true;
}

bool StretchTile1ToImage8(CImage8& dst, const CImageTile1& src, int x, int y, int w, int h, std::uint8_t mode,
                          ProgressCallback progress) {
  if (src.GetWidth() < 1 || src.GetHeight() < 1 || !ClipTarget(dst.GetSize(), x, y, w, h)) return true;
  const TSampleSteps steps = SampleSteps(dst.GetSize(), src.GetSize());
  if (mode != kStretchSample3x2 || steps.nearest) {
    // Coverage of a 1-bit image is the 8-bit average of its bits as 0 and
    // 255: the 8-bit kernel then sums the covered weight times 255 over the
    // whole weight. Only the source's own tiles are expanded.
    CImageTile8 expanded;
    if (!ExpandTo8(expanded, src)) return true;
    return StretchTile8ToImage8(dst, expanded, x, y, w, h, mode == kStretchSample3x2 ? kStretchNearest : mode,
                                progress);
  }
  for (int Y = y; Y < y + h; ++Y) {
    for (int X = x; X < x + w; ++X) {
      unsigned set = 0;
      ForSamples(steps, X, Y, [&](int sx, int sy) { set += src.GetPixel(sx, sy) ? 1u : 0u; });
      dst.SetPixel(X, Y, static_cast<std::uint8_t>(set * 255u * 255u / (6u * 255u)));
    }
    ReportProgress(progress, Y - y, h);
  }
  return true;
}

bool StretchTile1(CImageTile1& dst, const CImageTile1& src, int x, int y, int w, int h, ProgressCallback progress) {
  if (src.GetWidth() < 1 || src.GetHeight() < 1 || !ClipTarget(dst.GetSize(), x, y, w, h)) return true;
  const TSampleSteps steps = SampleSteps(dst.GetSize(), src.GetSize());
  for (int Y = y; Y < y + h; ++Y) {
    const int sy = static_cast<int>((steps.ry16 * Y) >> 16);
    for (int X = x; X < x + w; ++X) {
      dst.SetPixel(X, Y, src.GetPixel(static_cast<int>((steps.rx16 * X) >> 16), sy));
    }
    ReportProgress(progress, Y - y, h);
  }
  return true;
}

}  // namespace tesk
