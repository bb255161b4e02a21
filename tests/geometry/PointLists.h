// Point-list fixtures of the geometry tests, and their comparison with a
// printout of both lists when they differ.
#pragma once

#include "core/CVector2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace tesk::testing_geometry {

using Points = std::vector<CVector2<double>>;

// A square running clockwise on the screen.
inline const Points kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// A triangle whose sides each bend inwards through two extra points: three
// convex corners, six reflex ones, and still a clockwise area.
inline const Points kBentTriangle = {{0, 0},   {35, 8},  {65, 8},  {100, 0}, {76, 30},
                                     {62, 52}, {50, 90}, {38, 52}, {24, 30}};

inline void PrintPoints(::testing::AssertionResult& r, const char* name, const Points& p) {
  r << name << " (" << p.size() << "):";
  for (const auto& q : p) r << " (" << q.x << ", " << q.y << ")";
  r << "\n";
}

// Same length and every coordinate within tol (tol 0: exactly equal).
inline ::testing::AssertionResult SamePoints(const Points& got, const Points& want,
                                             double tol = 1e-9) {
  bool same = got.size() == want.size();
  for (std::size_t i = 0; same && i < got.size(); ++i) {
    same = std::abs(got[i].x - want[i].x) <= tol && std::abs(got[i].y - want[i].y) <= tol;
  }
  if (same) return ::testing::AssertionSuccess();
  auto r = ::testing::AssertionFailure();
  r << "\n";
  PrintPoints(r, "got ", got);
  PrintPoints(r, "want", want);
  return r;
}

}  // namespace tesk::testing_geometry
