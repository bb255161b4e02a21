// The offset outline builders: wedge, tapered quad and kite of effect lines,
// the thick polyline, and the frame band of CShape2.
#include "geometry/CShape.h"
#include "geometry/CShape2.h"

#include "tests/geometry/PathFixtures.h"
#include "tests/geometry/PointLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace tesk {
namespace {

using testing_geometry::kBentTriangle;
using testing_geometry::kSquare;
using testing_geometry::Points;
using testing_geometry::SamePoints;
using Rings = std::vector<Points>;

using testing_geometry::kInf;
using testing_geometry::kNaN;

// Compares outline builders with rings worked out by hand, then holds them to broader rules:
// coverage under the non-zero rule, distance from the vertices, sources that are also the output,
// untouched bounds and refusal of non-finite numbers. The helpers below fill the output with these
// stale points before a builder runs, so that leftovers of an earlier outline show up in the
// comparison. They return lists of rings, which lets one table hold single outlines and two-ring
// frames alike.
const Points kStale = {{-7, -7}, {-8, -8}, {-9, -9}};

// Drops the builder's bool, so a builder that leaves the outline alone is seen only by kStale
// coming back, as the polyline rows with one or no point expect.
Rings Shape(const std::function<void(CShape&)>& build) {
  CShape s;
  s.points = kStale;
  build(s);
  return {s.points};
}

// Starts with three stale rings where a frame has two, so overwriting rings without shrinking the
// list would fail the size check. The inset ring comes first, the source second.
Rings Frame(const Points& source, double width) {
  CShape2 f;
  f.outlines = {kStale, kStale, kStale};
  f.MakeFrame(source, width);
  return f.outlines;
}

// The width is the full thickness: width 2 puts each side 1 from the line. The ring runs out along
// the + side and back along the - side, so (0, 0), (10, 0), (10, 10) turns at (9, 1), where y = 1
// meets x = 9, and at (11, -1) on the way back.
Rings Thick(const Points& source, double width) {
  return Shape([&](CShape& s) { s.MakeThickPolyline(source, width); });
}

// Even-odd point-in-polygon test.
bool Inside(const Points& polygon, const CVector2<double>& p) {
  bool in = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const auto& a = polygon[i];
    const auto& b = polygon[j];
    // One end must lie above p.y in value and the other not, so horizontal edges drop out before
    // the division by b.y - a.y. Only crossings to the right of p flip the result.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
      in = !in;
    }
  }
  return in;
}

