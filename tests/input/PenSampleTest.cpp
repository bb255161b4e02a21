// Pen packets as stroke points: pressure, smoothing, which strokes take the
// pen, and where a pen stroke ends.
#include "tests/input/StrokeFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace tesk::testing_input {
namespace {

// A document in the middle of a pen stroke: the pen is in range, pressing at 0.6, and the stroke
// flag is already on, so samples can be fed without a press event first. Tests lift the pen by
// setting tablet.pressure to 0 and take it away by clearing tablet.proximity; both must be set
// before the sample that should notice them.
struct TPenDoc : TStrokeDoc {
  TPenDoc() : TStrokeDoc(256, 256, kLayerKind32) {
    tablet.open = tablet.proximity = true;
    tablet.pressure = 0.6;
    event.stroking = 1;
  }
  // Uses the view as it stands at the call, so zoom and origin have to be set before the first
  // sample is mapped.
  CVector2<double> Window(double cx, double cy) const {
    CVector2<double> w;
    view.CanvasToWindow(cx, cy, &w.x, &w.y);
    return w;
  }
  std::uint32_t SampleAtWindow(double wx, double wy) { return event.AddTabletSample(nullptr, wx, wy); }
  std::uint32_t SampleAt(double cx, double cy) {
    const CVector2<double> w = Window(cx, cy);
    return SampleAtWindow(w.x, w.y);
  }
};

TEST(PenSamples, PressureOfThePoints) {
  for (const bool pressureOn : {true, false}) {
    SCOPED_TRACE(pressureOn);
    TPenDoc t;
    t.control.brushPress = pressureOn;
    t.SampleAt(40.0, 60.0);
    t.SampleAt(60.0, 60.0);
    const CBrushStroke& s = t.control.stroke;
    ASSERT_EQ(s.GetPointCount(), 2);
    // The first point has pressure 0 although the tablet already reports 0.6; with brush pressure
    // off, both points get the full 1.0 instead.
    EXPECT_EQ(s.GetPoint(0).pressure, pressureOn ? 0.0 : 1.0) << "a pen stroke starts at pressure 0";
    EXPECT_EQ(s.GetPoint(1).pressure, pressureOn ? 0.6 : 1.0) << "the newest point, not yet smoothed";
  }
}

TEST(PenSamples, SmallMovesAtLowZoomAreAveragedWithTheTwoSmoothedPositions) {
  for (const double zoom : {1.0, 2.0}) {
    SCOPED_TRACE(zoom);
    TPenDoc t;
    t.view.GetInfo().SetZoom(zoom);
    t.SampleAtWindow(100, 100);
    t.SampleAtWindow(110, 100);
    t.SampleAtWindow(120, 100);  // 10 pixels on: not averaged
    // Slot 0 holds the newest x and slot 1 its y; slot 2 holds the x of the sample before.
    EXPECT_EQ(t.event.tabletHistory[0], 120.0);
    EXPECT_EQ(t.event.tabletHistory[2], 110.0);
    // A move of 2 and 1 pixels is small enough to average at zoom 1: x becomes (122 + 120 + 110) /
    // 3 = 117.33 and y becomes 100.33. At zoom 2 the raw 122 stays.
    t.SampleAtWindow(122, 101);
    if (zoom < 2.0) {
      EXPECT_DOUBLE_EQ(t.event.tabletHistory[0], (122.0 + 120.0 + 110.0) / 3.0);
      EXPECT_DOUBLE_EQ(t.event.tabletHistory[1], (101.0 + 100.0 + 100.0) / 3.0);
    } else {
      EXPECT_EQ(t.event.tabletHistory[0], 122.0);
    }
    EXPECT_EQ(t.event.tabletHistory[2], 120.0);
    // The next sample compares with, and averages in, the smoothed position.
    const double prev = t.event.tabletHistory[0];
    // At zoom 1 this gives (119 + 117.33 + 120) / 3 = 118.78. Averaging the raw 122 instead of the
    // smoothed 117.33 would give 120.33 and fail.
    t.SampleAtWindow(119, 101);
    const double expected = zoom < 2.0 ? (119.0 + prev + 120.0) / 3.0 : 119.0;
    EXPECT_DOUBLE_EQ(t.event.tabletHistory[0], expected);
  }
}

TEST(PenSamples, HeavyBrushesAndTheTransformTakeTheMouseInstead) {
  struct TCase {
    const char* what;
    double size;
    bool tabletAsMouse;
    bool transform;
  } cases[] = {{"a brush wider than 100", 150.0, false, false},
               {"the tablet used as a mouse", 4.0, true, false},
               {"a pending transform", 4.0, false, true}};
  // Each row changes one condition and leaves the others harmless, so a failing row points to the
  // rule that broke.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPenDoc t;
    t.Brush().SetSize(c.size);
    t.control.mouseCoordinates = c.tabletAsMouse;
    t.view.transformActive = c.transform;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t.SampleAt(40.0 + 20.0 * i, 60.0), 0u);
    EXPECT_EQ(t.control.stroke.GetPointCount(), 0);
    t.view.transformActive = false;
  }
}

