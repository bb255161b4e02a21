// Conversions of the fill set-up and evaluation that must stay defined for
// any double (a point read from a file may be huge or not a number).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tesk::internal {

// 2^62: far beyond any length or distance on an image, and the square of
// a 2^31 offset, so saturated values still compare as "beyond".
inline constexpr double kFillerLimit = 4611686018427387904.0;

// Truncation toward zero, saturating at +-limit; not-a-number gives 0.
inline std::int64_t TruncClamped(double v, double limit = kFillerLimit) {
  if (std::isnan(v)) return 0;
  return static_cast<std::int64_t>(std::clamp(v, -limit, limit));
}

// a mod size in 0 .. size - 1, also for negative a; size at least 1.
inline std::int64_t WrapIndex(std::int64_t a, std::int64_t size) {
  const std::int64_t r = a % size;
  return r < 0 ? r + size : r;
}

// A finite coordinate kept within +-2^62; not-a-number and infinities give 0.
inline double FiniteOrZero(double v) {
  return std::isfinite(v) ? std::clamp(v, -kFillerLimit, kFillerLimit) : 0.0;
}

}  // namespace tesk::internal
