// Fixtures of the Bezier path tests: a segment's coefficients as one value,
// the numbers that must be refused, a straight path, and a table row of one
// path operation.
#pragma once

#include "geometry/CBezierPath.h"

#include <array>
#include <functional>
#include <limits>

namespace tesk::testing_geometry {

using Coeffs = std::array<double, 4>;

inline Coeffs CoeffsOf(const CBezier& b) { return {b.c0, b.c1, b.c2, b.c3}; }

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

// A path (or CBezierBrush) whose only segment is the line from (0, 0) to
// (length, 0), stored as LineTo stores it.
template <typename Path = CBezierPath>
Path LineFromOrigin(double length) {
  Path path;
  path.LineTo(length, 0);
  return path;
}

// One operation on a path and the fault its row catches.
struct TPathOpRow {
  const char* fault;
  std::function<bool(CBezierPath&)> op;
};

}  // namespace tesk::testing_geometry
