// Free-hand point clean-up: the turning angle, smoothing weights, thinning
// that keeps the ends and at least seven points, and polyline thinning.
#include "input/FreehandPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace tesk {
namespace {

// Runs the point functions on small lists with answers worked out by hand, and on one long noisy
// stroke where only general properties can be checked. Smoothing and thinning change the list they
// are given, and ThinStrokePoints also returns how many points it removed, so a test that compares
// with the input keeps a copy first. The turning angle has no sign: 0 is straight on, pi / 2 a
// right angle to either side and pi a full reversal.
TEST(FreehandPoints, TurnAngle) {
  struct TCase {
    CVector2<double> a, b, c;
    double expect;
  };
  const double pi = std::numbers::pi;
  const TCase cases[] = {
      {{0, 0}, {1, 0}, {2, 0}, 0.0},  {{0, 0}, {1, 0}, {1, 1}, pi / 2}, {{0, 0}, {1, 0}, {0, 0}, pi},
      {{0, 0}, {1, 0}, {1, -1}, pi / 2}, {{2, 2}, {1, 1}, {0, 0}, 0.0},
      {{0, 0}, {0, 0}, {3, 0}, pi},  // a leg of length 0 has direction 0: a repeated point reads as a turn
  };
  for (const TCase& c : cases) EXPECT_NEAR(TurnAngle(c.a, c.b, c.c), c.expect, 1e-12);
}

TEST(FreehandPoints, SmoothingWeights) {
  std::vector<CStrokePoint> three = {{0, 0, 0}, {10, 10, 1}, {20, 0, 0}};
  SmoothStrokePoints(three, 1);
  EXPECT_EQ(three[1].y, 10.0) << "three points stay";

  std::vector<CStrokePoint> four = {{0, 0, 0}, {10, 10, 0}, {20, 0, 0}, {30, 0, 0}};
  SmoothStrokePoints(four, 0);
  // The results fit weights of 0.15, 0.7 and 0.15: point 1 gets 0.7 * 10 = 7 and point 2 gets 0.15
  // * 10 = 1.5. Smoothing over already smoothed values would give 0.15 * 7 = 1.05 instead. The end
  // points stay.
  const double expect[4][2] = {{0, 0}, {10, 7}, {20, 1.5}, {30, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(four[static_cast<std::size_t>(i)].x, expect[i][0]) << i;
    EXPECT_DOUBLE_EQ(four[static_cast<std::size_t>(i)].y, expect[i][1]) << i;
  }
  // Each result comes from the input neighbours, widths too.
  std::vector<CStrokePoint> wide = {{0, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}};
  SmoothStrokePoints(wide, 2);
  // Strength 2 fits weights of 0.3, 0.4 and 0.3: 0.4 + 0.3 = 0.7 at points 1 and 2, and 0.3 at
  // point 3.
  EXPECT_DOUBLE_EQ(wide[1].pressure, 0.7);
  EXPECT_DOUBLE_EQ(wide[2].pressure, 0.7);
  EXPECT_DOUBLE_EQ(wide[3].pressure, 0.3);
}

TEST(FreehandPoints, ThinningAStraightRunKeepsSevenPoints) {
  std::vector<CStrokePoint> line;
  for (int i = 0; i < 20; ++i) line.push_back({i * 3.0, 5.0, 0.5});
  EXPECT_EQ(ThinStrokePoints(line, 1.0), 13);
  ASSERT_EQ(line.size(), 7u);
  EXPECT_EQ(line[0].x, 0.0);
  // Points 1 to 13 are dropped from the front until seven are left, so the first point is followed
  // by inputs 14 to 19, at x = 42 to 57.
  for (int k = 1; k < 7; ++k) EXPECT_EQ(line[static_cast<std::size_t>(k)].x, (13 + k) * 3.0) << "input index 14 on";

  // Already at the minimum, so nothing may go, though all the points coincide.
  std::vector<CStrokePoint> seven(7, CStrokePoint{1, 1, 1});
  EXPECT_EQ(ThinStrokePoints(seven, 1.0), 0);
  EXPECT_EQ(seven.size(), 7u);
}

TEST(FreehandPoints, ThinningAJitteryStrokeKeepsItsEndsAndItsPoints) {
  // The seed is fixed, but the standard leaves the algorithm of normal_distribution to the
  // library, so the exact count of removed points is not checked.
  std::mt19937 rng(4242);
  std::normal_distribution<double> jitter(0.0, 0.4);
  std::vector<CStrokePoint> stroke;
  for (int i = 0; i < 10000; ++i) {
    stroke.push_back({i * 0.7 + jitter(rng), 100 + 30 * std::sin(i * 0.003) + jitter(rng), 0.5});
  }
  const std::vector<CStrokePoint> input = stroke;
  int removed = 0;
  // Each pass works on what the one before left, so the returned counts add up.
  for (const double threshold : {1.0, 2.5, 4.0}) removed += ThinStrokePoints(stroke, threshold);
  EXPECT_GT(removed, 0);
  EXPECT_EQ(static_cast<std::size_t>(removed) + stroke.size(), input.size());
  ASSERT_GE(stroke.size(), 7u);
  EXPECT_EQ(stroke.front().x, input.front().x);
  EXPECT_EQ(stroke.back().x, input.back().x);
  EXPECT_EQ(stroke.back().y, input.back().y);
  // Every kept point is an input point, unmoved and in order.
  std::size_t j = 0;
  for (const CStrokePoint& p : stroke) {
    while (j < input.size() && !(input[j].x == p.x && input[j].y == p.y)) ++j;
    ASSERT_LT(j, input.size()) << "a kept point moved or came out of order";
    // Stepping past the match keeps one input point from vouching for two kept ones.
    ++j;
  }
}

TEST(FreehandPoints, PolylineThinningKeepsCorners) {
  std::vector<CVector2<double>> square;
  const CVector2<double> corners[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
  for (int side = 0; side < 4; ++side) {
    // Each side leaves out its end, which is the next side's start, so no corner appears twice.
    // The last corner is added after the loop.
    for (int k = 0; k < 20; ++k) {  // 5-pixel steps: 81 points with the closing one
      const double t = k / 20.0;
      const CVector2<double>& a = corners[side];
      const CVector2<double>& b = corners[side + 1];
      square.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
  }
  square.push_back({0, 0});
  ASSERT_EQ(square.size(), 81u);
  ThinPolyline(square, 15.0);
  ThinPolyline(square, 5.0);
  const std::vector<CVector2<double>> expect = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
  // Compared exactly, since corners are kept rather than recomputed. The first and last points
  // coincide, yet both stay.
  EXPECT_EQ(square, expect);

  std::vector<CVector2<double>> two = {{0, 0}, {5, 5}};
  ThinPolyline(two, 5.0);
  EXPECT_EQ(two.size(), 2u);
}

}  // namespace
}  // namespace tesk
