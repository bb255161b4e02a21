// The press on the snap guides: guide and curve points placed one by one,
// and the curve editor's button bar.
#include "engine/RefreshFlags.h"

#include "tests/input/PressFixture.h"

#include <gtest/gtest.h>

namespace tesk::testing_input {
namespace {

TEST(PressGuide, CurvePointsArePlacedAndTakenBackOneByOne) {
  TPressDoc t;
  t.snap.SetBrushSnap(kBrushSnapCurve);
  t.snap.settingGuide = 1;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.PressAt({10.5 + i * 20, 30.5}) & kRefreshSnap, kRefreshSnap);
    t.Release();
  }
  ASSERT_EQ(t.snap.curvePoints.size(), 3u);
  EXPECT_EQ(t.snap.curvePoints[2].x, 50.5);
  EXPECT_EQ(t.event.stroking, 0);  // the press ended at the guide
  t.PressAt({90.5, 90.5}, 1);
  EXPECT_EQ(t.snap.curvePoints.size(), 2u);
  t.snap.curvePoints.clear();
  t.PressAt({90.5, 90.5}, 1);
  EXPECT_TRUE(t.snap.curvePoints.empty());
  EXPECT_EQ(t.snap.settingGuide, 1);
}

TEST(PressGuide, CtrlDuringCurvePlacementClearsAtRelease) {
  TPressDoc t;
  t.snap.SetBrushSnap(kBrushSnapCurve);
  t.snap.settingGuide = 1;
  t.Hold({vk::kControl});
  t.PressAt({10.5, 10.5});
  EXPECT_TRUE(t.snap.curvePoints.empty());
  EXPECT_EQ(t.snap.clearOnRelease, 1);
}

TEST(PressGuide, RadialPlacementWithCtrlEndsAtTheFourthPoint) {
  TPressDoc t;
  t.snap.SetBrushSnap(kBrushSnapRadial);
  t.snap.settingGuide = 1;
  t.snap.vanishPointCount = 7;  // out of range: starts again at 0
  t.Hold({vk::kControl});
  // Two lines that meet (the view drops a construction of parallel lines).
  const CVector2<double> points[] = {{10.5, 10.5}, {30.5, 30.5}, {10.5, 80.5}, {30.5, 60.5}};
  for (const auto& p : points) {
    t.PressAt(p);
    t.Release();
  }
  EXPECT_EQ(t.snap.vanishPointCount, 4);
  EXPECT_EQ(t.snap.vanishPoints[0].x, 10.5);
  EXPECT_EQ(t.snap.vanishPoints[3].y, 60.5);
  EXPECT_EQ(t.snap.settingGuide, 0);
  EXPECT_EQ(t.snap.radialKind, 1);
  // Placement is off: a fifth press goes on through the press.
  t.PressAt({60.5, 20.5});
  EXPECT_EQ(t.snap.vanishPointCount, 4);
  EXPECT_EQ(t.event.stroking, 1);
}

TEST(PressGuide, RightPressTakesBackARadialPoint) {
  TPressDoc t;
  t.snap.SetBrushSnap(kBrushSnapRadial);
  t.snap.settingGuide = 1;
  t.snap.vanishPointCount = 2;
  t.Hold({vk::kControl});
  t.PressAt({10.5, 20.5}, 1);
  EXPECT_EQ(t.snap.vanishPointCount, 1);
  EXPECT_EQ(t.snap.settingGuide, 1);
}

TEST(PressGuide, OtherPlacementsEndAtThePress) {
  const std::uint8_t modes[] = {kBrushSnapParallel, kBrushSnapRadial, kBrushSnapConcentric};
  for (const std::uint8_t mode : modes) {
    SCOPED_TRACE(int(mode));
    TPressDoc t;
    t.snap.SetBrushSnap(mode);
    t.snap.settingGuide = 1;
    EXPECT_EQ(t.PressAt({10.5, 20.5}), kRefreshSnap);
    EXPECT_EQ(t.snap.settingGuide, 0);
    EXPECT_EQ(t.snap.vanishPointCount, 0);
    EXPECT_EQ(t.event.stroking, 0);
  }
  // Shift held: the placement is not edited and the press runs on.
  TPressDoc shift;
  shift.snap.SetBrushSnap(kBrushSnapCurve);
  shift.snap.settingGuide = 1;
  shift.Hold({vk::kShift});
  shift.PressAt({10.5, 20.5});
  EXPECT_EQ(shift.snap.settingGuide, 1);
  EXPECT_TRUE(shift.snap.curvePoints.empty());
  EXPECT_EQ(shift.event.stroking, 1);
}