TEST(OffsetBuilders, EdgeCases) {
  const double r2 = std::sqrt(2.0);
  const double r101 = std::sqrt(101.0);
  // The turn back of (0, 0), (10, 0), (0, 1): normal of the second edge.
  const double nx = -1 / r101;
  // The + side normal of an edge (dx, dy) is (-dy, dx) over its length, so (-10, 1) gives (-1,
  // -10) / r101. The rows using it have width 2, hence half-width 1, and the normal is itself the
  // offset.
  const double ny = -10 / r101;
  // Normals of a shallow roof (0, 0), (10, 0.1), (20, 0).
  const double roof = std::hypot(10.0, 0.1);
  const CVector2<double> up(-0.1 / roof, 10 / roof);
  const CVector2<double> down(0.1 / roof, 10 / roof);
  // The notch of a panel: a reflex corner of about 3 degrees at (50, 20).
  const Points notch = {{0, 0}, {100, 0}, {100, 100}, {52, 100}, {50, 20}, {48, 100}, {0, 100}};
  const double wall = std::hypot(2.0, 80.0);
  // Where the walls' offsets cross the bottom edge's offset y = 98.
  const double rightWall = 52 + 160 / wall - 2 * (2 - 4 / wall) / 80;
  // Moved in by 2, the left wall starts at y = 20 - 4 / wall and climbs 78 + 4 / wall to reach y =
  // 98, drifting 2 in x for every 80 in y. That gives about 46.05, the mirror image of rightWall's
  // 53.95 about x = 50.
  const double leftWall = 50 - 160 / wall - 2 * (78 + 4 / wall) / 80;
  // The builders run while the table is set up, before the first comparison. Rings are compared
  // index by index, so a row fixes the first vertex and the running direction as well as the
  // shape.
  const struct {
    const char* fault;
    Rings got;
    Rings want;
  } rows[] = {
      {"wedge: + side, - side, tip", Shape([](CShape& s) { s.MakeWedge(0, 0, 10, 0, 2); }),
       {{{0, 2}, {0, -2}, {10, 0}}}},
      {"wedge: a negative half-width swaps the sides",
       Shape([](CShape& s) { s.MakeWedge(0, 0, 10, 0, -2); }), {{{0, -2}, {0, 2}, {10, 0}}}},
      {"tapered quad: its own half-width at each end",
       Shape([](CShape& s) { s.MakeTaperedQuad(0, 0, 1, 10, 0, 3); }),
       {{{0, 1}, {0, -1}, {10, -3}, {10, 3}}}},
      {"kite: widest a quarter of the way",
       Shape([](CShape& s) { s.MakeKite(0, 0, 10, 0, 2, 0.25); }),
       {{{0, 0}, {2.5, 2}, {10, 0}, {2.5, -2}}}},
      {"kite: position 0.5 is a rhombus",
       Shape([](CShape& s) { s.MakeKite(0, 0, 10, 0, 2, 0.5); }),
       {{{0, 0}, {5, 2}, {10, 0}, {5, -2}}}},
      {"kite: the position is not clamped",
       Shape([](CShape& s) { s.MakeKite(0, 0, 10, 0, 2, 1.5); }),
       {{{0, 0}, {15, 2}, {10, 0}, {15, -2}}}},
      {"wedge of equal ends has the zero normal",
       Shape([](CShape& s) { s.MakeWedge(3, 4, 3, 4, 2); }), {{{3, 4}, {3, 4}, {3, 4}}}},
      {"quad of equal ends", Shape([](CShape& s) { s.MakeTaperedQuad(3, 4, 1, 3, 4, 2); }),
       {{{3, 4}, {3, 4}, {3, 4}, {3, 4}}}},
      {"kite of equal ends", Shape([](CShape& s) { s.MakeKite(3, 4, 3, 4, 2, 0.5); }),
       {{{3, 4}, {3, 4}, {3, 4}, {3, 4}}}},

      {"thick polyline: mitred corner, square ends", Thick({{0, 0}, {10, 0}, {10, 10}}, 2),
       {{{0, 1}, {9, 1}, {9, 10}, {11, 10}, {11, -1}, {0, -1}}}},
      {"thick polyline of two points is a rectangle", Thick({{0, 0}, {10, 0}}, 4),
       {{{0, 2}, {10, 2}, {10, -2}, {0, -2}}}},
      {"thick polyline of one point leaves the outline alone", Thick({{5, 5}}, 2), {kStale}},
      {"thick polyline of no points leaves the outline alone", Thick({}, 2), {kStale}},
      {"thick polyline turning back: parallel edges keep the incoming offset",
       Thick({{0, 0}, {10, 0}, {5, 0}}, 2),
       {{{0, 1}, {10, 1}, {5, -1}, {5, 1}, {10, -1}, {0, -1}}}},
      {"thick polyline with a repeated point", Thick({{0, 0}, {10, 0}, {10, 0}, {10, 10}}, 2),
       {{{0, 1}, {10, 1}, {9, 0}, {9, 10}, {11, 10}, {11, 0}, {10, -1}, {0, -1}}}},
      // Meeting a zero-length edge, the slanted offset line would be cut at
      // the vertex's height, about 90 pixels away.
      {"thick polyline with a repeated point at a slanted corner",
       Thick({{0, 0}, {10, 0.1}, {10, 0.1}, {20, 0}}, 2),
       {{{up.x, up.y},
         {10 + up.x, 0.1 + up.y},
         {10 + down.x, 0.1 + down.y},
         {20 + down.x, down.y},
         {20 - down.x, -down.y},
         {10 - down.x, 0.1 - down.y},
         {10 - up.x, 0.1 - up.y},
         {-up.x, -up.y}}}},
      {"thick polyline of width 0 runs along the line and back",
       Thick({{0, 0}, {10, 0}, {10, 10}}, 0),
       {{{0, 0}, {10, 0}, {10, 10}, {10, 10}, {10, 0}, {0, 0}}}},
      // Unlimited mitres would put these joins at (-10.05, 1) and (30.05, -1).
      {"thick polyline: a sharp turn is bevelled on both sides",
       Thick({{0, 0}, {10, 0}, {0, 1}}, 2),
       {{{0, 1},
         {10, 1},
         {10 + nx, ny},
         {nx, 1 + ny},
         {-nx, 1 - ny},
         {10 - nx, -ny},
         {10, -1},
         {0, -1}}}},

      {"frame of a clockwise square: band inside", Frame(kSquare, 2),
       {{{2, 2}, {8, 2}, {8, 8}, {2, 8}}, kSquare}},
      {"frame of the square listed the other way: band inside again",
       Frame({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 2),
       {{{2, 2}, {2, 8}, {8, 8}, {8, 2}}, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}}},
      {"frame of a right triangle: mitred 45-degree corners",
       Frame({{0, 0}, {10, 0}, {0, 10}}, 2),
       {{{2, 2}, {8 - 2 * r2, 2}, {2, 8 - 2 * r2}}, {{0, 0}, {10, 0}, {0, 10}}}},
      {"frame wider than half the square turns inside out", Frame(kSquare, 6),
       {{{6, 6}, {4, 6}, {4, 4}, {6, 4}}, kSquare}},
      {"frame of width 0: both rings are the source", Frame(kSquare, 0), {kSquare, kSquare}},
      {"frame of a negative width lies outside", Frame(kSquare, -1),
       {{{-1, -1}, {11, -1}, {11, 11}, {-1, 11}}, kSquare}},
      {"frame of an empty source: two empty rings", Frame({}, 2), {{}, {}}},
      {"frame of one point: that point twice", Frame({{3, 4}}, 2), {{{3, 4}}, {{3, 4}}}},
      {"frame of two points: parallel edges keep the incoming offset",
       Frame({{0, 0}, {10, 0}}, 2), {{{0, -2}, {10, 2}}, {{0, 0}, {10, 0}}}},
      {"frame: an acute corner keeps its inset mitre", Frame({{0, 0}, {100, 0}, {0, 10}}, 1),
       {{{1, 1}, {90 - r101, 1}, {1, (99 - r101) / 10}}, {{0, 0}, {100, 0}, {0, 10}}}},
      // An unlimited mitre would reach up to (50, -60), out of the panel.
      {"frame: a sharp reflex corner is bevelled", Frame(notch, 2),
       {{{2, 2},
         {98, 2},
         {98, 98},
         {rightWall, 98},
         {50 + 160 / wall, 20 - 4 / wall},
         {50 - 160 / wall, 20 - 4 / wall},
         {leftWall, 98},
         {2, 98}},
        notch}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    ASSERT_EQ(row.got.size(), row.want.size());
    for (std::size_t i = 0; i < row.want.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(SamePoints(row.got[i], row.want[i], 1e-9));
    }
  }
}

// With three convex corners against six reflex ones, most turns disagree with the direction of the
// area, so counting corners cannot find the inner side. Only the band's vertices are tested, not
// the edges between them.
TEST(OffsetBuilders, FrameOfAConcavePanelLiesInside) {
  CShape bent;
  bent.points = kBentTriangle;
  ASSERT_EQ(bent.IsClockwise(), 1) << "the turn vote would put this band outside";
  const Rings rings = Frame(kBentTriangle, 1);
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_TRUE(SamePoints(rings[1], kBentTriangle, 0));
  ASSERT_EQ(rings[0].size(), kBentTriangle.size());
  for (const auto& p : rings[0]) {
    EXPECT_TRUE(Inside(kBentTriangle, p)) << p.x << ", " << p.y;
  }
}

// Winding number of the closed ring about p (non-zero rule when not 0).
int Winding(const Points& ring, const CVector2<double>& p) {
  int winding = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const auto& a = ring[i];
    const auto& b = ring[(i + 1) % ring.size()];
    // The sign tells on which side of the edge p lies. For the square (0, 0) to (10, 10) and p =
    // (5, 5), the edge at x = 10 gives 50 and counts once; the edge at x = 0 also gives 50 but
    // runs the other way and is not counted, so the winding is 1.
    const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
    // An edge owns its end with the smaller y but not the other one, so a ring passing through p.y
    // at a vertex is counted once and horizontal edges not at all.
    if (a.y <= p.y && b.y > p.y && side > 0) ++winding;
    if (a.y > p.y && b.y <= p.y && side < 0) --winding;
  }
  return winding;
}

