// Rounding, unit conversion, the shared random source and DRECT.
#include "core/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tesk {
namespace {

constexpr double kInt32Min = -2147483648.0;
constexpr double kInt32Max = 2147483647.0;

// Program-wide; written only by the functions below, on the UI thread.
std::uint32_t g_randomState = 1;

}  // namespace

std::int32_t TruncateToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v <= kInt32Min) return std::numeric_limits<std::int32_t>::min();
  if (v >= kInt32Max) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

double RoundHalfAway(const double& v) {
  if (std::isnan(v)) return 0.0;
  // Clamped first so that t fits; inside the range this is the plain
  // truncate-and-compare rule, and t +- 1 is done in 64 bits.
  const double c = std::clamp(v, kInt32Min, kInt32Max);
  const auto t = static_cast<std::int64_t>(c);
  std::int64_t r = t;
  if (c >= 0.0) {
    if (c - static_cast<double>(t) >= 0.5) r = t + 1;
  } else {
    if (static_cast<double>(t) - c >= 0.5) r = t - 1;
  }
  r = std::clamp<std::int64_t>(r, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max());
  return static_cast<double>(r);
}

// std::trunc equals the 32-bit truncation inside that range and stays exact
// beyond it.
double FractionalPart(const double& x) { return x - std::trunc(x); }

double InchToPixel(double inches, int dpi) { return dpi * inches; }
double CmToPixel(double centimetres, int dpi) { return dpi * centimetres * kInchPerCm; }

double PixelToInch(double pixels, int dpi) { return dpi == 0 ? 0.0 : pixels / dpi; }
double PixelToCm(double pixels, int dpi) { return dpi == 0 ? 0.0 : pixels * kCmPerInch / dpi; }

int PpmToDpi(int pixelsPerMetre) {
  return TruncateToInt32(RoundHalfAway(pixelsPerMetre * kCmPerInch * 0.01));
}

int DpiToPpm(int dpi) { return TruncateToInt32(RoundHalfAway(dpi * 100.0 * kInchPerCm)); }

void GetDibRowBytes(int bits, int& rowBytes, int& padBits) {
  if (bits < 0) {
    rowBytes = 0;
    padBits = 0;
    return;
  }
  padBits = bits % 32 == 0 ? 0 : 32 - bits % 32;
  // In 64 bits: rounding a count near 2^31 up must not wrap.
  std::int64_t b = bits;
  if (b % 8 != 0) b += 8 - b % 8;
  std::int64_t bytes = b / 8;
  if (bytes % 4 != 0) bytes += 4 - bytes % 4;
  rowBytes = static_cast<int>(bytes);
}

int PositiveModulo(int a, std::uint32_t b) {
  if (b == 0) return 0;
  if (a >= 0) return static_cast<int>(static_cast<std::uint32_t>(a) % b);
  const std::uint32_t magnitude = 0u - static_cast<std::uint32_t>(a);  // |a|, also for INT_MIN
  const std::uint32_t r = b - magnitude % b;
  return r == b ? 0 : static_cast<int>(r);
}

bool IsPowerOfTwo(int v) {
  int count = 0;
  for (int bit = 0; bit <= 30; ++bit) {
    if ((static_cast<std::uint32_t>(v) >> bit) & 1u) {
      if (++count == 2) return false;
    }
  }
  return true;
}

void SetRandomState(std::uint32_t state) { g_randomState = state; }
std::uint32_t GetRandomState() { return g_randomState; }

int NextRandom() {
  g_randomState = NextRandomState(g_randomState);
  return RandomValue(g_randomState);
}

std::uint32_t RandomStateAfter(std::uint32_t state, std::uint64_t draws) {
  // x -> m x + c composed with itself by squaring: (m, c) twice is (m^2, (m + 1) c).
  std::uint32_t m = 22695477u, c = 1u, totalM = 1u, totalC = 0u;
  for (; draws != 0; draws >>= 1) {
    if (draws & 1u) {
      totalM *= m;
      totalC = totalC * m + c;
    }
    c *= m + 1u;
    m *= m;
  }
  return totalM * state + totalC;
}

void SeedRandom(std::uint32_t seed) {
  g_randomState = seed;
  NextRandom();
}

double Random01() { return NextRandom() * kRandomScale; }

double GaussianRandom(double mean, double sigma) {
  double s = 0.0;
  for (int i = 0; i < 48; ++i) s = NextRandom() * kRandomScale + s - 0.5;
  return sigma * s * 0.5 + mean;
}

double SafeAtan2(double y, double x) {
  if (y == 0.0 && x == 0.0) return 0.0;
  if (x == 0.0) {
    if (y > 0.0) return kHalfPi;
    if (y < 0.0) return -kHalfPi;
  }
  return std::atan2(y, x);
}

double SafeSqrt(double v) { return v > 0.0 ? std::sqrt(v) : 0.0; }
double Hypot(double dx, double dy) { return SafeSqrt(dx * dx + dy * dy); }

double DegToRad(double degrees) { return degrees * kInv360 * 2.0 * kPi; }
double RadToDeg(double radians) { return radians * kInv2Pi * 360.0; }

void DRECT::Clear() {
  x = 0.0;
  y = 0.0;
  width = -1.0;
  height = -1.0;
}

void DRECT::AddPoint(double px, double py) {
  if (IsEmpty()) {
    x = px;
    y = py;
    width = 0.0;
    height = 0.0;
    return;
  }
  if (px < x) {
    width = width + (x - px);
    x = px;
  }
  if (py < y) {
    height = height + (y - py);
    y = py;
  }
  if (x + width < px) width = px - x;
  if (y + height < py) height = py - y;
}

}  // namespace tesk
