// CMatrix4: the 4 x 4 transform of the scene engine. Row-major, element
// (row r, column c) at m[4r + c]; points are row vectors multiplied on the
// left, so in A x B applied to a point A acts first. The fourth column is
// carried but never divided by.
#pragma once

#include "scene3d/CVector3.h"

#include <array>
#include <cmath>

namespace tesk {

template <typename T>
class CMatrix4 {
public:
  std::array<T, 16> m{};

  static CMatrix4 Identity() {
    CMatrix4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
    return r;
  }
  static CMatrix4 Translation(T tx, T ty, T tz) {
    CMatrix4 r = Identity();
    r.m[12] = tx;
    r.m[13] = ty;
    r.m[14] = tz;
    return r;
  }
  static CMatrix4 Scaling(T sx, T sy, T sz) {
    CMatrix4 r = Identity();
    r.m[0] = sx;
    r.m[5] = sy;
    r.m[10] = sz;
    return r;
  }
  static CMatrix4 RotationX(T a) {
    CMatrix4 r = Identity();
    const T c = std::cos(a);
    const T s = std::sin(a);
    r.m[5] = c;
    r.m[6] = -s;
    r.m[9] = s;
    r.m[10] = c;
    return r;
  }
  static CMatrix4 RotationY(T a) {
    CMatrix4 r = Identity();
    const T c = std::cos(a);
    const T s = std::sin(a);
    r.m[0] = c;
    r.m[2] = s;
    r.m[8] = -s;
    r.m[10] = c;
    return r;
  }
  // About the unit axis (ux, uy, uz).
  static CMatrix4 RotationAxis(T ux, T uy, T uz, T a) {
    const T c = std::cos(a);
    const T s = std::sin(a);
    const T t = 1 - c;
    CMatrix4 r;
    r.m[0] = t * ux * ux + c;
    r.m[1] = t * ux * uy - uz * s;
    r.m[2] = t * ux * uz + uy * s;
    r.m[4] = t * ux * uy + uz * s;
    r.m[5] = t * uy * uy + c;
    r.m[6] = t * uy * uz - ux * s;
    r.m[8] = t * ux * uz - uy * s;
    r.m[9] = t * uy * uz + ux * s;
    r.m[10] = t * uz * uz + c;
    r.m[15] = 1;
    return r;
  }
  // Every point straight down onto y = 0: the cast shadows.
  static CMatrix4 GroundProjection() {
    CMatrix4 r = Identity();
    r.m[5] = 0;
    return r;
  }

  static CMatrix4 Multiply(const CMatrix4& a, const CMatrix4& b) {
    CMatrix4 r;
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 4; ++col) {
        T sum{};
        for (int k = 0; k < 4; ++k) sum += a.m[4 * row + k] * b.m[4 * k + col];
        r.m[4 * row + col] = sum;
      }
    }
    return r;
  }
  CMatrix4 operator*(const CMatrix4& b) const { return Multiply(*this, b); }

  static CVector3<T> TransformPoint(const CMatrix4& a, const CVector3<T>& p) {
    const auto& m = a.m;
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
  }
  static CVector3<T> TransformVector(const CMatrix4& a, const CVector3<T>& v) {
    const auto& m = a.m;
    return {v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
            v.x * m[2] + v.y * m[6] + v.z * m[10]};
  }
};

}  // namespace tesk
