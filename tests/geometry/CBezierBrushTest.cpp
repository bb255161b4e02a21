// CBezierBrush: width interpolation, offsets, and the variable-width outline
// with its step counts, clip area and refusals.
#include "geometry/CBezierBrush.h"

#include "geometry/CShape.h"
#include "tests/geometry/PathFixtures.h"
#include "tests/geometry/PointLists.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace tesk {
namespace {

using testing_geometry::kInf;
using testing_geometry::kNaN;
using testing_geometry::Points;
using testing_geometry::SamePoints;
using V = CVector2<double>;

// One straight segment from (0, 0) to (105, 0): ten steps per side.
CBezierBrush Stroke105() { return testing_geometry::LineFromOrigin<CBezierBrush>(105); }

// Compares the coordinates one by one, so a failure tells which axis is off. The small tolerance
// allows for rounding in computed offsets.
void ExpectNear(const V& got, const V& want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
}

// The width is interpolated linearly and then held in 0 .. 1: at 0.25 between 0.2 and 0.6 it is
// 0.2 + 0.25 x 0.4 = 0.3. An offset is made of a kept part and a part scaled by the width.
TEST(CBezierBrush, WidthAndOffsetFormulas) {
  EXPECT_DOUBLE_EQ(CBezierBrush::WidthAt(0.25, 0.2, 0.6), 0.3);
  EXPECT_EQ(CBezierBrush::WidthAt(0.5, 2, 2), 1) << "held at 1";
  EXPECT_EQ(CBezierBrush::WidthAt(0.5, -1, -3), 0) << "held at 0";
  EXPECT_EQ(CBezierBrush::OffsetFor(5, 0, 0), 0) << "m = 0 pinches to the curve";
  EXPECT_EQ(CBezierBrush::OffsetFor(5, 1, 0), 5) << "m = 1 keeps the full offset";
  // A quarter of 8 is kept whatever the width, which gives 2. The other 6 are scaled by the width
  // 0.5 to 3, so the offset is 5.
  EXPECT_DOUBLE_EQ(CBezierBrush::OffsetFor(8, 0.25, 0.5), 2 + 0.75 * 8 * 0.5);

  CBezierBrush brush;
  EXPECT_EQ(brush.Flags(), (std::array<bool, 3>{false, false, false}));
  brush.SetFlags(true, false, true);
  EXPECT_EQ(brush.Flags(), (std::array<bool, 3>{true, false, true}));
}

TEST(CBezierBrush, StraightStrokeIsARectangle) {
  const CBezierBrush brush = Stroke105();
  // 0.1 x 105 = 10.5 is cut to 10 steps.
  ASSERT_EQ(brush.SegmentStepsFrom(0, 3), 10);
  CShape out;
  out.points = {{1, 1}, {2, 2}};
  out.bounds = NRECT(3, 4, 5, 6);
  // A stroke takes one width per segment end, so one segment needs two.
  const std::vector<double> widths = {1, 1};
  // Ten steps give 11 points per side, 22 for both sides.
  ASSERT_EQ(brush.BuildOutline(out, 5, 0, widths), 22);
  ASSERT_EQ(out.points.size(), 22u) << "the old points are replaced";
  EXPECT_EQ(out.bounds, NRECT(3, 4, 5, 6)) << "bounds are not touched";
  // Points 0 .. 10 run forward along y = -5 and points 11 .. 21 return along y = 5. Together they
  // go once round the stroke, which is why x rises in the first half and falls in the second.
  for (std::size_t k = 0; k < 11; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(out.points[k].y, -5, 1e-9) << "forward side";
    EXPECT_NEAR(out.points[11 + k].y, 5, 1e-9)
        << "back side; the end of the path must not flip to the other side";
    if (k > 0) {
      EXPECT_GT(out.points[k].x, out.points[k - 1].x);
      EXPECT_LT(out.points[11 + k].x, out.points[10 + k].x);
    }
  }
  ExpectNear(out.points[0], {0, -5});
  ExpectNear(out.points[10], {105, -5});
  ExpectNear(out.points[11], {105, 5});
  ExpectNear(out.points[21], {0, 5});

  // The same stroke through the smooth builder (two points: a straight
  // segment) gives the same outline.
  CBezierBrush smooth;
  ASSERT_TRUE(smooth.MakeSmoothOpen(Points{{0, 0}, {105, 0}}, 1.0));
  CShape again;
  ASSERT_EQ(smooth.BuildOutline(again, 5, 0, widths), 22);
  // Tolerance 0: the two builders must agree exactly, not just closely.
  EXPECT_TRUE(SamePoints(again.points, out.points, 0));
}

TEST(CBezierBrush, WidthsShapeTheOutline) {
  const CBezierBrush brush = Stroke105();
  CShape wedge;
  // The width falls from 1 to 0 along the segment, so the sides meet at (105, 0). The tip is still
  // stored twice, as the last forward point and the first back point, and the count stays 22.
  ASSERT_EQ(brush.BuildOutline(wedge, 5, 0, std::vector<double>{1, 0}), 22);
  ExpectNear(wedge.points[0], {0, -5});
  ExpectNear(wedge.points[10], {105, 0});
  ExpectNear(wedge.points[11], {105, 0});
  ExpectNear(wedge.points[21], {0, 5});
  for (std::size_t k = 1; k < 10; ++k) {
    SCOPED_TRACE(k);
    EXPECT_LT(wedge.points[k].y, 0);
    EXPECT_GT(wedge.points[k].y, wedge.points[k - 1].y) << "narrowing towards the end";
  }

  CShape kept;
  // With width 0 just the kept half of the offset remains: 0.5 x 5 = 2.5 on both sides.
  ASSERT_EQ(brush.BuildOutline(kept, 5, 0.5, std::vector<double>{0, 0}), 22);
  for (const V& p : kept.points) EXPECT_NEAR(std::abs(p.y), 2.5, 1e-9);

  CShape full;
  CShape clamped;
  ASSERT_EQ(brush.BuildOutline(full, 5, 0, std::vector<double>{1, 1}), 22);
  ASSERT_EQ(brush.BuildOutline(clamped, 5, 0, std::vector<double>{2, 2}), 22);
  EXPECT_TRUE(SamePoints(clamped.points, full.points, 0)) << "widths above 1 are held at 1";
}

TEST(CBezierBrush, RefusalsLeaveTheShape) {
  // Three segments need four widths, one at the start and one after each segment. The rows try one
  // too few, one too many, and numbers that are not finite.
  CBezierBrush three;
  three.LineTo(10, 0);
  three.LineTo(20, 5);
  three.LineTo(30, 0);
  const CBezierBrush empty;
  const struct {
    const char* fault;
    const CBezierBrush* brush;
    double fullOffset, kept;
    std::vector<double> widths;
  } rows[] = {
      {"3 widths for 3 segments", &three, 5, 0, {1, 1, 1}},
      {"5 widths for 3 segments", &three, 5, 0, {1, 1, 1, 1, 1}},
      {"no segment", &empty, 5, 0, {1}},
      {"NaN offset", &three, kNaN, 0, {1, 1, 1, 1}},
      {"infinite kept fraction", &three, 5, kInf, {1, 1, 1, 1}},
      {"NaN width", &three, 5, 0, {1, kNaN, 1, 1}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    // The shape starts with a point of its own, so a refusal that cleared the list before finding
    // the fault would be noticed.
    CShape out;
    out.points = {{7, 8}};
    EXPECT_EQ(row.brush->BuildOutline(out, row.fullOffset, row.kept, row.widths), 0);
    EXPECT_TRUE(SamePoints(out.points, {{7, 8}}, 0));
  }
  CShape out;
  // The segments are 10 to 11.2 long, within the range that keeps the default of 3 steps. With one
  // extra end point per side that makes 20 points.
  EXPECT_EQ(three.BuildOutline(out, 5, 0, std::vector<double>{1, 1, 1, 1}), 2 * (3 + 3 + 3) + 2)
      << "the right count is accepted: three short segments of 3 steps";
}

TEST(CBezierBrush, SegmentsOutsideTheClipAreaGetOneStep) {
  // A 40-unit segment (4 steps) inside the clip area and a 100-unit one (10
  // steps) whose control points all lie beyond x = 60.
  CBezierBrush nearFirst;
  nearFirst.LineTo(40, 0);
  // Moving the current point leaves a gap from 40 to 70 without adding a segment. The brush
  // therefore has two segments and takes three widths.
  nearFirst.SetCurrentPoint(70, 0);
  nearFirst.LineTo(170, 0);
  CBezierBrush farFirst;
  // The same two segments in reverse order and direction, so the one outside the clip area now
  // comes first.
  farFirst.SetCurrentPoint(170, 0);
  farFirst.LineTo(70, 0);
  farFirst.SetCurrentPoint(40, 0);
  farFirst.LineTo(0, 0);

  const struct {
    const char* fault;
    const CBezierBrush* brush;
    NRECT clip;
    int points;
  } rows[] = {
      {"no clip rectangle", &nearFirst, NRECT(), 2 * (4 + 10) + 2},
      // forward 4 + (1 + end), back 1 + (4 + start)
      {"far segment last: its end point still added", &nearFirst, NRECT(0, 0, 50, 50), 12},
      // forward 1 + (4 + end), back 4 + (1 + start)
      {"far segment first: its start point still added", &farFirst, NRECT(0, 0, 50, 50), 12},
      {"only the clip size counts, not its position", &nearFirst, NRECT(30, 30, 50, 50), 12},
      {"a clip area wide enough keeps every step", &nearFirst, NRECT(0, 0, 200, 50), 30},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    // The rows share constant brushes, so the clip rectangle is set on a copy and cannot leak into
    // the next row.
    CBezierBrush brush = *row.brush;
    brush.SetClipRect(row.clip);
    CShape out;
    // For the near segment first, the forward side gives 4 + 1 + 1 = 6 points and the back side 1
    // + 4 + 1 = 6, together 12. Without the clip saving it is 14 + 1 per side, together 30.
    EXPECT_EQ(brush.BuildOutline(out, 2, 0, std::vector<double>{1, 1, 1}), row.points);
    EXPECT_EQ(out.points.size(), static_cast<std::size_t>(row.points));
  }
}

}  // namespace
}  // namespace tesk
