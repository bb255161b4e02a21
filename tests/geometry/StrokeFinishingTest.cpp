// Stroke finishing: three-point means, neighbour midpoints, the running and
// whole-stroke passes, and the tail continued beyond the end.
#include "geometry/CStroke.h"

#include "core/MathUtil.h"
#include "platform/testing/CManualClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace tesk {
namespace {

using platform::testing::CManualClock;

// Checks how a stroke is smoothed, relaxed and continued beyond its end, on strokes built from
// short pen lists. A TPen needs only x and y; Make feeds the list through AddInputPoint, and
// AlongX, Xs and ExpectXs reduce the work to x coordinates. SmoothedPoint, NeighbourMidpoint and
// GetExtrapolatedPoint return a computed point and leave the stroke alone, whereas SmoothPoint,
// SmoothAll and RelaxAll write into it.
struct TPen {
  double x, y, pressure = 1.0;
  std::uint32_t time = 0;
};

// Emits every point as given (forced, so thinning never drops one).
CStroke Make(const std::vector<TPen>& pens) {
  // The clock lives only while the stroke is built. A test that adds points later needs its own,
  // declared after this function has returned.
  CManualClock clock;
  CStroke stroke;
  stroke.keepDuplicates = 1;
  for (const TPen& pen : pens) {
    TStrokePoint p;
    p.x = pen.x;
    p.y = pen.y;
    p.pressure = pen.pressure;
    p.time = pen.time;
    // 0.125 has an exact binary form, so later checks can compare the twist with ==.
    p.twist = 0.125;
    stroke.AddInputPoint(p, 1.0, true, false);
  }
  return stroke;
}

CStroke AlongX(const std::vector<double>& xs) {
  std::vector<TPen> pens;
  for (double x : xs) pens.push_back({x, 0.0});
  return Make(pens);
}

std::vector<double> Xs(const CStroke& stroke) {
  std::vector<double> xs;
  for (int i = 0; i < stroke.GetPointCount(); ++i) xs.push_back(stroke.GetPoint(i).x);
  return xs;
}

void ExpectXs(const CStroke& stroke, const std::vector<double>& want) {
  const std::vector<double> got = Xs(stroke);
  // The sizes must match before the loop indexes `got` by the length of `want`. A failed ASSERT
  // leaves only this helper, not the calling test.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_DOUBLE_EQ(got[i], want[i]) << "point " << i;
}

TEST(StrokeFinishing, OnePointStaysItself) {
  const CStroke stroke = Make({{4.0, 7.0, 0.6}});
  for (const TStrokePoint& p : {stroke.SmoothedPoint(0), stroke.NeighbourMidpoint(0)}) {
    EXPECT_DOUBLE_EQ(p.x, 4.0);
    EXPECT_DOUBLE_EQ(p.y, 7.0);
    EXPECT_DOUBLE_EQ(p.pressure, 0.6);
  }
}

TEST(StrokeFinishing, MeansAndMidpointsCountTheEndTwice) {
  // With the first point counted twice, the smoothed start is x = (0 + 0 + 3) / 3 = 1, y = (0 + 0
  // + 6) / 3 = 2 and pressure (0.3 + 0.3 + 0.6) / 3 = 0.4. The midpoint there is half of 0 + 3, or
  // 1.5.
  const CStroke stroke = Make({{0, 0, 0.3, 5}, {3, 6, 0.6, 6}, {9, 3, 0.9, 7}});
  // For index -4 the neighbours -5 and -3 are clamped as well, so all three reads give point 0 and
  // the mean is that point.
  const struct {
    const char* fault;
    TStrokePoint got;
    double x, y, pressure;
    std::uint32_t time;
  } rows[] = {
      {"smoothed start counts the first point twice", stroke.SmoothedPoint(0), 1, 2, 0.4, 5},
      {"smoothed middle is the plain mean", stroke.SmoothedPoint(1), 4, 3, 0.6, 6},
      {"midpoint at the start", stroke.NeighbourMidpoint(0), 1.5, 3, 0.45, 5},
      {"midpoint at the end", stroke.NeighbourMidpoint(2), 6, 4.5, 0.75, 7},
      {"midpoint in the middle skips the point itself", stroke.NeighbourMidpoint(1), 4.5, 1.5, 0.6, 6},
      {"each neighbour is clamped: far outside reads only the end", stroke.SmoothedPoint(-4), 0, 0, 0.3, 5},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    EXPECT_DOUBLE_EQ(row.got.x, row.x);
    EXPECT_DOUBLE_EQ(row.got.y, row.y);
    EXPECT_DOUBLE_EQ(row.got.pressure, row.pressure);
    EXPECT_EQ(row.got.time, row.time) << "time is the point's own";
    EXPECT_EQ(row.got.twist, 0.125) << "twist is the point's own";
  }
}

TEST(StrokeFinishing, SmoothAllIsPlainAndSmoothPointIsRunning) {
  CStroke all = AlongX({0, 3, 9, 12});
  all.SmoothAll();
  // Each mean uses the original values: (0 + 3 + 9) / 3 = 4, then (3 + 9 + 12) / 3 = 8. At the
  // ends, (0 + 0 + 3) / 3 = 1 and (9 + 12 + 12) / 3 = 11.
  ExpectXs(all, {1, 4, 8, 11});

  CStroke running = AlongX({0, 3, 9, 12});
  running.SmoothPoint(1);
  EXPECT_DOUBLE_EQ(running.GetPoint(1).x, 4.0);
  // Point 1 is already 4, so this gives (4 + 9 + 12) / 3 = 25 / 3, not the 8 of the whole-stroke
  // pass. The order of SmoothPoint calls therefore matters.
  running.SmoothPoint(2);
  EXPECT_DOUBLE_EQ(running.GetPoint(2).x, 25.0 / 3.0) << "uses the already smoothed neighbour";

  CStroke empty;
  empty.SmoothPoint(0);  // nothing to smooth
  EXPECT_EQ(empty.GetPointCount(), 0);
}

TEST(StrokeFinishing, RelaxAllMovesOnlyTheEndsOfAnEvenLine) {
  CStroke stroke = AlongX({0, 10, 20, 30, 40});
  stroke.RelaxAll();
  // Each point becomes the midpoint of its old neighbours. The ends count themselves, giving (0 +
  // 10) / 2 = 5 and (30 + 40) / 2 = 35. Point 1 stays at 10; with the moved start it would be (5 +
  // 20) / 2 = 12.5.
  ExpectXs(stroke, {5, 10, 20, 30, 35});
}

TEST(StrokeFinishing, CorrectionPassesKeepSettingsAndCount) {
  CStroke stroke = AlongX({0, 3, 9, 12, 20});
  // A spacing of 8 is wider than the gaps between the points, so a pass that thinned its results
  // would lose some and the count would drop.
  stroke.minSpacing = 8.0;
  stroke.SmoothAll();
  stroke.RelaxAll();
  EXPECT_EQ(stroke.GetPointCount(), 5);
  EXPECT_EQ(stroke.minSpacing, 8.0) << "the passes leave the settings alone";
  // SmoothAll leaves points 0 and 2 at 1 and 8, and RelaxAll then puts point 1 halfway between
  // them, at 4.5.
  EXPECT_DOUBLE_EQ(stroke.GetPoint(1).x, (1.0 + 8.0) * 0.5);
}

TEST(StrokeFinishing, ExtrapolationContinuesTheLastTurn) {
  // In the second row the last leg is 10 long, so each step is 4: from (10, 10) along -x to (6,
  // 10), along -y to (6, 6), then along +x to (10, 6).
  const struct {
    const char* fault;
    std::vector<TPen> pens;
    std::vector<std::pair<double, double>> want;  // the first, second, third step beyond the end
  } rows[] = {
      {"collinear points continue the line at 0.4 of the spacing",
       {{0, 0}, {10, 0}, {20, 0}, {30, 0}},
       {{34, 0}, {38, 0}, {42, 0}}},
      {"a right turn keeps turning: direction pi, then 3 pi / 2",
       {{0, 0}, {10, 0}, {10, 10}},
       {{6, 10}, {6, 6}, {10, 6}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    const CStroke stroke = Make(row.pens);
    const int count = stroke.GetPointCount();
    ASSERT_FALSE(row.want.empty());
    for (std::size_t j = 0; j < row.want.size(); ++j) {
      // Nothing is added to the stroke here, so the steps keep their length of 4 however far the
      // index goes.
      const TStrokePoint p = stroke.GetExtrapolatedPoint(count + static_cast<int>(j));
      EXPECT_NEAR(p.x, row.want[j].first, 1e-9) << "step " << j + 1;
      EXPECT_NEAR(p.y, row.want[j].second, 1e-9) << "step " << j + 1;
    }
  }
}

TEST(StrokeFinishing, ExtrapolatedPenValuesAndTime) {
  const CStroke stroke = Make({{0, 0, 0.2, 100}, {10, 0, 0.5, 120}, {20, 0, 0.8, 150}});
  // The last interval sets both trends: pressure 0.8 + 0.3 = 1.1 before clamping, and time 150 +
  // 30 = 180. Three steps on, the time is 150 + 3 x 30 = 240.
  const TStrokePoint first = stroke.GetExtrapolatedPoint(3);
  EXPECT_EQ(first.pressure, 1.0) << "1.1 is clamped to 1";
  EXPECT_EQ(first.time, 180u);
  const TStrokePoint third = stroke.GetExtrapolatedPoint(5);
  EXPECT_EQ(third.time, 240u) << "the time steps on by the last interval";

  const CStroke falling = Make({{0, 0, 0.9, 10}, {10, 0, 0.7, 20}, {20, 0, 0.6, 30}});
  // Index 4 is two steps past the end, so the drop of 0.1 applies twice and the pressure is 0.4.
  EXPECT_DOUBLE_EQ(falling.GetExtrapolatedPoint(4).pressure, 0.6 + 2 * (0.6 - 0.7));

  const CStroke wrapping = Make({{0, 0}, {10, 0, 1.0, 0xFFFF'FFF0u}, {20, 0, 1.0, 0xFFFF'FFFAu}});
  // The interval is 0xA, and 0xFFFFFFFA + 0xA passes 2^32 by 4.
  EXPECT_EQ(wrapping.GetExtrapolatedPoint(3).time, 0x4u) << "time wraps in 32 bits";
}

TEST(StrokeFinishing, ExtrapolationInsideOrOnShortStrokes) {
  // Pressures above 1 tell the two paths apart: a stored point keeps its 1.8, while values
  // computed beyond the end are clamped.
  const CStroke stroke = Make({{0, 0, 1.7}, {10, 0, 1.8}, {20, 0, 1.9}});
  const TStrokePoint inside = stroke.GetExtrapolatedPoint(1);
  EXPECT_EQ(inside.x, 10.0);
  EXPECT_EQ(inside.pressure, 1.8) << "a point inside the stroke comes back unclamped";

  const CStroke two = Make({{0, 0}, {10, 5}});
  const TStrokePoint beyond = two.GetExtrapolatedPoint(6);
  EXPECT_EQ(beyond.x, 10.0) << "fewer than three points: the last point";
  EXPECT_EQ(beyond.y, 5.0);

  const CStroke empty;
  EXPECT_EQ(empty.GetExtrapolatedPoint(0).x, 0.0);
}

TEST(StrokeFinishing, TailFedThroughAddInputPointLengthensTheStroke) {
  CStroke stroke = AlongX({0, 10, 20, 30, 40});
  CManualClock clock;  // after AlongX, which holds its own while it runs
  for (int n = 0; n < 3; ++n) {
    TStrokePoint tail = stroke.GetExtrapolatedPoint(stroke.GetPointCount());
    ASSERT_TRUE(stroke.AddInputPoint(tail, 1.0, true, false));
  }
  // Each tail point becomes the new last leg, so the next step is 0.4 of an already shortened one:
  // 4, then 1.6, then 0.64. This differs from asking for several steps at once, where each stays
  // at 4.
  ExpectXs(stroke, {0, 10, 20, 30, 40, 44, 45.6, 46.24});
}

}  // namespace
}  // namespace tesk
