// HSV and HSL conversions in doubles and in integers.
#include "image/ColorModel.h"

#include "core/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tesk {

namespace {

constexpr double kInv255 = 1.0 / 255.0;

struct TRgb {
  double r, g, b;
};

TRgb Channels(std::uint32_t color) {
  return {((color >> 16) & 0xFFu) * kInv255, ((color >> 8) & 0xFFu) * kInv255, (color & 0xFFu) * kInv255};
}

// A byte from an integer channel; arguments outside the model stay in range.
std::uint32_t ClampByte(std::int64_t c) { return static_cast<std::uint32_t>(std::clamp<std::int64_t>(c, 0, 255)); }
// trunc(c x 255) as a byte.
std::uint32_t ByteOf(double c) { return ClampByte(TruncateToInt32(c * 255.0)); }

void StoreRgb(std::uint32_t& pixel, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  pixel = (pixel & 0xFF000000u) | r << 16 | g << 8 | b;
}

// The hue in degrees of RgbToHsv and RgbToHsl; d = max - min is not 0. The
// maximum is tested in the order R, G, B.
double Hue(const TRgb& c, double max, double d) {
  double h = 0.0;
  if (c.r == max) {
    h = (c.g - c.b) / d;
  } else if (c.g == max) {
    h = 2.0 + (c.b - c.r) / d;
  } else {
    h = 4.0 + (c.r - c.g) / d;
  }
  h *= 60.0;
  return h < 0.0 ? h + 360.0 : h;
}

// (R, G, B) of sector i from v, p, q, t; any other sector gives black.
template <class T>
void Sector(int i, T v, T p, T q, T t, T& r, T& g, T& b) {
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

}  // namespace

bool RgbToHsv(std::uint32_t color, double& h, double& s, double& v) {
  const TRgb c = Channels(color);
  const double max = std::max({c.r, c.g, c.b});
  const double min = std::min({c.r, c.g, c.b});
  const double d = max - min;
  v = max;
  s = max == 0.0 ? 0.0 : d / max;
  h = s == 0.0 ? -1.0 : Hue(c, max, d);
  return true;
}

bool HsvToRgb(double h, double s, double v, std::uint32_t& pixel) {
  if (s == 0.0) {
    if (h != -1.0) return false;
    const std::uint32_t grey = ByteOf(v);
    StoreRgb(pixel, grey, grey, grey);
    return true;
  }
  if (h == 360.0) h = 0.0;
  const double hh = h * (1.0 / 60.0);
  const double fi = std::floor(hh);
  const int i = fi >= 0.0 && fi <= 5.0 ? static_cast<int>(fi) : -1;
  const double f = hh - fi;
  const double p = v * (1.0 - s);
  const double q = v * (1.0 - s * f);
  const double t = v * (1.0 - s * (1.0 - f));
  double r = 0.0, g = 0.0, b = 0.0;
  Sector(i, v, p, q, t, r, g, b);
  StoreRgb(pixel, ByteOf(r), ByteOf(g), ByteOf(b));
  return true;
}

bool RgbToHsvInt(std::uint32_t color, std::int32_t& h, std::int32_t& s, std::int32_t& v) {
  const std::int32_t r = static_cast<std::int32_t>((color >> 16) & 0xFFu);
  const std::int32_t g = static_cast<std::int32_t>((color >> 8) & 0xFFu);
  const std::int32_t b = static_cast<std::int32_t>(color & 0xFFu);
  const std::int32_t max = std::max({r, g, b});
  const std::int32_t min = std::min({r, g, b});
  const std::int32_t d = max - min;
  v = max;
  s = max == 0 ? 0 : d * 1000 / max;
  if (s == 0) {
    h = -1;
    return true;
  }
  if (r == max) {
    h = (g - b) * 100 / d;
  } else if (g == max) {
    h = (b - r) * 100 / d + 200;
  } else {
    h = (r - g) * 100 / d + 400;
  }
  h *= 6;
  if (h < 0) h += 3600;
  return true;
}

bool HsvToRgbInt(std::int32_t h, std::int32_t s, std::int32_t v, std::uint32_t& pixel) {
  if (s == 0) {
    const std::uint32_t grey = ClampByte(v);
    StoreRgb(pixel, grey, grey, grey);
    return true;
  }
  // 64-bit: arguments outside the model must not overflow.
  std::int64_t hh = h == 3600 ? 0 : h;
  const std::int64_t ss = s, vv = v;
  const std::int64_t i = hh / 600;
  const std::int64_t f = (hh / 6 - i * 100) * 10;  // position in the sector, thousandths in steps of 10
  const std::int64_t p = (1000 - ss) * vv / 1000;
  const std::int64_t q = vv * (1000 - ss * f / 1000) / 1000;
  const std::int64_t t = vv * (1000 - ss * (1000 - f) / 1000) / 1000;
  std::int64_t r = 0, g = 0, b = 0;
  Sector(i >= 0 && i <= 5 ? static_cast<int>(i) : -1, vv, p, q, t, r, g, b);
  StoreRgb(pixel, ClampByte(r), ClampByte(g), ClampByte(b));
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
  s = l <= 0.5 ? d / (max + min) : d / (2.0 - max - min);
  h = Hue(c, max, d);
  return true;
}

double HslHueValue(double m1, double m2, double hue) {
  if (hue >= 360.0) hue -= 360.0;
  if (hue < 0.0) hue += 360.0;
  if (hue < 60.0) return m1 + (m2 - m1) * hue / 60.0;
  if (hue < 180.0) return m2;
  if (hue < 240.0) return m1 + (m2 - m1) * (240.0 - hue) / 60.0;
  return m1;
}

bool HslToRgb(double h, double l, double s, std::uint32_t& pixel) {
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
