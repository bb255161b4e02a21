// The outline passes: their worked examples, the restart rule against a
// literal restart-from-the-start scan on seeded lists, the steepness test's
// wrap and the smoothing's corners and direction independence.
#include "fill/OutlineSimplify.h"

#include "core/MathUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace tesk {
namespace outlinesimplify_test {

using TPoints = std::vector<CVector2<double>>;

std::string Text(const TPoints& points) {
  std::string s;
  for (const CVector2<double>& p : points) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g,%g)", p.x, p.y);
    s += buf;
  }
  return s;
}

// The passes as first defined: after every change the scan starts again at
// the first point.
const CVector2<double>& At(const TPoints& p, int i) {
  const int n = static_cast<int>(p.size());
  return p[static_cast<std::size_t>(((i % n) + n) % n)];
}

int LiteralRemove(TPoints& p) {
  if (p.size() < 4) return 0;
  int count = 0;
  for (bool again = true; again;) {
    again = false;
    for (int i = 0; i < static_cast<int>(p.size()); ++i) {
      const CVector2<double>& a = At(p, i - 1);
      const CVector2<double>& c = p[static_cast<std::size_t>(i)];
      const CVector2<double>& b = At(p, i + 1);
      if ((a.x == c.x && c.x == b.x) || (a.y == c.y && c.y == b.y) ||
          (c.x == (a.x + b.x) * 0.5 && c.y == (a.y + b.y) * 0.5)) {
        p.erase(p.begin() + i);
        ++count;
        again = true;
        break;
      }
    }
  }
  return count;
}

int LiteralCollapse(TPoints& p) {
  if (p.size() < 4) return 0;
  int count = 0;
  for (bool again = true; again;) {
    again = false;
    for (int i = 0; i < static_cast<int>(p.size()); ++i) {
      const int j = i + 1 == static_cast<int>(p.size()) ? 0 : i + 1;
      CVector2<double>& a = p[static_cast<std::size_t>(i)];
      const CVector2<double>& b = p[static_cast<std::size_t>(j)];
      if (FractionalPart(a.x) != 0 || FractionalPart(b.x) != 0 || FractionalPart(a.y) != 0 || FractionalPart(b.y) != 0) {
        continue;
      }
      const int s = OutlineSpanIsSteep(p, i);
      if (s == -1 || std::fabs(a.x - b.x) + std::fabs(a.y - b.y) != 1.0) continue;
      if (s == 1) a.x = (a.x + b.x) * 0.5;
      else a.y = (a.y + b.y) * 0.5;
      p.erase(p.begin() + j);
      ++count;
      again = true;
      break;
    }
  }
  return count;
}

// The boundary loop of the pixels y >= x in a 10 x 10 square as a walk from
// the vertex (0, 10) leaves it (that vertex not in the list): up the left
// side, down the staircase, back along the bottom.
TPoints TriangleWalk() {
  TPoints p;
  for (int y = 9; y >= 0; --y) p.emplace_back(0, y);
  for (int k = 1; k <= 10; ++k) {
    p.emplace_back(k, k - 1);
    p.emplace_back(k, k);
  }
  for (int x = 9; x >= 1; --x) p.emplace_back(x, 10);
  return p;
}

TEST(OutlineSimplifyTest, WorkedExamples) {
  {
    SCOPED_TRACE("three points pass all four passes unchanged");
    TPoints p{{0, 0}, {1, 0}, {1, 1}};
    EXPECT_EQ(RemoveRedundantOutlinePoints(p), 0);
    EXPECT_EQ(CollapseOutlineSteps(p), 0);
    EXPECT_EQ(RemoveRedundantOutlinePoints(p), 0);
    SmoothOutline(p, 30.0);
    EXPECT_EQ(Text(p), "(0,0)(1,0)(1,1)");
  }
  {
    SCOPED_TRACE("a rectangle's walk keeps its corners");
    TPoints p;
    for (int x = 2; x <= 5; ++x) p.emplace_back(x, 0);
    for (int y = 1; y <= 3; ++y) p.emplace_back(5, y);
    for (int x = 4; x >= 0; --x) p.emplace_back(x, 3);
    for (int y = 2; y >= 0; --y) p.emplace_back(0, y);
    p.emplace_back(1, 0);
    EXPECT_EQ(RemoveRedundantOutlinePoints(p), 12);
    EXPECT_EQ(Text(p), "(5,0)(5,3)(0,3)(0,0)");
  }
  {
    SCOPED_TRACE("the triangle's staircase becomes a straight line");
    TPoints p = TriangleWalk();
    RemoveRedundantOutlinePoints(p);
    CollapseOutlineSteps(p);
    RemoveRedundantOutlinePoints(p);
    EXPECT_EQ(Text(p), "(0,9)(0.5,0)(8.5,8)(9.5,9)(10,10)(1,10)");
  }
}