// Distance from p to the segment a-b, and where its foot falls (0 at a, 1 at b).
double SegmentDistance(const CVector2<double>& a, const CVector2<double>& b,
                       const CVector2<double>& p, double& t) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  // t stays unclamped so that the caller can tell a segment's body from the area beyond its ends;
  // the distance uses the clamped value. A zero-length segment gives t = 0 and the distance to a.
  t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  const double c = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + dx * c), p.y - (a.y + dy * c));
}

TEST(OffsetBuilders, ThickPolylineCoversItsLineUnderNonZero) {
  // Sharp turns, turns back and short edges: the ring filled by the non-zero
  // rule covers the body of every segment and nothing beyond the joins.
  const struct {
    const char* fault;
    Points line;
    double width;
  } rows[] = {
      {"right angle", {{5, 5}, {25, 5}, {25, 25}}, 4},
      {"sharp turn back", {{5, 10}, {25, 10}, {5, 12}}, 4},
      {"sharp turn the other way", {{5, 12}, {25, 12}, {5, 10}}, 4},
      {"zigzag of short edges", {{5, 5}, {9, 20}, {12, 5}, {15, 20}, {18, 5}}, 3},
      {"turn sharper than the edges are long", {{10, 10}, {14, 10}, {10, 11}, {14, 12}}, 6},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    CShape s;
    ASSERT_TRUE(s.MakeThickPolyline(row.line, row.width));
    const double h = row.width / 2;
    int covered = 0;
    for (double y = -10.25; y < 40; y += 0.5) {
      for (double x = -10.25; x < 40; x += 0.5) {
        const CVector2<double> q(x, y);
        bool body = false;   // well inside a segment's body
        bool near = false;   // within reach of the line or of a join
        for (std::size_t i = 0; i + 1 < row.line.size(); ++i) {
          double t = 0;
          const double d = SegmentDistance(row.line[i], row.line[i + 1], q, t);
          // The outer tenth of the half-width and a hundredth of the length at each end are left
          // unjudged, so that rounding at the border decides nothing. With width 4 the body
          // reaches 1.8 from the line, not 2.
          body = body || (d < 0.9 * h && t > 0.01 && t < 0.99);
          near = near || d <= h * 1.0001;
        }
        for (const auto& p : row.line) {
          // A join may reach four half-widths from its vertex, 8 pixels for width 4. The random
          // test below holds the ring's points to the same limit.
          near = near || std::hypot(q.x - p.x, q.y - p.y) <= 4 * h;
        }
        // Sharp joins can make the ring overlap itself, and an area wound twice would be a hole
        // under the even-odd rule.
        const bool filled = Winding(s.points, q) != 0;
        if (body) {
          ++covered;
          EXPECT_TRUE(filled) << "body left open at " << x << ", " << y;
        }
        if (filled) {
          EXPECT_TRUE(near) << "filled beyond the line at " << x << ", " << y;
        }
      }
    }
    EXPECT_GT(covered, 0);
  }
}

