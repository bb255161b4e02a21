// HSV and HSL conversions in doubles and in integers.
#include "image/ColorModel.h"

#include "core/MathUtil.h"
#include "image/internal/HsvInt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tesk {

namespace {

// Converts packed RGB words to hue, saturation and value or lightness, and back. The double
// versions scale the bytes to 0 .. 1, share one hue calculation, and truncate back to bytes on
// return; the integer versions hand the work to the shared integer formulas. A grey has no hue,
// which is marked by hue -1 with saturation 0, and the double inverses accept zero saturation only
// with that mark.
constexpr double kInv255 = 1.0 / 255.0;

struct TRgb {
  double r, g, b;
};

TRgb Channels(std::uint32_t color) {
  return {((color >> 16) & 0xFFu) * kInv255, ((color >> 8) & 0xFFu) * kInv255, (color & 0xFFu) * kInv255};
}

// trunc(c x 255) as a byte.
std::uint32_t ByteOf(double c) { return internal::ClampColorByte(TruncateToInt32(c * 255.0)); }

void StoreRgb(std::uint32_t& pixel, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  pixel = internal::WithRgb(pixel, r, g, b);
}

// The hue in degrees of RgbToHsv and RgbToHsl; d = max - min is not 0. The
// maximum is tested in the order R, G, B.
double Hue(const TRgb& c, double max, double d) {
  double h = 0.0;
  // Exact comparison works because max is a copy of one of the three channels.
  if (c.r == max) {
    h = (c.g - c.b) / d;
  } else if (c.g == max) {
    h = 2.0 + (c.b - c.r) / d;
  } else {
    h = 4.0 + (c.r - c.g) / d;
  }
  h *= 60.0;
  // With red highest and blue above green the angle is negative: bytes (255, 0, 51) give -12,
  // returned as 348.
  return h < 0.0 ? h + 360.0 : h;
}

}  // namespace

bool RgbToHsv(std::uint32_t color, double& h, double& s, double& v) {
  const TRgb c = Channels(color);
  const double max = std::max({c.r, c.g, c.b});
  const double min = std::min({c.r, c.g, c.b});
  const double d = max - min;
  v = max;
  s = max == 0.0 ? 0.0 : d / max;
  // Black and greys both end with s at 0 here, so Hue never divides by a zero d.
  h = s == 0.0 ? -1.0 : Hue(c, max, d);
  return true;
}

bool HsvToRgb(double h, double s, double v, std::uint32_t& pixel) {
  if (s == 0.0) {
    // A grey with any other hue is refused, and pixel stays as it was.
    if (h != -1.0) return false;
    const std::uint32_t grey = ByteOf(v);
    StoreRgb(pixel, grey, grey, grey);
    return true;
  }
  // 360 would otherwise fall in sector 6, outside 0 .. 5.
  if (h == 360.0) h = 0.0;
  const double hh = h * (1.0 / 60.0);
  const double fi = std::floor(hh);
  // The range test comes before the cast, since converting a NaN or a huge double to int is
  // undefined.
  const int i = fi >= 0.0 && fi <= 5.0 ? static_cast<int>(fi) : -1;
  const double f = hh - fi;
  const double p = v * (1.0 - s);
  const double q = v * (1.0 - s * f);
  const double t = v * (1.0 - s * (1.0 - f));
  double r = 0.0, g = 0.0, b = 0.0;
  internal::HsvSector(i, v, p, q, t, r, g, b);
  StoreRgb(pixel, ByteOf(r), ByteOf(g), ByteOf(b));
  return true;
}

bool RgbToHsvInt(std::uint32_t color, std::int32_t& h, std::int32_t& s, std::int32_t& v) {
  const internal::THsvInt hsv = internal::RgbToHsvIntOf(color);
  h = hsv.h;
  s = hsv.s;
  v = hsv.v;
  return true;
}

bool HsvToRgbInt(std::int32_t h, std::int32_t s, std::int32_t v, std::uint32_t& pixel) {
  pixel = internal::HsvIntToRgbOf<std::int64_t>(h, s, v, pixel);
  return true;
}

bool RgbToHsl(std::uint32_t color, double& h, double& l, double& s) {
  const TRgb c = Channels(color);
  const double max = std::max({c.r, c.g, c.b});
  const double min = std::min({c.r, c.g, c.b});
  const double d = max - min;
  l = (max + min) * 0.5;
  if (max == min) {
    s = 0.0;
    h = -1.0;
    return true;
  }
  // Neither divisor can be 0, because max and min differ and lie within 0 .. 1.
  s = l <= 0.5 ? d / (max + min) : d / (2.0 - max - min);
  h = Hue(c, max, d);
  return true;
}

double HslHueValue(double m1, double m2, double hue) {
  // One turn is enough for the hues HslToRgb passes, -120 .. 480 when h is 0 .. 360.
  if (hue >= 360.0) hue -= 360.0;
  if (hue < 0.0) hue += 360.0;
  if (hue < 60.0) return m1 + (m2 - m1) * hue / 60.0;
  if (hue < 180.0) return m2;
  if (hue < 240.0) return m1 + (m2 - m1) * (240.0 - hue) / 60.0;
  return m1;
}

bool HslToRgb(double h, double l, double s, std::uint32_t& pixel) {
  // m2 and m1 are the highest and lowest channel: l 0.75 with s 1 gives 1 and 0.5.
  const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
  const double m1 = 2.0 * l - m2;
  if (s == 0.0) {
    if (h != -1.0) return false;
    const std::uint32_t grey = ByteOf(l);
    StoreRgb(pixel, grey, grey, grey);
    return true;
  }
  StoreRgb(pixel, ByteOf(HslHueValue(m1, m2, h + 120.0)), ByteOf(HslHueValue(m1, m2, h)),
           ByteOf(HslHueValue(m1, m2, h - 120.0)));
  return true;
}

}  // namespace tesk
