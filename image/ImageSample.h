// Point samplers: plain and tiled images read at a 16.16 fixed-point
// position, nearest (1 bit) or bilinear (8 and 32 bits).
#pragma once

#include "image/ImageTypes.h"

#include <cstdint>

namespace tesk {

// Weights of the four neighbours (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1)
// for the top eight fraction bits fx, fy (0 .. 255). They add up to 255
// exactly; w11 takes the rounding remainder.
struct TBilinearWeights {
  int w00 = 255;
  int w10 = 0;
  int w01 = 0;
  int w11 = 0;
};
TBilinearWeights BilinearWeights(int fx, int fy);

// The bilinear kernels over the four neighbours p = (x, y), (x + 1, y),
// (x, y + 1), (x + 1, y + 1) as the samplers below read them, for scan loops
// that fetch the neighbours themselves. 8 bits: (sum of value x weight) / 255.
// 32 bits: colours averaged by alpha x weight (see SampleBilinearTile32).
inline std::uint8_t BilinearOf8(const std::uint8_t (&p)[4], const TBilinearWeights& w) {
  const unsigned sum =
      p[0] * unsigned(w.w00) + p[1] * unsigned(w.w10) + p[2] * unsigned(w.w01) + p[3] * unsigned(w.w11);
  return static_cast<std::uint8_t>(sum / 255u);
}
inline std::uint32_t BilinearOf32(const std::uint32_t (&p)[4], const TBilinearWeights& w) {
  const int weights[4] = {w.w00, w.w10, w.w01, w.w11};
  const std::uint32_t a0 = p[0] >> 24;
  if (a0 != 0 && a0 == p[1] >> 24 && a0 == p[2] >> 24 && a0 == p[3] >> 24) {
    // One alpha a: the weights add up to 255, so the alpha sum is 255 a and
    // (sum of c x a x w) / (255 a) is (sum of c x w) / 255 exactly; the same
    // bytes without the divisions by a variable.
    std::uint32_t b = 0, g = 0, r = 0;
    for (int i = 0; i < 4; ++i) {
      const auto wi = static_cast<std::uint32_t>(weights[i]);
      b += (p[i] & 0xFFu) * wi;
      g += ((p[i] >> 8) & 0xFFu) * wi;
      r += ((p[i] >> 16) & 0xFFu) * wi;
    }
    return (a0 << 24) | ((r / 255u) << 16) | ((g / 255u) << 8) | (b / 255u);
  }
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

// Positions are 16.16: the pixel is value >> 16 (toward minus infinity), the
// fraction (value >> 8) & 255. Neighbours outside the image, at negative
// positions and in absent tiles read as 0. UI thread; no state.
void SampleNearestTile1(const CImageTile1& src, std::int32_t u, std::int32_t v, std::uint8_t& out);
// (sum of value x weight) / 255.
void SampleBilinearTile8(const CImageTile8& src, std::int32_t u, std::int32_t v, std::uint8_t& out);
void SampleBilinear8(const CImage8& src, std::int32_t u, std::int32_t v, std::uint8_t& out);
// Colours averaged by alpha x weight, so transparent neighbours add no
// colour: alpha = S / 255, channel = (sum of channel x a_i) / S with
// a_i = alpha_i x w_i and S their sum; 0 when S is 0.
void SampleBilinearTile32(const CImageTile32& src, std::int32_t u, std::int32_t v, std::uint32_t& out);
void SampleBilinearTile32(const CLevelTile32& src, std::int32_t u, std::int32_t v, std::uint32_t& out);
void SampleBilinear32(const CImage32& src, std::int32_t fx, std::int32_t fy, std::uint32_t& out);

// 16.16 positions of the scan loops (free rotation, transformed draws), held
// in 64 bits so that they cannot overflow: a coordinate beyond a billion
// pixels (or not a number) is clamped there, since it lies outside every
// image; stepping holds positions within +-2^50. Positions march
// monotonically along a row, so one held at the bound never comes back
// inside. A position reaches a sampler only when FitsFixed32.
std::int64_t ToFixedClamped(double v);
std::int64_t StepFixed(std::int64_t pos, std::int64_t step);
inline bool FitsFixed32(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

}  // namespace tesk