TEST(OffsetBuilders, ThickPolylineStaysNearItsVertices) {
  // Random polylines with sharp turns: without a mitre limit their joins land
  // many widths away from the line.
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> coord(0, 50);
  std::uniform_real_distribution<double> widths(0.5, 8);
  int sharp = 0;
  for (int trial = 0; trial < 200; ++trial) {
    Points line(2 + trial % 7);
    for (auto& p : line) p = {coord(random), coord(random)};
    const double width = widths(random);
    CShape s;
    ASSERT_TRUE(s.MakeThickPolyline(line, width));
    ASSERT_GE(s.points.size(), 2 * line.size());
    // A mitred or square corner gives one point per side and a bevel gives two, so a larger ring
    // shows that at least one join was cut.
    if (s.points.size() > 2 * line.size()) ++sharp;
    for (const auto& q : s.points) {
      double nearest = std::numeric_limits<double>::max();
      for (const auto& p : line) nearest = std::min(nearest, std::hypot(q.x - p.x, q.y - p.y));
      // Four half-widths, so width 8 allows 16. Measuring to the vertices is stricter than
      // measuring to the line: a stray point beside the middle of a long edge fails too.
      EXPECT_LE(nearest, 4 * width / 2 + 1e-9) << "trial " << trial;
    }
  }
  EXPECT_GT(sharp, 0) << "no trial reached the mitre limit";
}

