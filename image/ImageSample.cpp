// Point samplers of plain and tiled images (integer bilinear weights).
#include "image/ImageSample.h"

#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"

namespace tesk {
namespace {

// The four neighbours of the sample through read(x, y), which gives 0 outside.
template <class Read>
std::uint8_t Bilinear8(std::int32_t u, std::int32_t v, Read read) {
  const TBilinearWeights w = BilinearWeights((u >> 8) & 255, (v >> 8) & 255);
  const int x = u >> 16;
  const int y = v >> 16;
  // x + 1 of the largest position would overflow; that neighbour is outside anyway.
  const bool right = x != INT32_MAX;
  const bool down = y != INT32_MAX;
  const unsigned sum = read(x, y) * unsigned(w.w00) + (right ? read(x + 1, y) * unsigned(w.w10) : 0u) +
                       (down ? read(x, y + 1) * unsigned(w.w01) : 0u) +
                       (right && down ? read(x + 1, y + 1) * unsigned(w.w11) : 0u);
  return static_cast<std::uint8_t>(sum / 255u);
}

template <class Read>
std::uint32_t Bilinear32(std::int32_t u, std::int32_t v, Read read) {
  const TBilinearWeights w = BilinearWeights((u >> 8) & 255, (v >> 8) & 255);
  const int x = u >> 16;
  const int y = v >> 16;
  const bool right = x != INT32_MAX;
  const bool down = y != INT32_MAX;
  const std::uint32_t p[4] = {read(x, y), right ? read(x + 1, y) : 0u, down ? read(x, y + 1) : 0u,
                              right && down ? read(x + 1, y + 1) : 0u};
  const int weights[4] = {w.w00, w.w10, w.w01, w.w11};
  std::uint32_t s = 0, b = 0, g = 0, r = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t a = (p[i] >> 24) * static_cast<std::uint32_t>(weights[i]);
    s += a;
    b += (p[i] & 0xFFu) * a;
    g += ((p[i] >> 8) & 0xFFu) * a;
    r += ((p[i] >> 16) & 0xFFu) * a;
  }
  if (s == 0) return 0;
  return ((s / 255u) << 24) | ((r / s) << 16) | ((g / s) << 8) | (b / s);
}

}  // namespace

std::int64_t ToFixedClamped(double v) {
  constexpr double kFarAway = 1.0e9;
  const double c = !(v > -kFarAway) ? -kFarAway : v > kFarAway ? kFarAway : v;
  return static_cast<std::int64_t>(c * 65536.0);
}

std::int64_t StepFixed(std::int64_t pos, std::int64_t step) {
  constexpr std::int64_t kBound = std::int64_t{1} << 50;
  const std::int64_t next = pos + step;
  return next < -kBound ? -kBound : next > kBound ? kBound : next;
}

TBilinearWeights BilinearWeights(int fx, int fy) {
  TBilinearWeights w;
  w.w00 = ((256 - fx) * (255 - fy)) >> 8;
  w.w10 = ((fx + 1) * (255 - fy)) >> 8;
  w.w01 = ((256 - fx) * fy) >> 8;
  w.w11 = 255 - w.w00 - w.w10 - w.w01;
  return w;
}

void SampleNearestTile1(const CImageTile1& src, std::int32_t u, std::int32_t v, std::uint8_t& out) {
  out = src.GetPixel(u >> 16, v >> 16) ? 1 : 0;
}

void SampleBilinearTile8(const CImageTile8& src, std::int32_t u, std::int32_t v, std::uint8_t& out) {
  out = Bilinear8(u, v, [&src](int x, int y) -> unsigned { return src.GetPixel(x, y); });
}

void SampleBilinear8(const CImage8& src, std::int32_t u, std::int32_t v, std::uint8_t& out) {
  out = Bilinear8(u, v, [&src](int x, int y) -> unsigned { return src.GetPixel(x, y); });
}

void SampleBilinearTile32(const CImageTile32& src, std::int32_t u, std::int32_t v, std::uint32_t& out) {
  out = Bilinear32(u, v, [&src](int x, int y) { return src.GetPixel(x, y); });
}

void SampleBilinear32(const CImage32& src, std::int32_t fx, std::int32_t fy, std::uint32_t& out) {
  out = Bilinear32(fx, fy, [&src](int x, int y) { return src.GetPixel(x, y); });
}

}  // namespace tesk
