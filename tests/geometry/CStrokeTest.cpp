// CStroke: averaging and thinning of input samples against a hand-moved
// clock, point access, interpolation, Assign and the sample clamp.
#include "geometry/CStroke.h"

#include "platform/testing/CManualClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace tesk {
namespace {

using platform::testing::CManualClock;

// The twist, altitude and azimuth stay at their zero defaults. AddInputPoint writes the averaged
// values back into the sample it is handed, so the tests keep each sample in a named variable and
// build a fresh one for every call.
TStrokePoint At(double x, double y, double pressure = 1.0, std::uint32_t time = 0) {
  TStrokePoint p;
  p.x = x;
  p.y = y;
  p.pressure = pressure;
  p.time = time;
  return p;
}

// A stroke with n emitted points along x (spacing 10), stamped 0, 10, 20 ...
void FillLine(CStroke& stroke, int n) {
  // The third argument forces each point in, because from the ninth point on an unforced one may
  // be thinned. The x values stay at 10 * i only while smoothWindow is 0, so callers set a window
  // after filling. ASSERT_TRUE leaves just this helper when it fails; the calling test runs on.
  for (int i = 0; i < n; ++i) {
    TStrokePoint p = At(10.0 * i, 0.0, 1.0, static_cast<std::uint32_t>(10 * i));
    ASSERT_TRUE(stroke.AddInputPoint(p, 1.0, true, false));
  }
}

TEST(TStrokePoint, StartsAtZero) {
  const TStrokePoint p;
  EXPECT_EQ(p.x, 0.0);
  EXPECT_EQ(p.y, 0.0);
  EXPECT_EQ(p.pressure, 0.0);
  EXPECT_EQ(p.twist, 0.0);
  EXPECT_EQ(p.altitude, 0.0);
  EXPECT_EQ(p.azimuth, 0.0);
  EXPECT_EQ(p.time, 0u);
}

TEST(TStrokePoint, ClampForcesPenValuesIntoRange) {
  // Every ordered comparison with a NaN is false, so a clamp written as two plain comparisons
  // could let it through. The last row demands the lower bound instead, which is -1 for altitude
  // and 0 for the other three.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* fault;
    double pressure, twist, altitude, azimuth;
    double wantPressure, wantTwist, wantAltitude, wantAzimuth;
  } rows[] = {
      {"values above 1 are lowered", 1.3, 2.0, 1.5, 7.0, 1.0, 1.0, 1.0, 1.0},
      {"values below their bound are raised", -0.5, -0.1, -2.0, -3.0, 0.0, 0.0, -1.0, 0.0},
      {"altitude keeps its negative half", 0.5, 0.5, -0.5, 0.5, 0.5, 0.5, -0.5, 0.5},
      {"not-a-number becomes the lower bound", nan, nan, nan, nan, 0.0, 0.0, -1.0, 0.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    // Position and time get values far outside 0 to 1, so a clamp that touched them by mistake
    // would show up in the checks below.
    TStrokePoint p = At(-5.0, 1e9, row.pressure, 0xFFFF'FFFFu);
    p.twist = row.twist;
    p.altitude = row.altitude;
    p.azimuth = row.azimuth;
    p.Clamp();
    EXPECT_EQ(p.pressure, row.wantPressure);
    EXPECT_EQ(p.twist, row.wantTwist);
    EXPECT_EQ(p.altitude, row.wantAltitude);
    EXPECT_EQ(p.azimuth, row.wantAzimuth);
    EXPECT_EQ(p.x, -5.0) << "position is left alone";
    EXPECT_EQ(p.y, 1e9);
    EXPECT_EQ(p.time, 0xFFFF'FFFFu) << "time is left alone";
  }
}

TEST(CStroke, Defaults) {
  const CStroke stroke;
  EXPECT_EQ(stroke.smoothWindow, 0);
  EXPECT_TRUE(stroke.bounds.IsEmpty());
  EXPECT_EQ(stroke.GetPointCount(), 0);
  EXPECT_EQ(stroke.minInterval, 50u);
  EXPECT_EQ(stroke.minSpacing, 5.0);
  EXPECT_EQ(stroke.keepDuplicates, 0);
  EXPECT_EQ(stroke.curveInterpolation, 1);
  EXPECT_EQ(stroke.smoothEmitted, 1);
}

TEST(CStroke, AveragingWindow) {
  CManualClock clock;
  // Raw samples x = 0, 3, 9, 12, 30 with pressures 0.1 .. 0.5.
  const std::vector<double> xs = {0, 3, 9, 12, 30};
  // A window of N averages the newest N + 1 raw samples, or as many as there are at the start.
  // With window 2 the last three values are (0 + 3 + 9) / 3 = 4, (3 + 9 + 12) / 3 = 8 and (9 + 12
  // + 30) / 3 = 17.
  const struct {
    const char* fault;
    int window;
    std::vector<double> wantX;
  } rows[] = {
      {"window 0 leaves samples unchanged", 0, {0, 3, 9, 12, 30}},
      {"window 2: means of one, two, then the last three", 2, {0, 1.5, 4, 8, 17}},
      {"window 1: means of the last two", 1, {0, 1.5, 6, 10.5, 21}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    CStroke stroke;
    stroke.smoothWindow = row.window;
    ASSERT_EQ(row.wantX.size(), xs.size());
    // Five samples stay below the eight that are exempt from thinning, so every unforced call has
    // to return true and point i of the stroke matches sample i.
    for (std::size_t i = 0; i < xs.size(); ++i) {
      // The sample starts again from the raw xs[i]. The call overwrites it with the mean, and the
      // expected values are means of raw input, not means of earlier means.
      TStrokePoint s = At(xs[i], 2.0 * xs[i], 0.1 * static_cast<double>(i + 1));
      s.twist = 0.25;
      ASSERT_TRUE(stroke.AddInputPoint(s, 1.0, false, false));
      EXPECT_DOUBLE_EQ(s.x, row.wantX[i]) << "the caller's sample carries the mean, i = " << i;
      EXPECT_DOUBLE_EQ(s.y, 2.0 * row.wantX[i]);
      EXPECT_DOUBLE_EQ(stroke.GetPoint(static_cast<int>(i)).x, row.wantX[i]);
      EXPECT_EQ(s.twist, 0.25) << "only x, y and pressure are averaged";
    }
  }
  // Pressure gets its own run because the loop above does not check it. The third value is (0.2 +
  // 0.4 + 0.9) / 3 = 0.5, and the fourth drops the 0.2: (0.4 + 0.9 + 0.5) / 3 = 0.6.
  CStroke stroke;
  stroke.smoothWindow = 2;
  const double pressures[] = {0.2, 0.4, 0.9, 0.5};
  const double wantPressure[] = {0.2, 0.3, 0.5, 0.6};
  for (int i = 0; i < 4; ++i) {
    TStrokePoint s = At(i, 0, pressures[i]);
    stroke.AddInputPoint(s, 1.0, false, false);
    EXPECT_DOUBLE_EQ(s.pressure, wantPressure[i]) << "pressure is averaged over the window, i = " << i;
  }
}

TEST(CStroke, ShrinkingTheWindowMidStrokeAveragesOnlyTheNewWindow) {
  CManualClock clock;
  CStroke stroke;
  stroke.smoothWindow = 3;
  for (double x : {0.0, 10.0, 20.0, 30.0}) {
    TStrokePoint s = At(x, 0);
    stroke.AddInputPoint(s, 1.0, false, false);
  }
  // The window holds 0, 10, 20 and 30 at this point. With the new size only 30 and 40 may count,
  // giving 35; dropping just one old sample per call would average 10 to 40 and give 25.
  stroke.smoothWindow = 1;
  TStrokePoint s = At(40, 0);
  stroke.AddInputPoint(s, 1.0, false, false);
  EXPECT_DOUBLE_EQ(s.x, 35.0) << "the window holds at most smoothWindow + 1 samples";
}

TEST(CStroke, DuplicatesAreDroppedEvenWhenForced) {
  CManualClock clock;
  CStroke stroke;
  TStrokePoint a = At(4, 5);
  ASSERT_TRUE(stroke.AddInputPoint(a, 1.0, false, false));
  // The pressure differs but the position is the same, so a duplicate is judged by x and y alone.
  // Force overrides thinning, not this check.
  TStrokePoint same = At(4, 5, 0.3);
  EXPECT_FALSE(stroke.AddInputPoint(same, 1.0, true, false)) << "force does not keep a duplicate";
  EXPECT_EQ(stroke.GetPointCount(), 1);
  // A millionth of a pixel is enough to make a new point. Thinning does not get in the way, as the
  // stroke is still below eight points.
  TStrokePoint otherY = At(4, 5.000001);
  EXPECT_TRUE(stroke.AddInputPoint(otherY, 1.0, false, false)) << "the comparison is exact";

  stroke.keepDuplicates = 1;
  // An exact copy of the last stored point, which would be refused with the setting off. The final
  // count of 3 is made up of a, otherY and this copy.
  TStrokePoint again = otherY;
  EXPECT_TRUE(stroke.AddInputPoint(again, 1.0, false, false)) << "kept when keepDuplicates is set";
  EXPECT_EQ(stroke.GetPointCount(), 3);
}

TEST(CStroke, FirstEightPointsAreNeverThinned) {
  CManualClock clock(1000);
  CStroke stroke;
  for (int i = 0; i < 8; ++i) {
    // The x values must differ, if only slightly, or the duplicate check would refuse the points
    // before the exemption from thinning could be seen.
    TStrokePoint s = At(0.01 * i, 0, 1.0, 1000);  // no time passes, a hundredth of a pixel apart
    EXPECT_TRUE(stroke.AddInputPoint(s, 1.0, false, false)) << "point " << i;
  }
  // This lies 0.43 px from the eighth point at 0.07 and 0 ms after it, so it misses both the 5 px
  // spacing and the 50 ms interval.
  TStrokePoint ninth = At(0.5, 0, 1.0, 1000);
  EXPECT_FALSE(stroke.AddInputPoint(ninth, 1.0, false, false)) << "the ninth is thinned";
  EXPECT_EQ(stroke.GetPointCount(), 8);
}

TEST(CStroke, ThinningByTimeAndDistance) {
  const std::uint32_t stamp = 5000;
  // Past the eighth point, a sample is kept when it reaches either limit, 50 ms or 5 px, with
  // equality counting as reached. Distance is multiplied by the scale first: 1 * 6 = 6 passes,
  // while 6 * 0.5 = 3 does not.
  const struct {
    const char* fault;
    double dx;            // screen pixels from the last point (scale 1)
    double scale;
    std::uint32_t after;  // ms after the last point's stamp
    bool force;
    bool want;
  } rows[] = {
      {"1 px after 10 ms is dropped", 1, 1, 10, false, false},
      {"1 px after 10 ms is kept when forced", 1, 1, 10, true, true},
      {"6 px is emitted", 6, 1, 10, false, true},
      {"exactly the spacing is emitted", 5, 1, 10, false, true},
      {"60 ms is emitted", 1, 1, 60, false, true},
      {"exactly the interval is emitted", 1, 1, 50, false, true},
      {"49 ms and 4.9 px are dropped", 4.9, 1, 49, false, false},
      {"spacing is measured scaled: 1 canvas px at zoom 6", 1, 6, 10, false, true},
      {"spacing is measured scaled: 6 canvas px at zoom 0.5", 6, 0.5, 10, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    CManualClock clock(stamp);
    CStroke stroke;
    // Eight points use up the exemption, so the sample under test is the first that can be
    // thinned. They end at x = 107, from which dx is measured, and all carry the same stamp, so
    // the elapsed time is exactly row.after.
    for (int i = 0; i < 8; ++i) {
      TStrokePoint s = At(100.0 + i, 0, 1.0, stamp);
      ASSERT_TRUE(stroke.AddInputPoint(s, 1.0, false, false));
    }
    clock.Set(stamp + row.after);
    TStrokePoint s = At(107.0 + row.dx, 0, 1.0, clock.Now());
    EXPECT_EQ(stroke.AddInputPoint(s, row.scale, row.force, false), row.want);
    EXPECT_EQ(stroke.GetPointCount(), row.want ? 9 : 8);
  }
}

TEST(CStroke, ElapsedTimeSurvivesTheClockWrap) {
  // Elapsed time has to be an unsigned 32-bit difference. 0xFFFFFFE2 is 30 ms before the wrap and
  // 0x1E is 30 ms after it, so now - stamp gives 60; the second row gives 5 + 5 = 10. Comparing
  // the raw stamps would make the new sample look older than the last one.
  const struct {
    const char* fault;
    std::uint32_t stamp, now;
    bool want;
  } rows[] = {
      {"60 ms across the wrap is emitted", 0xFFFF'FFE2u, 0x1Eu, true},
      {"10 ms across the wrap is dropped", 0xFFFF'FFFBu, 0x05u, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    CManualClock clock(row.stamp);
    CStroke stroke;
    for (int i = 0; i < 8; ++i) {
      TStrokePoint s = At(i, 0, 1.0, row.stamp);
      ASSERT_TRUE(stroke.AddInputPoint(s, 1.0, false, false));
    }
    clock.Set(row.now);
    // Half a pixel from the last point at x = 7 is far below the spacing, so the elapsed time
    // alone decides.
    TStrokePoint s = At(7.5, 0, 1.0, row.now);
    EXPECT_EQ(stroke.AddInputPoint(s, 1.0, false, false), row.want);
  }
}

TEST(CStroke, FirstGivesSevenCopiesOnce) {
  CManualClock clock;
  CStroke stroke;
  TStrokePoint a = At(3, 4, 0.5);
  // The last argument marks the first sample of a stroke, which is stored seven times. The copies
  // share one position, yet they are all stored although keepDuplicates is 0.
  ASSERT_TRUE(stroke.AddInputPoint(a, 1.0, false, true));
  ASSERT_EQ(stroke.GetPointCount(), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(stroke.GetPoint(i).x, 3.0);
    EXPECT_EQ(stroke.GetPoint(i).pressure, 0.5);
  }
  TStrokePoint b = At(5, 4);
  // The flag is passed again on a stroke that already has points. It then has no effect and a
  // single point is added: 7 + 1 = 8.
  ASSERT_TRUE(stroke.AddInputPoint(b, 1.0, false, true));
  EXPECT_EQ(stroke.GetPointCount(), 8) << "first counts only on an empty stroke";
}

TEST(CStroke, ClearEmptiesPointsWindowAndBoundsButKeepsSettings) {
  CManualClock clock;
  CStroke stroke;
  stroke.smoothWindow = 2;
  stroke.minSpacing = 9.0;
  stroke.bounds.Set(1, 2, 3, 4);
  // This leaves 100 in the averaging window. If Clear kept it, the sample at 10 further down would
  // come back as (100 + 10) / 2 = 55.
  TStrokePoint a = At(100, 0);
  stroke.AddInputPoint(a, 1.0, false, false);
  stroke.Clear();
  EXPECT_EQ(stroke.GetPointCount(), 0);
  EXPECT_TRUE(stroke.bounds.IsEmpty());
  EXPECT_EQ(stroke.smoothWindow, 2);
  EXPECT_EQ(stroke.minSpacing, 9.0);
  TStrokePoint b = At(10, 0);
  stroke.AddInputPoint(b, 1.0, false, false);
  EXPECT_EQ(b.x, 10.0) << "the old input window does not leak into the next stroke";
}

TEST(CStroke, GetPointAndPointRefClamp) {
  CStroke stroke;
  const TStrokePoint none = stroke.GetPoint(3);
  EXPECT_EQ(none.x, 0.0) << "an empty stroke gives a zero point";
  EXPECT_EQ(none.pressure, 0.0);
  EXPECT_EQ(none.time, 0u);
  // An index into an empty stroke has nothing to refer to, so the write goes to a separate point
  // that is reset on each call. The 77 must not be visible through the next reference.
  stroke.PointRef(0).x = 77.0;  // a scratch point: harmless, and not part of the stroke
  EXPECT_EQ(stroke.GetPointCount(), 0);
  EXPECT_EQ(stroke.PointRef(0).x, 0.0) << "the scratch point starts at zero each time";

  FillLine(stroke, 4);
  // An index is clamped to the ends instead of failing: -5 reads point 0, while 7 and 99 both
  // reach point 3, the last of four.
  EXPECT_EQ(stroke.GetPoint(-5).x, 0.0);
  EXPECT_EQ(stroke.GetPoint(4 + 3).x, 30.0);
  EXPECT_EQ(stroke.GetPoint(2).x, 20.0);
  stroke.PointRef(99).y = 5.0;
  EXPECT_EQ(stroke.GetPoint(3).y, 5.0) << "PointRef changes the clamped point in place";
}

TEST(CStroke, InterpolationEnds) {
  CManualClock clock;
  CStroke stroke;
  // The points are unevenly spaced and change direction, so a curve that missed its end points
  // would not be hidden by symmetry. Segments 0 and 2 also lack a neighbour on one side, which
  // covers the curve's handling of both stroke ends.
  const double xs[] = {0, 10, 25, 27};
  const double ys[] = {0, 5, -4, 8};
  for (int i = 0; i < 4; ++i) {
    TStrokePoint p = At(xs[i], ys[i], 0.2 * (i + 1));
    stroke.AddInputPoint(p, 1.0, false, false);
  }
  ASSERT_EQ(stroke.GetPointCount(), 4);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TStrokePoint p = stroke.GetPoint(i);
    const TStrokePoint q = stroke.GetPoint(i + 1);
    // The chord is the straight distance between points i and i + 1. It is the same for every t,
    // and the curve reports it too, not its own arc length.
    const double chordWant = std::hypot(q.x - p.x, q.y - p.y);
    double x, y, pr, chord;
    ASSERT_TRUE(stroke.InterpolateLinear(i, 0.0, x, y, pr, chord));
    EXPECT_DOUBLE_EQ(x, p.x);
    EXPECT_DOUBLE_EQ(y, p.y);
    EXPECT_DOUBLE_EQ(pr, p.pressure);
    EXPECT_DOUBLE_EQ(chord, chordWant);
    ASSERT_TRUE(stroke.InterpolateLinear(i, 1.0, x, y, pr, chord));
    EXPECT_DOUBLE_EQ(x, q.x);
    EXPECT_DOUBLE_EQ(y, q.y);
    EXPECT_DOUBLE_EQ(pr, q.pressure);
    ASSERT_TRUE(stroke.InterpolateCurve(i, 0.0, x, y, pr, chord));
    // EXPECT_EQ asks for identical bits here, where the linear checks above allow a few units of
    // rounding, so consecutive curve pieces join without a gap.
    EXPECT_EQ(x, p.x) << "the curve starts exactly on point i";
    EXPECT_EQ(y, p.y);
    EXPECT_DOUBLE_EQ(pr, p.pressure);
    EXPECT_DOUBLE_EQ(chord, chordWant);
    ASSERT_TRUE(stroke.InterpolateCurve(i, 1.0, x, y, pr, chord));
    EXPECT_EQ(x, q.x) << "and ends exactly on point i + 1";
    EXPECT_EQ(y, q.y);
    EXPECT_DOUBLE_EQ(pr, q.pressure);
  }
  double x, y, pr, chord;
  ASSERT_TRUE(stroke.InterpolateLinear(0, 0.5, x, y, pr, chord));
  EXPECT_DOUBLE_EQ(x, 5.0);
  EXPECT_DOUBLE_EQ(y, 2.5);
  EXPECT_DOUBLE_EQ(pr, 0.3);
}

TEST(CStroke, CurveOnCollinearEvenPointsStaysOnTheLine) {
  CManualClock clock;
  CStroke stroke;
  for (int i = 0; i < 4; ++i) {
    TStrokePoint p = At(10.0 * i, 5.0 * i);
    stroke.AddInputPoint(p, 1.0, false, false);
  }
  // Points 1 and 2 are (10, 5) and (20, 10) on the line y = x / 2. Only the line and the open
  // range of x are checked, because x is not expected to move evenly with t.
  for (double t : {0.25, 0.5, 0.75}) {
    SCOPED_TRACE(t);
    double x, y, pr, chord;
    ASSERT_TRUE(stroke.InterpolateCurve(1, t, x, y, pr, chord));
    EXPECT_GT(x, 10.0);  // tension 0.2 spaces the parameter unevenly, but along the chord
    EXPECT_LT(x, 20.0);
    EXPECT_NEAR(y, 0.5 * x, 1e-12);
  }
  double x, y, pr, chord;
  ASSERT_TRUE(stroke.InterpolateCurve(0, 0.5, x, y, pr, chord));
  EXPECT_NEAR(y, 0.5 * x, 1e-12) << "the first piece reuses its end point and stays on the line";
}

TEST(CStroke, InterpolationOnAnEmptyStrokeFailsWithZeros) {
  const CStroke stroke;
  // The nines show that the outputs are really written on failure, so a caller that ignores the
  // false result reads zeros and not stale values.
  double x = 9, y = 9, pr = 9, chord = 9;
  EXPECT_FALSE(stroke.InterpolateLinear(0, 0.5, x, y, pr, chord));
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(chord, 0.0);
  x = y = pr = chord = 9;
  EXPECT_FALSE(stroke.InterpolateCurve(0, 0.5, x, y, pr, chord));
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(pr, 0.0);
}

TEST(CStroke, AssignCopiesPointsAndSettingsOnly) {
  CManualClock clock;
  CStroke source;
  FillLine(source, 5);
  // Each setting gets a value different from its default, so a setting that Assign forgot would be
  // noticed. The window is changed after FillLine, so filling leaves no samples in the source's
  // averaging window.
  source.smoothWindow = 3;
  source.minInterval = 7;
  source.minSpacing = 2.5;
  source.keepDuplicates = 1;
  source.curveInterpolation = 0;
  source.smoothEmitted = 0;
  source.bounds.Set(1, 1, 9, 9);

  CStroke target;
  FillLine(target, 9);
  target.smoothWindow = 1;
  // The target was filled with window 0, so this 500 is the only sample its averaging window holds
  // when Assign runs.
  TStrokePoint w = At(500, 0);
  target.AddInputPoint(w, 1.0, true, false);  // one sample in the window
  target.Assign(source);
  ASSERT_EQ(target.GetPointCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(target.GetPoint(i).x, source.GetPoint(i).x);
  EXPECT_EQ(target.smoothWindow, 3);
  EXPECT_EQ(target.minInterval, 7u);
  EXPECT_EQ(target.minSpacing, 2.5);
  EXPECT_EQ(target.keepDuplicates, 1);
  EXPECT_EQ(target.curveInterpolation, 0);
  EXPECT_EQ(target.smoothEmitted, 0);
  EXPECT_TRUE(target.bounds.IsEmpty()) << "bounds are not copied";
  // The assigned window of 3 would allow four samples, but just 500 and 100 are there, giving 300.
  // Had Assign cleared the window or taken over the source's empty one, the result would be 100.
  TStrokePoint s = At(100, 0);
  target.AddInputPoint(s, 1.0, true, false);
  EXPECT_DOUBLE_EQ(s.x, 300.0) << "the target's own input window stays: (500 + 100) / 2";
}

}  // namespace
}  // namespace tesk
