// CBezierPath: the five operators, segment access, copying and clearing, and
// flattening into points and subpath outlines with its step rules.
#include "geometry/CBezierPath.h"

#include "geometry/CShape.h"
#include "geometry/CShape2.h"
#include "tests/geometry/PathFixtures.h"
#include "tests/geometry/PointLists.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <utility>

namespace tesk {
namespace {

using testing_geometry::Coeffs;
using testing_geometry::CoeffsOf;
using testing_geometry::kInf;
using testing_geometry::kNaN;
using testing_geometry::LineFromOrigin;
using testing_geometry::Points;
using testing_geometry::SamePoints;
using testing_geometry::TPathOpRow;

// Runs the five operators from the same current point (1, 2) and checks the four stored values per
// axis, the subpath flag and the new current point. The values are start, first control, second
// control and end.
TEST(CBezierPath, OperatorTable) {
  const struct {
    const char* fault;
    std::function<bool(CBezierPath&)> op;
    Coeffs x, y;
    bool flag;
    CVector2<double> current;
  } rows[] = {
      {"m is a zero-length flagged segment at its point",
       [](CBezierPath& p) { return p.MoveTo(5, 7); },
       {5, 5, 5, 5},
       {7, 7, 7, 7},
       true,
       {5, 7}},
      {"c starts at the current point",
       [](CBezierPath& p) { return p.CurveTo(3, 4, 5, 6, 7, 8); },
       {1, 3, 5, 7},
       {2, 4, 6, 8},
       false,
       {7, 8}},
      {"v takes the current point as first control",
       [](CBezierPath& p) { return p.CurveToV(3, 4, 5, 6); },
       {1, 1, 3, 5},
       {2, 2, 4, 6},
       false,
       {5, 6}},
      {"y takes the end point as second control",
       [](CBezierPath& p) { return p.CurveToY(3, 4, 5, 6); },
       {1, 3, 5, 5},
       {2, 4, 6, 6},
       false,
       {5, 6}},
      {"l keeps its controls on its ends, not at the thirds",
       [](CBezierPath& p) { return p.LineTo(10, 20); },
       {1, 1, 10, 10},
       {2, 2, 20, 20},
       false,
       {10, 20}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    CBezierPath path;
    // The two coordinates differ, so an operator that mixed up x and y or started from (0, 0)
    // would fail.
    ASSERT_TRUE(path.SetCurrentPoint(1, 2));
    EXPECT_EQ(path.SegmentCount(), 0) << "setting the current point adds no segment";
    ASSERT_TRUE(row.op(path));
    ASSERT_EQ(path.SegmentCount(), 1);
    EXPECT_EQ(CoeffsOf(*path.GetSegmentX(0)), row.x);
    EXPECT_EQ(CoeffsOf(*path.GetSegmentY(0)), row.y);
    ASSERT_EQ(path.SubpathFlags().size(), 1u);
    // Just m marks the start of a subpath, so the path as a whole reports a start in that row and
    // in no other.
    EXPECT_EQ(path.SubpathFlags()[0], row.flag);
    EXPECT_EQ(path.HasSubpathStart(), row.flag);
    EXPECT_EQ(path.CurrentPoint(), row.current);
  }
}

TEST(CBezierPath, SegmentsChainFromTheCurrentPoint) {
  CBezierPath path;
  path.LineTo(10, 0);
  EXPECT_EQ(CoeffsOf(*path.GetSegmentX(0)), (Coeffs{0, 0, 10, 10}))
      << "a new path starts at (0, 0)";
  // The curve names only its controls and its end. Its first value on each axis is the end of the
  // line before, (10, 0).
  path.CurveTo(12, 3, 14, 6, 20, 8);
  EXPECT_EQ(CoeffsOf(*path.GetSegmentX(1)), (Coeffs{10, 12, 14, 20}));
  EXPECT_EQ(CoeffsOf(*path.GetSegmentY(1)), (Coeffs{0, 3, 6, 8}));

  // Clip rectangle and flatten mode are both moved off their defaults here, so the checks below
  // can tell what Clear resets from what it keeps.
  path.SetClipRect(NRECT(1, 2, 3, 4));
  path.SetFineFlatten(1);
  path.Clear();
  EXPECT_EQ(path.SegmentCount(), 0);
  EXPECT_TRUE(path.SubpathFlags().empty());
  EXPECT_EQ(path.FlattenMode(), 0) << "Clear returns to normal flattening";
  EXPECT_EQ(path.ClipRect(), NRECT(1, 2, 3, 4)) << "Clear keeps the clip rectangle";
  // The cleared path ended at (20, 8), and this line starts from there. Code that reuses a path
  // and wants another start must set the current point itself.
  path.LineTo(0, 0);
  EXPECT_EQ(CoeffsOf(*path.GetSegmentX(0)), (Coeffs{20, 20, 0, 0}))
      << "after Clear the next segment starts at the cleared path's end";
}

TEST(CBezierPath, IndexQueriesAnswerNullOutside) {
  CBezierPath path;
  path.LineTo(1, 1);
  path.LineTo(2, 0);
  // With two segments the valid indices are 0 and 1. The list tries the neighbour on either side
  // and the extremes of int, where careless index arithmetic would overflow.
  for (int i : {-1, 2, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(path.GetSegmentX(i), nullptr);
    EXPECT_EQ(path.GetSegmentY(i), nullptr);
    // The constant overload is a separate function, so it is asked on its own.
    EXPECT_EQ(std::as_const(path).GetSegmentX(i), nullptr);
  }
  ASSERT_NE(path.GetSegmentX(1), nullptr);
  // The pointer leads into the path's own storage, so a write changes the path directly.
  path.GetSegmentX(1)->c3 = 5;
  EXPECT_EQ(path.XCoefficients()[1].c3, 5) << "the writable pointer reaches the stored segment";
}

TEST(CBezierPath, ResizeAndAddSegment) {
  CBezierPath path;
  path.MoveTo(1, 1);
  path.LineTo(2, 2);
  // Removing the segments leaves the flags of the m and the line behind. Segment count and flag
  // count are thus independent, and code that walks both must check each length.
  ASSERT_TRUE(path.Resize(0));
  EXPECT_EQ(path.SegmentCount(), 0);
  EXPECT_EQ(path.SubpathFlags().size(), 2u) << "Resize leaves the flags alone";
  EXPECT_TRUE(path.HasSubpathStart()) << "and the flags still answer";

  // Growing works on both axes together and fills them with zeros, while the flag list stays at
  // two.
  ASSERT_TRUE(path.Resize(3));
  ASSERT_EQ(path.SegmentCount(), 3);
  EXPECT_EQ(path.YCoefficients().size(), 3u);
  EXPECT_EQ(CoeffsOf(*path.GetSegmentX(2)), (Coeffs{0, 0, 0, 0}))
      << "padding segments are all zero";
  EXPECT_FALSE(path.Resize(-1)) << "a negative count is refused";
  EXPECT_EQ(path.SegmentCount(), 3);

  // The lists already differ in length, 3 segments against 2 flags. The new segment gets index 3
  // but its flag gets index 2, so the flag no longer stands at its segment's index.
  path.AddSegment(true);
  EXPECT_EQ(path.SegmentCount(), 4);
  EXPECT_EQ(path.SubpathFlags().size(), 3u) << "AddSegment appends exactly one flag";
  EXPECT_EQ(CoeffsOf(*path.GetSegmentY(3)), (Coeffs{0, 0, 0, 0}));
}

TEST(CBezierPath, CopyKeepsTheTargetsFlattenMode) {
  CBezierPath source;
  source.MoveTo(1, 2);
  source.CurveTo(3, 4, 5, 6, 7, 8);
  source.SetClipRect(NRECT(0, 0, 50, 60));
  source.SetFineFlatten(1);

  CBezierPath target;
  // The target has a segment and a flag of its own first, so the checks show that assignment
  // replaces them and does not append.
  target.LineTo(99, 99);
  target = source;
  // The source is in fine mode, yet the target stays normal: assignment copies the segments,
  // flags, current point and clip rectangle but not the mode.
  EXPECT_EQ(target.FlattenMode(), 0);
  EXPECT_EQ(target.SegmentCount(), 2);
  // The second segment is the curve, and it starts at x = 1, where the m before it ended.
  EXPECT_EQ(CoeffsOf(target.XCoefficients()[1]), (Coeffs{1, 3, 5, 7}));
  EXPECT_EQ(target.SubpathFlags(), source.SubpathFlags());
  EXPECT_EQ(target.CurrentPoint(), (CVector2<double>(7, 8)));
  EXPECT_EQ(target.ClipRect(), NRECT(0, 0, 50, 60));

  CBezierPath fineTarget;
  // The opposite case: a fine target receives a normal path and keeps its own mode.
  fineTarget.SetFineFlatten(1);
  fineTarget = target;
  EXPECT_EQ(fineTarget.FlattenMode(), 1) << "a fine target stays fine";

  const CBezierPath constructed(source);
  EXPECT_EQ(constructed.FlattenMode(), 0) << "a new copy flattens normally";
  EXPECT_EQ(constructed.SegmentCount(), 2);

  auto& alias = fineTarget;
  // Through the reference, source and target are the same object. An assignment that emptied the
  // target before copying would lose both segments.
  fineTarget = alias;
  EXPECT_EQ(fineTarget.SegmentCount(), 2) << "self-assignment keeps the path";
}

TEST(CBezierPath, NonFiniteNumbersAreRefused) {
  const TPathOpRow rows[] = {
      {"current point NaN", [](CBezierPath& p) { return p.SetCurrentPoint(kNaN, 0); }},
      {"m infinite", [](CBezierPath& p) { return p.MoveTo(0, kInf); }},
      {"c NaN control", [](CBezierPath& p) { return p.CurveTo(0, kNaN, 1, 1, 2, 2); }},
      {"c infinite end", [](CBezierPath& p) { return p.CurveTo(0, 0, 1, 1, -kInf, 2); }},
      {"v NaN", [](CBezierPath& p) { return p.CurveToV(kNaN, 0, 1, 1); }},
      {"y infinite", [](CBezierPath& p) { return p.CurveToY(0, 0, 1, kInf); }},
      {"l NaN", [](CBezierPath& p) { return p.LineTo(kNaN, kNaN); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    CBezierPath path;
    // The path starts with one segment, one flag and a current point away from the origin, so a
    // half-done operator would show in one of the checks below.
    path.MoveTo(3, 4);
    // One bad number is enough to refuse the whole call, wherever it stands among the arguments,
    // and nothing is stored from the good ones.
    EXPECT_FALSE(row.op(path));
    EXPECT_EQ(path.SegmentCount(), 1) << "no segment is added";
    EXPECT_EQ(path.SubpathFlags().size(), 1u);
    EXPECT_EQ(path.CurrentPoint(), (CVector2<double>(3, 4))) << "the current point stays";
  }
}

// Up to length 40 a segment gets 5 steps, above it 0.1 x length cut to a whole number, so 45 gives
// 4. Fine mode multiplies the finished count by 3: 10 becomes 30 and 5 becomes 15.
TEST(CBezierPath, SegmentStepRules) {
  const struct {
    const char* fault;
    double length;
    int fineMode;
    int steps;
  } rows[] = {
      {"40 is not above 40", 40, 0, 5},
      {"45 gives 0.1 x 45 truncated, fewer than at 40", 45, 0, 4},
      {"100 gives 10", 100, 0, 10},
      {"fine mode triples", 100, 1, 30},
      {"fine mode triples the short rule too", 10, 1, 15},
      {"a mode other than 1 is normal", 100, 2, 10},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    CBezierPath path = LineFromOrigin(row.length);
    // The rule compares the length with 40, so the fixture must hit it exactly. A length rounded
    // to just above 40 would give 4 steps in place of 5.
    ASSERT_EQ(path.SegmentLength(0, 5), row.length) << "fixture: the 5-chord length is exact";
    path.SetFineFlatten(row.fineMode);
    EXPECT_EQ(path.SegmentSteps(0), row.steps);
  }
}

// Here the caller supplies the step count for lengths 4 .. 15. The count is not monotonic: 30
// gives 0.2 x 30 = 6 steps, but 31 falls under the next rule and gives 0.1 x 31 = 3.
TEST(CBezierPath, SegmentStepsFromRules) {
  const struct {
    const char* fault;
    double length;
    int steps;
  } rows[] = {
      {"below 4 is one step", 3, 1},  {"4 .. 15 keeps the default", 10, 3},
      {"above 15 is 0.2 x L", 30, 6}, {"above 30 overrides with 0.1 x L", 31, 3},
      {"60 gives 6", 60, 6},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    CBezierPath path = LineFromOrigin(row.length);
    ASSERT_EQ(path.SegmentLength(0, 5), row.length) << "fixture: the 5-chord length is exact";
    EXPECT_EQ(path.SegmentStepsFrom(0, 3), row.steps);
    path.SetFineFlatten(1);
    // The same path is asked again after switching to fine mode, where the single step of a very
    // short segment is tripled too.
    EXPECT_EQ(path.SegmentStepsFrom(0, 3), 3 * row.steps);
  }
  EXPECT_EQ(LineFromOrigin(10).SegmentStepsFrom(0, 7), 7) << "the default is the caller's";
  // The path has one segment, index 0. Asking for index 1 or -1 gives 0 steps, so a loop over the
  // steps does nothing.
  EXPECT_EQ(LineFromOrigin(10).SegmentSteps(1), 0) << "no steps for a segment that does not exist";
  EXPECT_EQ(LineFromOrigin(10).SegmentStepsFrom(-1, 3), 0);
}

// Lengths from scripts or documents may be astronomically large or overflow
// to infinity; the step count must stay bounded and defined.
TEST(CBezierPath, StepCountsAreCapped) {
  CBezierPath huge;
  huge.SetCurrentPoint(0, 0);
  // A tenth of this length is more than 1e11, too large for a 32-bit int, so the cap has to apply
  // before the conversion.
  huge.CurveTo(1e12, 1e12, 2e12, -1e12, 3e12, 0);
  CBezierPath infinite;
  infinite.SetCurrentPoint(-1e308, 0);
  // The arguments are finite and pass the operator's check. The overflow comes later, when the
  // chord lengths are computed.
  infinite.CurveTo(0, 1e308, 0, -1e308, 1e308, 0);
  ASSERT_EQ(infinite.SegmentLength(0, 5), kInf) << "fixture: the chords overflow";
  for (CBezierPath* path : {&huge, &infinite}) {
    SCOPED_TRACE(path == &huge ? "huge" : "infinite");
    EXPECT_EQ(path->SegmentSteps(0), kMaxSegmentSteps);
    EXPECT_EQ(path->SegmentStepsFrom(0, 3), kMaxSegmentSteps);
    path->SetFineFlatten(1);
    // The cap limits the count before fine mode triples it, so a segment in fine mode may reach
    // kFineFlattenFactor times the cap.
    EXPECT_EQ(path->SegmentSteps(0), kFineFlattenFactor * kMaxSegmentSteps);
    CShape shape;
    path->Flatten(shape);
    // One start point plus one point per step. This is the largest list a single segment can give.
    EXPECT_EQ(shape.points.size(), 1u + kFineFlattenFactor * kMaxSegmentSteps);
  }
  // The caller's default is capped in the same way, although the length of 10 would keep it as it
  // is.
  EXPECT_EQ(LineFromOrigin(10).SegmentStepsFrom(0, 1 << 30), kMaxSegmentSteps)
      << "a huge default too";
}

TEST(CBezierPath, FlattenPoints) {
  CBezierPath curve;  // 5-chord length well below 40: five steps
  curve.CurveTo(0, 10, 10, 10, 10, 0);
  Points curvePoints = {{0, 0}};
  for (int k = 1; k <= 5; ++k) {
    // The expected points come from the stored polynomials at t = 0.2, 0.4 .. 1, the same even
    // spacing in t that flattening uses.
    curvePoints.push_back(
        {curve.XCoefficients()[0].Evaluate(k / 5.0), curve.YCoefficients()[0].Evaluate(k / 5.0)});
  }
  CBezierPath thirds;  // straight, but its controls are not on its ends
  // Such controls make the curve move evenly along the line, so its five steps land 6 apart: 6,
  // 12, 18, 24 and 30. The shortcut for straight segments asks for controls on the ends, which
  // LineTo gives.
  thirds.CurveTo(10, 0, 20, 0, 30, 0);
  CBezierPath moveLine;
  // The m has no length but still adds its point, so (0, 0) appears twice: as the path's start and
  // as the end of the m.
  moveLine.MoveTo(0, 0);
  moveLine.LineTo(10, 0);

  const struct {
    const char* fault;
    const CBezierPath* path;
    Points want;
  } rows[] = {
      {"a straight segment adds its end point only", nullptr, {{0, 0}, {10, 0}}},
      {"m adds its point after the start point", &moveLine, {{0, 0}, {0, 0}, {10, 0}}},
      {"a curved segment adds n - 1 inner points and its end", &curve, curvePoints},
      {"controls on the chord are not straight",
       &thirds,
       {{0, 0}, {6, 0}, {12, 0}, {18, 0}, {24, 0}, {30, 0}}},
  };
  const CBezierPath line = LineFromOrigin(10);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    CShape shape;
    // The bounds get recognisable values first, so any write to them would be seen.
    shape.bounds = NRECT(1, 2, 3, 4);
    (row.path ? *row.path : line).Flatten(shape);
    EXPECT_TRUE(SamePoints(shape.points, row.want, 1e-12));
    EXPECT_EQ(shape.bounds, NRECT(1, 2, 3, 4)) << "flattening never touches bounds";
  }
}

TEST(CBezierPath, FlattenAppendsAndFineModeTriples) {
  CBezierPath curve;
  curve.SetCurrentPoint(100, 100);
  curve.CurveTo(100, 110, 110, 110, 110, 100);
  CShape shape;
  shape.points = {{-1, -1}};
  curve.Flatten(shape);
  // One old point and five from the curve. With an empty list there would be a sixth, the start
  // point (100, 100), so that joining several paths into one list leaves it to the caller to
  // provide the start.
  ASSERT_EQ(shape.points.size(), 6u);
  EXPECT_EQ(shape.points[0], (CVector2<double>(-1, -1)));
  EXPECT_NE(shape.points[1], (CVector2<double>(100, 100)))
      << "a non-empty list does not get the first start point";
  EXPECT_EQ(shape.points[5], (CVector2<double>(110, 100)));

  curve.SetFineFlatten(1);
  CShape fine;
  curve.Flatten(fine);
  // Fine mode turns 5 steps into 15, and this empty list gets the start point as well.
  EXPECT_EQ(fine.points.size(), 1u + 15u);

  CShape none;
  CBezierPath().Flatten(none);
  EXPECT_TRUE(none.points.empty()) << "an empty path adds nothing";
  std::vector<CVector2<double>> list;
  // The curve is segment 0 and the path has no other, so index 1 is just past the end.
  curve.FlattenSegment(1, list);
  EXPECT_TRUE(list.empty()) << "a segment that does not exist adds nothing";
}

TEST(CBezierPath, FlattenToOutlinesSplitsAtSubpathStarts) {
  CBezierPath path;
  path.MoveTo(0, 0);
  path.LineTo(10, 0);
  path.LineTo(10, 10);
  path.MoveTo(20, 20);
  path.LineTo(30, 20);
  CShape2 shape;
  // Four old outlines are more than the three expected, so an outline left over from before would
  // change the count.
  shape.outlines = {{{5, 5}}, {{6, 6}}, {{7, 7}}, {{8, 8}}};
  // A flagged segment closes the running outline and opens a new one, and its own point becomes
  // the first there. The end of the previous subpath, (10, 10), is not carried over into the new
  // outline.
  path.FlattenToOutlines(shape);
  ASSERT_EQ(shape.outlines.size(), 3u) << "the old outlines are removed";
  EXPECT_TRUE(shape.outlines[0].empty()) << "the outline before the first m stays empty";
  EXPECT_TRUE(SamePoints(shape.outlines[1], {{0, 0}, {10, 0}, {10, 10}}, 0));
  EXPECT_TRUE(SamePoints(shape.outlines[2], {{20, 20}, {30, 20}}, 0));

  CBezierPath unflagged;
  unflagged.SetCurrentPoint(0, 0);
  unflagged.CurveTo(0, 10, 10, 10, 10, 0);
  unflagged.CurveTo(10, -10, 20, -10, 20, 0);
  unflagged.FlattenToOutlines(shape);
  ASSERT_EQ(shape.outlines.size(), 1u) << "no flag: exactly one outline";
  // One start point and five steps for each of the two curves. Their common point (10, 0) is
  // stored once, as the end of the first curve.
  EXPECT_EQ(shape.outlines[0].size(), 11u);

  // Segments beyond the flag list count as unflagged.
  CBezierPath padded;
  padded.MoveTo(1, 1);
  // Resize also clears the segment that was there, so the m's point (1, 1) becomes (0, 0). Its
  // flag stays, which leaves one flag for three segments.
  padded.Resize(3);
  padded.FlattenToOutlines(shape);
  // The surviving flag at index 0 closes the empty first outline and opens the second. The two
  // segments without a flag then add their points to that one.
  ASSERT_EQ(shape.outlines.size(), 2u);
  EXPECT_TRUE(SamePoints(shape.outlines[1], {{0, 0}, {0, 0}, {0, 0}}, 0));

  // The shape still holds the two outlines from above, so this shows that an empty path clears
  // them too. Callers can rely on at least one outline being there.
  CBezierPath().FlattenToOutlines(shape);
  ASSERT_EQ(shape.outlines.size(), 1u) << "an empty path gives one empty outline";
  EXPECT_TRUE(shape.outlines[0].empty());
}

}  // namespace
}  // namespace tesk
