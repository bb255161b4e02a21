// The system's 2D point and vector: x then y. Only what the line records
// need so far; geometry grows it.
#pragma once

#include <cmath>

namespace tesk {

template <typename T>
class CVector2 {
public:
  T x{};
  T y{};

  constexpr CVector2() = default;
  constexpr CVector2(T x_, T y_) : x(x_), y(y_) {}

  // Scales to the given length; length 0 gives (0, 0), a zero vector stays
  // as it is. Length 1 divides by the norm, so unit vectors come out exact.
  void SetLength(T length) {
    if (length == 0) {
      x = T{};
      y = T{};
      return;
    }
    const T squared = x * x + y * y;
    if (squared == 0) return;
    if (length == 1) {
      const T norm = std::sqrt(squared);
      x /= norm;
      y /= norm;
      return;
    }
    const T factor = std::sqrt(length * length / squared);
    x *= factor;
    y *= factor;
  }

  // The same, as callers that hold the vector elsewhere write it.
  static void SetLength(CVector2& v, T length) { v.SetLength(length); }

  constexpr bool operator==(const CVector2&) const = default;
  constexpr CVector2 operator-(const CVector2& o) const { return {x - o.x, y - o.y}; }
  constexpr T Dot(const CVector2& o) const { return x * o.x + y * o.y; }
};

}  // namespace tesk
