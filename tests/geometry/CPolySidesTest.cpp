// CPolySides: preparing edges, band collection and the half-open scanline
// crossing with its offset.
#include "geometry/CPolySides.h"

#include <gtest/gtest.h>

#include <vector>

namespace tesk {
namespace {

using V = CVector2<double>;

// The four edges of this outline cover one case each. The first goes 10 across and 5 down, so dxdy
// = 10 / 5 = 2; a horizontal edge has no finite dx/dy and gets 0 instead.
TEST(CPolySides, PrepareFillsSlopeMajorAxisAndDirection) {
  const std::vector<V> p = {{0, 0}, {10, 5}, {10, 15}, {0, 15}};
  CPolySides sides;
  // Edges keep pointers to their end points, so the vector must outlive the list and must not
  // reallocate while the list is in use.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(sides.AddEdge(&p[i], &p[(i + 1) % 4]));
  ASSERT_EQ(sides.GetCount(), 4u);
  // Edge 0 is the one to check here, since its prepared slope is not 0; the other three would read
  // 0 either way.
  EXPECT_EQ(sides.GetSide(0).dxdy, 0.0) << "AddEdge leaves the edge unprepared";
  sides.Prepare();
  const struct {
    const char* fault;
    double dxdy;
    bool xMajor;
    bool down;
  } rows[] = {
      {"x-major edge running down", 2.0, true, true},
      {"vertical edge running down", 0.0, false, true},
      {"horizontal edge: slope 0, never down", 0.0, true, false},
      {"vertical edge running up counts -1", 0.0, false, false},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].fault);
    EXPECT_EQ(sides.GetSide(i).dxdy, rows[i].dxdy);
    EXPECT_EQ(sides.GetSide(i).xMajor, rows[i].xMajor);
    EXPECT_EQ(sides.GetSide(i).down, rows[i].down);
  }
  sides.Clear();
  EXPECT_TRUE(sides.IsEmpty());
}

// The sampled line lies at y plus kScanlineOffset. On the 45 degree edge from (0, 0), y = 5
// therefore crosses at x = 5.00123456789, and on the edge from (0, 10), y = 9.999 samples
// 10.00023456789, just inside its upper end.
TEST(CPolySides, IntersectScanlineAddsTheOffset) {
  const V a{0, 0}, b{10, 10}, c{0, 10}, d{10, 20};
  CPolySides sides;
  sides.AddEdge(&a, &b);
  sides.AddEdge(&b, &a);
  sides.AddEdge(&c, &d);
  sides.AddEdge(&c, &b);  // horizontal
  sides.Prepare();
  const struct {
    const char* fault;
    std::size_t edge;
    double y;
    bool crosses;
    double x;
  } rows[] = {
      {"offset missing from the crossing", 0, 5.0, true, 5.00123456789},
      {"reversed edge crosses elsewhere", 1, 5.0, true, 5.00123456789},
      {"the offset moves y = 20 below the lower end", 2, 20.0, false, -1},
      {"crossing near the upper end missed", 2, 9.999, true, 0.00023456789},
      {"a horizontal edge crosses", 3, 10.0, false, -1},
      {"an edge crosses above its top", 0, -0.5, false, -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    // A miss must leave x untouched, so the rows without a crossing expect this -1 back.
    double x = -1;
    EXPECT_EQ(sides.IntersectScanline(row.edge, row.y, x), row.crosses);
    EXPECT_NEAR(x, row.x, 1e-12);
  }
}

// A scanline exactly through a vertex counts the edge that starts there and
// not the one that ends there, so a vertex the outline passes through is
// crossed once, whichever way the edges run.
TEST(CPolySides, ScanlineThroughAVertexCountsItOnce) {
  // Placing the middle vertex at the offset position makes the sampled line hit it exactly. An
  // edge owns its end with the smaller y but not the one with the larger y, so of the two edges
  // meeting here just the lower one counts.
  const double scan = 4.0 + kScanlineOffset;  // what IntersectScanline(., 4.0) samples
  const V top{0, 0}, mid{3, scan}, bottom{6, 10};
  CPolySides sides;
  sides.AddEdge(&top, &mid);
  sides.AddEdge(&mid, &bottom);
  sides.AddEdge(&bottom, &mid);
  sides.AddEdge(&mid, &top);
  sides.Prepare();
  double x = -1;
  EXPECT_FALSE(sides.IntersectScanline(0, 4.0, x)) << "edge ending on the scanline";
  EXPECT_TRUE(sides.IntersectScanline(1, 4.0, x)) << "edge starting on the scanline";
  EXPECT_EQ(x, 3.0);
  EXPECT_TRUE(sides.IntersectScanline(2, 4.0, x)) << "the same edge reversed";
  EXPECT_FALSE(sides.IntersectScanline(3, 4.0, x));
}

TEST(CPolySides, CollectEdgesInBandTakesEdgesTouchingEitherBound) {
  // Read in pairs, the edges span y 32 to 40, 0 to 15.9, 10 to 16 and 20 to 25. The band from 16
  // to 32 rejects the second alone, which stops 0.1 short of it.
  const std::vector<V> p = {{0, 32}, {5, 40}, {0, 0}, {5, 15.9}, {0, 10}, {5, 16}, {3, 20}, {3, 25}};
  CPolySides sides;
  for (std::size_t i = 0; i < p.size(); i += 2) sides.AddEdge(&p[i + 1], &p[i]);  // mixed directions below
  sides.AddEdge(&p[6], &p[7]);
  sides.Prepare();
  CPolySides band;
  sides.CollectEdgesInBand(band, 16, 16);
  ASSERT_EQ(band.GetCount(), 4u);
  // Comparing addresses, not coordinates, shows that the collected edges refer to the same points
  // as the source list.
  EXPECT_EQ(band.GetSide(0).p1, &p[0]) << "the edge touching the band's lower bound at 32";
  EXPECT_EQ(band.GetSide(1).p1, &p[4]) << "the edge touching the upper bound at 16";
  EXPECT_EQ(band.GetSide(2).p0, &p[7]) << "an edge inside the band";
  EXPECT_EQ(band.GetSide(3).p0, &p[6]);
  // This edge has slope 5 / 8 in the prepared source list, so the 0 shows that the slope is not
  // carried over.
  EXPECT_EQ(band.GetSide(0).dxdy, 0.0) << "collected edges need a Prepare of their own";

  // Collecting into the list itself appends copies of the matching edges.
  sides.CollectEdgesInBand(sides, 16, 16);
  // Five edges plus the four matches make nine; the appended copies are not collected a second
  // time.
  EXPECT_EQ(sides.GetCount(), 9u);
}

}  // namespace
}  // namespace tesk
