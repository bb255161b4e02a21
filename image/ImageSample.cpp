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
  // The low eight bits of the position are dropped. For u = 0x18000 (1.5) this gives x = 1 and
  // fraction 128; for u = -0x8000 (-0.5) it gives x = -1 and again 128, halfway between the
  // outside and pixel 0.
  const TBilinearWeights w = BilinearWeights((u >> 8) & 255, (v >> 8) & 255);
  const int x = u >> 16;
  const int y = v >> 16;
  // x + 1 of the largest position would overflow; that neighbour is outside anyway.
  const bool right = x != INT32_MAX;
  const bool down = y != INT32_MAX;
  const std::uint8_t p[4] = {static_cast<std::uint8_t>(read(x, y)),
                             static_cast<std::uint8_t>(right ? read(x + 1, y) : 0u),
                             static_cast<std::uint8_t>(down ? read(x, y + 1) : 0u),
                             static_cast<std::uint8_t>(right && down ? read(x + 1, y + 1) : 0u)};
  return BilinearOf8(p, w);
}

// An outside neighbour reads as alpha 0, so at an image edge the result loses alpha while its
// colour comes from the inside pixels alone.
template <class Read>
std::uint32_t Bilinear32(std::int32_t u, std::int32_t v, Read read) {
  const TBilinearWeights w = BilinearWeights((u >> 8) & 255, (v >> 8) & 255);
  const int x = u >> 16;
  const int y = v >> 16;
  const bool right = x != INT32_MAX;
  const bool down = y != INT32_MAX;
  const std::uint32_t p[4] = {read(x, y), right ? read(x + 1, y) : 0u, down ? read(x, y + 1) : 0u,
                              right && down ? read(x + 1, y + 1) : 0u};
  return BilinearOf32(p, w);
}

}  // namespace

std::int64_t ToFixedClamped(double v) {
  constexpr double kFarAway = 1.0e9;
  // Written as a negated comparison so that NaN, which fails every comparison, also ends at
  // -kFarAway and never reaches the integer cast.
  const double c = !(v > -kFarAway) ? -kFarAway : v > kFarAway ? kFarAway : v;
  return static_cast<std::int64_t>(c * 65536.0);
}

std::int64_t StepFixed(std::int64_t pos, std::int64_t step) {
  // Positions and steps from ToFixedClamped stay below 2^46, and held positions within 2^50, so
  // the sum cannot overflow 64 bits.
  constexpr std::int64_t kBound = std::int64_t{1} << 50;
  const std::int64_t next = pos + step;
  return next < -kBound ? -kBound : next > kBound ? kBound : next;
}

TBilinearWeights BilinearWeights(int fx, int fy) {
  TBilinearWeights w;
  // Example: fx = 128, fy = 0 gives w00 = 32640 >> 8 = 127, w10 = 32895 >> 8 = 128, w01 = 0 and
  // w11 = 0. With both fractions 0, w00 is 255 and the pixel comes through unchanged. Before
  // rounding the first three add up to at most 65535 / 256, so w11 is never negative.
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

void SampleBilinearTile32(const CLevelTile32& src, std::int32_t u, std::int32_t v, std::uint32_t& out) {
  out = Bilinear32(u, v, [&src](int x, int y) { return src.GetPixel(x, y); });
}

// Writes out in every case, with 0 when all four neighbours lie outside.
void SampleBilinear32(const CImage32& src, std::int32_t fx, std::int32_t fy, std::uint32_t& out) {
  out = Bilinear32(fx, fy, [&src](int x, int y) { return src.GetPixel(x, y); });
}

}  // namespace tesk