TEST(PenSamples, ALiftedPenEndsItsStrokeAndAnIdlePenDoesNothing) {
  TPenDoc t;
  // The stroke flag is on, yet a sample without pressure adds no point and leaves no undo entry.
  t.tablet.pressure = 0.0;
  EXPECT_EQ(t.SampleAt(40, 40), 0u);
  EXPECT_EQ(t.control.stroke.GetPointCount(), 0);
  EXPECT_EQ(t.undo.GetCount(), 0);
  t.tablet.pressure = 0.7;
  for (int i = 0; i < 8; ++i) t.SampleAt(40.0 + 10.0 * i, 40.0 + 5.0 * i);
  t.tablet.pressure = 0.0;
  // The first sample at pressure 0 after pressed ones closes the stroke: one undo entry is made
  // and the points are cleared, ready for the next stroke.
  t.SampleAt(130, 85);
  EXPECT_EQ(t.undo.GetCount(), 1);
  EXPECT_EQ(t.control.stroke.GetPointCount(), 0);
}

TEST(PenSamples, LeavingTheTabletsRangeEndsTheStroke) {
  TPenDoc t;
  t.tablet.pressure = 0.8;
  for (int i = 0; i < 8; ++i) t.SampleAt(40.0 + 10.0 * i, 40.0 + 5.0 * i);
  ASSERT_GT(t.control.stroke.GetPointCount(), 0);
  // The pen went out of range without a packet of pressure 0: the last
  // packet still pressed.
  t.tablet.proximity = false;
  t.SampleAt(200, 200);
  EXPECT_EQ(t.undo.GetCount(), 1) << "the stroke is recorded";
  EXPECT_EQ(t.control.stroke.GetPointCount(), 0);
  // The next touch starts a new stroke, not a segment from the old one.
  t.tablet.proximity = true;
  // No press event runs here, so the flag that lets samples draw is set again by hand.
  t.event.stroking = 1;
  t.SampleAt(30, 200);
  t.SampleAt(40, 200);
  ASSERT_GE(t.control.stroke.GetPointCount(), 1);
  // A leftover from the old stroke would show up as a first point near its last samples, at x 110
  // or 200.
  EXPECT_NEAR(t.control.stroke.GetPoint(0).x, 30.0, 1e-9);
}

TEST(PenSamples, ThePenEndPointLandsOnThePenAtAnyZoomAndScroll) {
  TPenDoc t;
  t.view.GetInfo().SetZoom(3.0);
  t.view.GetInfo().originX = 37.0;
  t.view.GetInfo().originY = 21.0;
  t.tablet.pressure = 0.8;
  // The last pressed sample lies at (75, 60), well short of the final position (90, 70), so an end
  // point copied from it would be noticed.
  for (int i = 0; i < 6; ++i) t.SampleAt(60.0 + 3.0 * i, 50.0 + 2.0 * i);
  t.tablet.proximity = false;  // the end point joins the stroke as the pen's last position
  t.SampleAt(90.0, 70.0);
  ASSERT_EQ(t.recorder.history.size(), 1u);
  const TStrokePoint& end = t.recorder.history[0].back();
  EXPECT_NEAR(end.x, 90.0, 1e-6);
  EXPECT_NEAR(end.y, 70.0, 1e-6);
}

}  // namespace
}  // namespace tesk::testing_input
