// Line crossings, distances and projections, and the vector normaliser.
#include "core/CLine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tesk {
namespace {

using V = CVector2<double>;

TEST(CLine, IntersectFollowsTheOrderOfTests) {
  // A point no row expects as a crossing. Rows that do not meet expect it back unchanged, so
  // Intersect must leave its output alone when it returns false.
  const V untouched(-99, -99);
  // The lines are taken as endless: the horizontal at y = 4 is given from x = 0 to 1 and the
  // sloped one, y = 2x, up to (1, 2), yet they meet at (2, 4). Swapped pairs are listed because
  // each argument's direction is tested in turn, so each order takes its own way through the code.
  const struct {
    const char* fault;
    CLine a, b;
    bool meets;
    V point;
  } rows[] = {
      {"horizontal and vertical", CLine(0, 2, 5, 2), CLine(3, -1, 3, 9), true, V(3, 2)},
      {"vertical and horizontal", CLine(3, -1, 3, 9), CLine(0, 2, 5, 2), true, V(3, 2)},
      {"two horizontals", CLine(0, 2, 5, 2), CLine(0, 4, 5, 4), false, untouched},
      {"two verticals", CLine(1, 0, 1, 5), CLine(2, 0, 2, 5), false, untouched},
      {"horizontal and sloped", CLine(0, 4, 1, 4), CLine(0, 0, 1, 2), true, V(2, 4)},
      {"vertical and sloped", CLine(3, 0, 3, 1), CLine(0, 0, 1, 2), true, V(3, 6)},
      {"sloped and horizontal", CLine(0, 0, 1, 2), CLine(0, 4, 1, 4), true, V(2, 4)},
      {"sloped and vertical", CLine(0, 0, 1, 2), CLine(3, 0, 3, 1), true, V(3, 6)},
      {"two sloped", CLine(0, 0, 1, 1), CLine(0, 4, 4, 0), true, V(2, 2)},
      // A made-up crossing at (0, cA) would send snapping to a point on neither line.
      {"parallel sloped lines", CLine(0, 0, 1, 1), CLine(0, 2, 1, 3), false, untouched},
      {"one sloped line twice", CLine(0, 0, 2, 1), CLine(4, 2, 6, 3), false, untouched},
      {"point as a counts as horizontal", CLine(1, 1, 1, 1), CLine(4, 0, 4, 9), true, V(4, 1)},
      {"point as b counts as vertical", CLine(0, 3, 9, 3), CLine(5, 5, 5, 5), true, V(5, 3)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    V out = untouched;
    EXPECT_EQ(CLine::Intersect(row.a, row.b, out), row.meets);
    EXPECT_DOUBLE_EQ(out.x, row.point.x);
    EXPECT_DOUBLE_EQ(out.y, row.point.y);
  }
}

TEST(CLine, DistanceToPoint) {
  // The foot is the nearest point on the endless line, not on the stretch between its ends: the
  // vertical row ends at y = 5 and has its foot at y = 9. In the sloped row (2, 0) drops onto (1,
  // 1), at distance sqrt(1 + 1). A single point is its own foot, so the distance is 3-4-5 from (1,
  // 1) to (4, 5).
  const struct {
    const char* fault;
    CLine line;
    V p;
    double distance, footX, footY;
  } rows[] = {
      {"sloped", CLine(0, 0, 2, 2), V(2, 0), std::sqrt(2.0), 1, 1},
      {"vertical", CLine(3, 0, 3, 5), V(1, 9), 2, 3, 9},
      {"horizontal", CLine(0, 4, 5, 4), V(-7, 1), 3, -7, 4},
      {"point on the line", CLine(0, 1, 4, 3), V(2, 2), 0, 2, 2},
      // A zero-length edge must not read as nearest to every point.
      {"single point", CLine(1, 1, 1, 1), V(4, 5), 5, 1, 1},
      {"single point, on it", CLine(1, 1, 1, 1), V(1, 1), 0, 1, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    // No row expects -1 in any of the three outputs, so one that is left unwritten shows up.
    double d = -1, fx = -1, fy = -1;
    CLine::DistanceToPoint(row.line, row.p, d, fx, fy);  // the static form reaches the member
    EXPECT_NEAR(d, row.distance, 1e-12);
    EXPECT_NEAR(fx, row.footX, 1e-12);
    EXPECT_NEAR(fy, row.footY, 1e-12);
  }
}

TEST(CLine, ProjectsInsideIncludesTheEnds) {
  // The line lies on the x axis, so a point projects to its own x whatever its y. Values from 0 to
  // 10 are inside with both ends counted, and -0.001 is already outside.
  const CLine line(0, 0, 10, 0);
  for (V p : {V(0, 5), V(5, -3), V(10, 1), V(0, 0), V(10, 0)}) {
    EXPECT_TRUE(line.ProjectsInside(p)) << p.x << "," << p.y;
  }
  for (V p : {V(-1, 0), V(10.5, 2), V(-0.001, 7)}) {
    EXPECT_FALSE(CLine::ProjectsInside(line, p)) << p.x << "," << p.y;
  }
  EXPECT_TRUE(CLine(2, 2, 2, 2).ProjectsInside(V(9, 9))) << "zero vectors give dot products of 0";
}

TEST(CLine, SettersAndLineAtHeight) {
  CLine line;
  EXPECT_EQ(line.start, V(0, 0));
  EXPECT_EQ(line.end, V(0, 0));
  line.SetCoords(1, 2, 3, 4);
  EXPECT_EQ(line.start, V(1, 2));
  EXPECT_EQ(line.end, V(3, 4));
  line.SetPoints(V(5, 6), V(7, 8));
  EXPECT_EQ(line.start, V(5, 6));
  EXPECT_EQ(line.end, V(7, 8));

  // Both calls use the line y = 1 + 2x. At y = 3 it gives x = 1; at x = 3 it gives y = 7, which
  // lies beyond the second point, so the line is extended and not clamped.
  V out;
  LineXAtY(V(0, 1), V(2, 5), 3, out);
  EXPECT_EQ(out, V(1, 3));
  LineYAtX(V(0, 1), V(2, 5), 3, out);
  EXPECT_EQ(out, V(3, 7));
}

// The vector is scaled by the wanted length over its own: (3, 4) has length 5, so 10 doubles it,
// and (-6, 8) has length 10, so 5 halves it with the signs kept. A zero vector has no direction
// and must stay zero, where a plain division would give NaN.
TEST(CVector2, SetLength) {
  const struct {
    V v;
    double length;
    V result;
  } rows[] = {
      {V(3, 4), 10, V(6, 8)}, {V(0, 0), 5, V(0, 0)}, {V(3, 4), 0, V(0, 0)}, {V(0, 0), 1, V(0, 0)},
      {V(3, 4), 1, V(0.6, 0.8)}, {V(-6, 8), 5, V(-3, 4)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.v.x << "," << row.v.y << " to " << row.length);
    V v = row.v;
    V::SetLength(v, row.length);
    EXPECT_DOUBLE_EQ(v.x, row.result.x);
    EXPECT_DOUBLE_EQ(v.y, row.result.y);
  }
}

}  // namespace
}  // namespace tesk
