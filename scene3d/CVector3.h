// CVector3: the 3D point and direction of the scene engine: x, y, z.
#pragma once

#include <cmath>

namespace tesk {

template <typename T>
class CVector3 {
public:
  T x{};
  T y{};
  T z{};

  constexpr CVector3() = default;
  constexpr CVector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

  constexpr void Set(T x_, T y_, T z_) {
    x = x_;
    y = y_;
    z = z_;
  }
  constexpr bool operator==(const CVector3&) const = default;
  constexpr CVector3& operator+=(const CVector3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr CVector3& operator-=(const CVector3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr CVector3& operator*=(T s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr CVector3 operator+(const CVector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr CVector3 operator-(const CVector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr CVector3 operator*(T s) const { return {x * s, y * s, z * s}; }

  static constexpr CVector3 Cross(const CVector3& a, const CVector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }

  // Scales to the given length; a zero vector stays as it is.
  void Normalize(T length) {
    const T n = std::sqrt(x * x + y * y + z * z);
    if (n == 0) return;
    *this *= (1 / n) * length;
  }

  T Length() const {
    const T s = x * x + y * y + z * z;
    return s == 0 ? T{} : std::sqrt(s);
  }

  // The turns of CMatrix4::RotationX and RotationY (their upper 3 x 3 part),
  // applied to this vector as a row vector.
  void RotateX(T angle) {
    const T c = std::cos(angle);
    const T s = std::sin(angle);
    const T ny = y * c + z * s;
    const T nz = -y * s + z * c;
    y = ny;
    z = nz;
  }
  void RotateY(T angle) {
    const T c = std::cos(angle);
    const T s = std::sin(angle);
    const T nx = x * c - z * s;
    const T nz = x * s + z * c;
    x = nx;
    z = nz;
  }
};

// The normal of the triangle a, b, c in winding order, not normalised.
template <typename T>
constexpr CVector3<T> TriangleNormal(const CVector3<T>& a, const CVector3<T>& b, const CVector3<T>& c) {
  return CVector3<T>::Cross(b - a, c - b);
}

}  // namespace tesk