// A curve with the editor bar laid out as the view draws it.
struct TCurveDoc : TPressDoc {
  TCurveDoc() {
    snap.SetBrushSnap(kBrushSnapCurve);
    snap.curvePoints = {{20.0, 10.0}, {40.0, 30.0}, {60.0, 20.0}};
    const CVector2<double> bar = ToWindow({10.0, 40.0});
    const int x = static_cast<int>(bar.x), y = static_cast<int>(bar.y);
    snap.curvePanelRect.Set(x, y, 150, 24);
    snap.panelButtons[3].rect.Set(x + 2, y + 2, 20, 20);   // rotate
    snap.panelButtons[1].rect.Set(x + 24, y + 2, 20, 20);  // up/down
    snap.panelButtons[2].rect.Set(x + 46, y + 2, 20, 20);  // mirror
    snap.panelButtons[0].rect.Set(x + 128, y + 2, 20, 20); // close
  }
  // The canvas point at window offset (dx, dy) from the bar's corner.
  CVector2<double> OnBar(int dx, int dy) const {
    CVector2<double> c;
    view.WindowToCanvas(snap.curvePanelRect.x + dx + 0.5, snap.curvePanelRect.y + dy + 0.5, &c.x, &c.y);
    return c;
  }
};

TEST(PressGuide, CurveBarButtons) {
  struct TCase {
    const char* what;
    int dx, dy;
    std::uint32_t flags;
    std::uint8_t snapAfter;
    double firstX, firstY;  // of the first control point after the press
    std::uint8_t rotate, move;
  } cases[] = {
      {"close", 130, 5, kRefreshSnap, kBrushSnapOff, 20.0, 10.0, 0, 0},
      {"up/down", 26, 5, kRefreshCanvas, kBrushSnapCurve, 20.0, 30.0, 0, 0},  // y: 10 + 30 - y
      {"mirror", 48, 5, kRefreshCanvas, kBrushSnapCurve, 60.0, 10.0, 0, 0},  // x: 20 + 60 - x
      {"rotate", 4, 5, 0, kBrushSnapCurve, 20.0, 10.0, 1, 0},
      {"bar right of the mirror", 90, 5, 0, kBrushSnapCurve, 20.0, 10.0, 0, 1},
      {"left margin", 0, 5, 0, kBrushSnapCurve, 20.0, 10.0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TCurveDoc t;
    EXPECT_EQ(t.PressAt(t.OnBar(c.dx, c.dy)), c.flags);
    EXPECT_EQ(t.snap.GetBrushSnap(), c.snapAfter);
    EXPECT_EQ(t.snap.curvePoints[0].x, c.firstX);
    EXPECT_EQ(t.snap.curvePoints[0].y, c.firstY);
    EXPECT_EQ(t.snap.rotateCurve, c.rotate);
    EXPECT_EQ(t.snap.dragCurve, c.move);
    EXPECT_EQ(t.event.stroking, 0);  // the bar takes the press
    if (c.rotate || c.flags == kRefreshCanvas) {
      EXPECT_EQ(t.snap.curveBase, t.snap.curvePoints);
    }
  }
}

TEST(PressGuide, CurveBarLeavesFewerThanTwoPointsAndSkipsUnderSpace) {
  TCurveDoc few;
  few.snap.curvePoints = {{20.0, 10.0}};
  few.PressAt(few.OnBar(26, 5));
  EXPECT_EQ(few.snap.curvePoints[0].y, 10.0);

  TCurveDoc space;
  space.Hold({vk::kSpace});
  space.PressAt(space.OnBar(130, 5));
  EXPECT_EQ(space.snap.GetBrushSnap(), kBrushSnapCurve);
  EXPECT_EQ(space.event.stroking, 1);
}

TEST(PressGuide, CtrlPressGrabsTheNearestControlPoint) {
  TCurveDoc t;
  t.Hold({vk::kControl});
  t.PressAt({41.5, 31.5});
  EXPECT_EQ(t.snap.dragCurvePoint, 1);
  EXPECT_EQ(t.snap.dragPointIndex, 1);
  EXPECT_EQ(t.event.stroking, 1);  // off the bar the press goes on
}

}  // namespace
}  // namespace tesk::testing_input
