// Free rotation of tiled images: one scan loop for the three depths.
#include "engine/TileRotate.h"

#include "core/MessageBox.h"
#include "image/CImageTile.h"
#include "image/ImageSample.h"

#include <cmath>
#include <cstdint>

namespace tesk {
namespace {

// The sample of src at a 16.16 position: bilinear or the nearest pixel, 0
// outside the image or on an absent tile.
template <class TTile>
typename TTile::Pixel Sample(const TTile& src, std::int64_t fx, std::int64_t fy, bool smooth) {
  using Pixel = typename TTile::Pixel;
  if (!FitsFixed32(fx) || !FitsFixed32(fy)) return Pixel{};
  const auto u = static_cast<std::int32_t>(fx);
  const auto v = static_cast<std::int32_t>(fy);
  if constexpr (TTile::kIs32) {
    if (smooth) {
      std::uint32_t out = 0;
      SampleBilinearTile32(src, u, v, out);
      return out;
    }
  } else if constexpr (TTile::kIs8) {
    if (smooth) {
      std::uint8_t out = 0;
      SampleBilinearTile8(src, u, v, out);
      return out;
    }
  }
  // GetPixel compares unsigned: negative columns and rows read as 0.
  return src.GetPixel(u >> 16, v >> 16);
}

template <class TTile>
void RotateTiles(TTile& dst, const TTile& src, double angle, double scale, bool smooth, const TRotateScale* vector,
                 int x0, int y0, int w, int h, int cx, int cy, ProgressCallback progress) {
  const double sx = vector ? vector->sx : 1.0;
  const double sy = vector ? vector->sy : 1.0;
  if (scale == 0.0 || !std::isfinite(scale) || !std::isfinite(angle) || !std::isfinite(sx) || !std::isfinite(sy)) {
    return;
  }
  if (!ClipRectToSize(dst.GetWidth(), dst.GetHeight(), x0, y0, w, h)) return;
  const double inv = 1.0 / scale;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const std::int64_t stepX = ToFixedClamped(inv * sx * c);
  const std::int64_t stepY = ToFixedClamped(inv * sx * s);
  const int halfW = dst.GetWidth() / 2;
  const int halfH = dst.GetHeight() / 2;
  for (int y = y0; y < y0 + h; ++y) {
    const double rx = static_cast<double>(x0 - halfW) * sx * inv;
    const double ry = static_cast<double>(y - halfH) * sy * inv;
    std::int64_t fx = ToFixedClamped(cx + 0.5 + rx * c - ry * s);
    std::int64_t fy = ToFixedClamped(cy + 0.5 + rx * s + ry * c);
    for (int x = x0; x < x0 + w; ++x, fx = StepFixed(fx, stepX), fy = StepFixed(fy, stepY)) {
      const auto value = Sample(src, fx, fy, smooth);
      if (value != typename TTile::Pixel{}) dst.BlendPixel(x, y, value, 255);
    }
    ReportProgressCount(progress, y - y0, h);
  }
}

}  // namespace

void RotateTile32(CImageTile32& dst, const CImageTile32& src, double angle, double scale, bool smooth,
                  const TRotateScale* vector, int x0, int y0, int w, int h, int cx, int cy, ProgressCallback progress) {
  RotateTiles(dst, src, angle, scale, smooth, vector, x0, y0, w, h, cx, cy, progress);
}

void RotateTile8(CImageTile8& dst, const CImageTile8& src, double angle, double scale, bool smooth,
                 const TRotateScale* vector, int x0, int y0, int w, int h, int cx, int cy, ProgressCallback progress) {
  RotateTiles(dst, src, angle, scale, smooth, vector, x0, y0, w, h, cx, cy, progress);
}

void RotateTile1(CImageTile1& dst, const CImageTile1& src, double angle, double scale, bool /*smooth*/,
                 const TRotateScale* vector, int x0, int y0, int w, int h, int cx, int cy, ProgressCallback progress) {
  // Bits are always sampled nearest.
  RotateTiles(dst, src, angle, scale, false, vector, x0, y0, w, h, cx, cy, progress);
}

}  // namespace tesk
