// The integer HSV conversion (tenths of a degree, thousandths) inline, for
// the hue/saturation/value kernel's per-pixel loop; RgbToHsvInt and
// HsvToRgbInt (image/ColorModel.h) are these same functions. Words read
// 0xAARRGGBB; results keep byte 3 of the pixel. Every division truncates
// toward zero; the two by a channel difference or maximum go through a
// reciprocal table with the same results.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>

namespace tesk::internal {

// A byte from an integer channel; arguments outside the model stay in range.
constexpr std::uint32_t ClampColorByte(std::int64_t c) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(c, 0, 255));
}

constexpr std::uint32_t WithRgb(std::uint32_t pixel, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (pixel & 0xFF000000u) | r << 16 | g << 8 | b;
}

// (R, G, B) of sector i from v, p, q, t; any other sector gives black.
template <class T>
constexpr void HsvSector(int i, T v, T p, T q, T t, T& r, T& g, T& b) {
  switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    case 5: r = v, g = p, b = q; break;
    default: r = g = b = T{}; break;
  }
}

// m(k) = floor(2^32 / k) + 1: (n m(k)) >> 32 = n / k for 0 <= n, n k < 2^32
// (the error n (m(k) - 2^32 / k) / 2^32 stays below 1 / k), which holds for
// every numerator here (at most 255,000) and divisor 1 .. 255.
inline constexpr std::array<std::uint64_t, 256> kByteReciprocals = [] {
  std::array<std::uint64_t, 256> m{};
  for (std::uint64_t k = 1; k < 256; ++k) m[k] = (std::uint64_t{1} << 32) / k + 1;
  return m;
}();

// n / k, truncated toward zero, for |n| <= 255,000 and k 1 .. 255. The
// sign is taken off and put back without a branch: on photographs and noise
// the signs of hue differences do not follow a pattern.
constexpr std::int32_t DivideByByte(std::int32_t n, std::int32_t k) {
  const std::int32_t sign = n < 0 ? -1 : 0;
  const auto magnitude = static_cast<std::uint64_t>((n ^ sign) - sign);
  const auto q = static_cast<std::int32_t>((magnitude * kByteReciprocals[static_cast<std::size_t>(k)]) >> 32);
  return (q ^ sign) - sign;
}

struct THsvInt {
  std::int32_t h;  // 0 .. 3599, -1 for a grey
  std::int32_t s;  // 0 .. 1000
  std::int32_t v;  // 0 .. 255
};

// The maximum is tested in the order R, G, B.
[[gnu::always_inline]] constexpr THsvInt RgbToHsvIntOf(std::uint32_t color) {
  const auto r = static_cast<std::int32_t>((color >> 16) & 0xFFu);
  const auto g = static_cast<std::int32_t>((color >> 8) & 0xFFu);
  const auto b = static_cast<std::int32_t>(color & 0xFFu);
  const std::int32_t max = std::max(r, std::max(g, b));
  const std::int32_t min = std::min(r, std::min(g, b));
  const std::int32_t d = max - min;
  const std::int32_t s = max == 0 ? 0 : DivideByByte(d * 1000, max);
  if (s == 0) return THsvInt{-1, 0, max};
  // Selects rather than branches (and inline in the kernel's loop): which channel is the maximum is a coin toss per pixel.
  const bool redMax = r == max, greenMax = !redMax && g == max;
  const std::int32_t difference = redMax ? g - b : greenMax ? b - r : r - g;
  const std::int32_t base = redMax ? 0 : greenMax ? 200 : 400;
  const std::int32_t h = (DivideByByte(difference * 100, d) + base) * 6;
  return THsvInt{h < 0 ? h + 3600 : h, s, max};
}

// Channels from h, s, v. TInt std::int64_t takes any arguments and keeps the
// channels within 0 .. 255 (nothing overflows); std::uint32_t, the kernel's
// shorter dependency chains, takes only what RgbToHsvIntOf and the filter's
// limits give: h 0 .. 3600 or -1 with s 0, s 0 .. 1000, v 0 .. 255, for
// which the two give the same channels (no term is negative there).
template <class TInt>
[[gnu::always_inline]] constexpr std::uint32_t HsvIntToRgbOf(std::int32_t h, std::int32_t s, std::int32_t v, std::uint32_t pixel) {
  if (s == 0) {
    const std::uint32_t grey = ClampColorByte(v);
    return WithRgb(pixel, grey, grey, grey);
  }
  const TInt hh = static_cast<TInt>(h == 3600 ? 0 : h);
  const TInt ss = static_cast<TInt>(s), vv = static_cast<TInt>(v);
  const TInt i = hh / 600;
  const TInt f = (hh / 6 - i * 100) * 10;  // position in the sector, thousandths in steps of 10
  const TInt p = (1000 - ss) * vv / 1000;
  const TInt q = vv * (1000 - ss * f / 1000) / 1000;
  const TInt t = vv * (1000 - ss * (1000 - f) / 1000) / 1000;
  bool inSectors = i <= 5;
  if constexpr (std::is_signed_v<TInt>) inSectors = inSectors && i >= 0;
  TInt r = 0, g = 0, b = 0;
  HsvSector(inSectors ? static_cast<int>(i) : -1, vv, p, q, t, r, g, b);
  return WithRgb(pixel, ClampColorByte(static_cast<std::int64_t>(r)), ClampColorByte(static_cast<std::int64_t>(g)),
                 ClampColorByte(static_cast<std::int64_t>(b)));
}

}  // namespace tesk::internal