TEST(OffsetBuilders, SourceMayBeTheOutputsOwnPoints) {
  const Points line = {{0, 0}, {10, 0}, {10, 10}, {3, 12}};
  CShape copy;
  ASSERT_TRUE(copy.MakeThickPolyline(line, 3));
  CShape self;
  self.points = line;
  // The source is also the output here. A builder that cleared or overwrote its points before it
  // had finished reading would lose its input.
  ASSERT_TRUE(self.MakeThickPolyline(self.points, 3));
  EXPECT_TRUE(SamePoints(self.points, copy.points, 0));

  CShape2 frame;
  ASSERT_TRUE(frame.MakeFrame(kSquare, 2));
  // outlines[1] is the source ring of the first frame, so framing it again must give the same two
  // rings although the list that holds it is being replaced.
  ASSERT_TRUE(frame.MakeFrame(frame.outlines[1], 2));
  EXPECT_EQ(frame.outlines, Frame(kSquare, 2));
}

// The builders write points only, so bounds do not follow the new outline; a caller that relies on
// them has to update them separately.
TEST(OffsetBuilders, BoundsAreLeftAlone) {
  CShape s;
  s.bounds = NRECT(1, 2, 3, 4);
  s.MakeWedge(0, 0, 10, 0, 2);
  s.MakeTaperedQuad(0, 0, 1, 10, 0, 2);
  s.MakeKite(0, 0, 10, 0, 2, 0.5);
  s.MakeThickPolyline(kSquare, 2);
  EXPECT_EQ(s.bounds, NRECT(1, 2, 3, 4));
}

TEST(OffsetBuilders, NonFiniteInputIsRefused) {
  const Points nanLine = {{0, 0}, {kNaN, 5}, {10, 10}};
  const struct {
    const char* fault;
    // Passes on the builder's own result, which Shape drops. The overflowing kite has finite
    // arguments, yet 1e308 * 1e10 exceeds the largest double, so testing the inputs alone would
    // not catch it.
    std::function<bool(CShape&)> build;
  } shapes[] = {
      {"wedge with a NaN end", [](CShape& s) { return s.MakeWedge(0, 0, kNaN, 0, 2); }},
      {"wedge with an infinite half-width",
       [](CShape& s) { return s.MakeWedge(0, 0, 10, 0, kInf); }},
      {"quad with a NaN half-width",
       [](CShape& s) { return s.MakeTaperedQuad(0, 0, kNaN, 10, 0, 1); }},
      {"kite with an infinite position",
       [](CShape& s) { return s.MakeKite(0, 0, 10, 0, 2, kInf); }},
      {"kite whose widest point overflows",
       [](CShape& s) { return s.MakeKite(0, 0, 1e308, 0, 2, 1e10); }},
      {"thick polyline through a NaN point",
       [&](CShape& s) { return s.MakeThickPolyline(nanLine, 2); }},
      {"thick polyline of infinite width",
       [](CShape& s) { return s.MakeThickPolyline(kSquare, kInf); }},
  };
  for (const auto& row : shapes) {
    SCOPED_TRACE(row.fault);
    CShape s;
    s.points = kStale;
    EXPECT_FALSE(row.build(s));
    EXPECT_TRUE(s.points.empty()) << "no stale outline may be left to fill";
  }

  const struct {
    const char* fault;
    Points source;
    double width;
  } frames[] = {
      {"frame through a NaN point", nanLine, 2},
      {"frame of NaN width", kSquare, kNaN},
      {"frame of infinite width", kSquare, -kInf},
  };
  for (const auto& row : frames) {
    SCOPED_TRACE(row.fault);
    CShape2 f;
    f.outlines = {kStale};
    EXPECT_FALSE(f.MakeFrame(row.source, row.width));
    // A refusal empties the list itself, whereas an empty source is accepted and gives two empty
    // rings. Negative widths are not refused as such: the table above accepts -1.
    EXPECT_TRUE(f.outlines.empty());
  }
}

}  // namespace
}  // namespace tesk