// Staircase-like closed lists with whole and half coordinates, long and
// short: the resumed scans find what the literal ones find.
TEST(OutlineSimplifyTest, ResumedScansEqualTheLiteralScans) {
  std::mt19937 rng(10112);
  int lists = 0;
  for (int round = 0; round < 400; ++round) {
    TPoints p;
    double x = 0, y = 0;
    const int n = 1 + static_cast<int>(rng() % 60);
    for (int i = 0; i < n; ++i) {
      p.emplace_back(x, y);
      switch (rng() % 6) {
        case 0: x += 1; break;
        case 1: y += 1; break;
        case 2: x -= 1; break;
        case 3: y -= 1; break;
        case 4: x += 0.5; break;
        default: y += static_cast<double>(rng() % 3); break;
      }
    }
    SCOPED_TRACE(Text(p));
    TPoints a = p, b = p;
    EXPECT_EQ(RemoveRedundantOutlinePoints(a), LiteralRemove(b));
    ASSERT_EQ(Text(a), Text(b));
    EXPECT_EQ(CollapseOutlineSteps(a), LiteralCollapse(b));
    ASSERT_EQ(Text(a), Text(b));
    ++lists;
  }
  EXPECT_EQ(lists, 400);
}

TEST(OutlineSimplifyTest, SteepnessLooksTwoPlacesAwayAcrossTheWrap) {
  const TPoints p{{0, 0}, {5, 0}, {6, 1}, {6, 5}, {1, 4}};
  EXPECT_EQ(OutlineSpanIsSteep(TPoints(p.begin(), p.begin() + 3), 0), -1);
  EXPECT_EQ(OutlineSpanIsSteep(p, 0), 1) << "points 3 (6,5) and 2 (6,1)";
  EXPECT_EQ(OutlineSpanIsSteep(p, 1), 0) << "points 4 (1,4) and 3 (6,5)";
  EXPECT_EQ(OutlineSpanIsSteep(p, 4), 1) << "points 2 (6,1) and 1 (5,0)... |1| <= |1|";
}

TEST(OutlineSimplifyTest, SmoothingKeepsCornersAndIgnoresDirection) {
  {
    SCOPED_TRACE("right angles stay");
    TPoints p{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    SmoothOutline(p, 30.0);
    EXPECT_EQ(Text(p), "(0,0)(4,0)(4,4)(0,4)");
  }
  {
    SCOPED_TRACE("a 45-degree turn is smoothed only under the wide limit");
    // At (10,0): the turn is 45 degrees; the wide turn, to (0,0) and (20,1), about 5.7.
    const TPoints p{{0, 0}, {8, 0}, {10, 0}, {11, 1}, {20, 1}, {20, 20}, {0, 20}};
    TPoints wide = p, narrow = p;
    SmoothOutline(wide, 30.0);
    SmoothOutline(narrow, 5.0);
    EXPECT_NE(wide[2].y, 0.0);
    EXPECT_EQ(narrow[2].y, 0.0);
    EXPECT_EQ(narrow[2].x, 10.0);
  }
  {
    SCOPED_TRACE("the same bump run forwards and backwards smooths the same");
    // Along a stretch run in +x the backward direction is near 180 degrees,
    // where the unfolded difference of the two directions comes out near 360.
    const TPoints p{{0, 0}, {2, 0}, {4, 0}, {6, 0.5}, {8, 0}, {10, 0}, {12, 0}, {12, 10}, {0, 10}};
    TPoints forward = p, backward(p.rbegin(), p.rend());
    SmoothOutline(forward, 30.0);
    SmoothOutline(backward, 30.0);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(Text(forward), Text(backward));
    EXPECT_NE(forward[3].y, 0.5) << "the bump is smoothed";
  }
}

}  // namespace outlinesimplify_test
}  // namespace tesk
