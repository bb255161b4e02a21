// Stroke points: the set-up of the point filter and the brush kind, the keys
// and buttons that hold points back, the brush snaps with their lock at 20
// window pixels and the redraw on the guide.
#include "input/CMangaEvent.h"

#include "core/MathUtil.h"
#include "core/MessageTable.h"
#include "image/CImage8.h"
#include "platform/TextConvert.h"
#include "platform/VirtualKeys.h"
#include "scene3d/CScene3D.h"

#include "tests/input/StrokeFixture.h"
#include "vector/CMangaVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

namespace tesk {
namespace {

namespace vkeys = platform::vk;
using testing_input::StrokeLine;
using testing_input::TStrokeDoc;

// These tests drive the stroke input end to end on a small document and then read back what each
// stage left behind. A press through Begin configures the filter, picks the brush kind and feeds
// points; each point may be held back, snapped and drawn before End closes the stroke and leaves
// an undo entry. Some tests skip Begin and call one stage directly, setting the stroking flag
// themselves. Key state, tablet, snap settings and view are shared by these stages, so a test sets
// them before the first point. Checks made between Begin and End matter, because ending the stroke
// clears its points.
TEST(StrokePoints, ConfigureStrokeSetsTheFilterForToolAndSnap) {
  TStrokeDoc t(64, 64, kLayerKind32);
  t.control.brushBuffer = 7;
  t.control.brushBezier = 1;
  t.event.ConfigureStroke(1.0, &t.Layer());
  // A reference, so the later checks read the values left by the newest ConfigureStroke call.
  const CBrushStroke& s = t.control.stroke;
  EXPECT_EQ(s.smoothWindow, 7);
  EXPECT_EQ(s.minInterval, 25u);
  EXPECT_EQ(s.minSpacing, 1.0);
  EXPECT_EQ(s.keepDuplicates, 1);
  EXPECT_EQ(s.curveInterpolation, 1);
  EXPECT_EQ(s.smoothEmitted, 1);
  // The buffer and curve settings stay as they were, so the zero interval and the dropped
  // keepDuplicates come from the tool alone.
  t.UseTool(0, 1);  // dot brush
  t.event.ConfigureStroke(1.0, &t.Layer());
  EXPECT_EQ(s.minInterval, 0u);
  EXPECT_EQ(s.keepDuplicates, 0);
  // brushBuffer is still 7 and the dot brush is still the tool. The window of 0 shows that the
  // set-up overrides the stored setting instead of copying it.
  t.snap.SetBrushSnap(kBrushSnapRadial);
  t.event.ConfigureStroke(1.0, &t.Layer());
  EXPECT_EQ(s.smoothWindow, 0) << "no latency correction under a snap";
  EXPECT_EQ(s.smoothEmitted, 0);
}

// The kind comes from three inputs: the tool's group and sub number, the sign of the first point's
// altitude, and whether Z is held alone. Either a negative altitude or Z turns a drawing brush
// into its eraser counterpart, and the dot brush keeps its own eraser kind.
TEST(StrokePoints, SelectBrushKind) {
  struct TCase {
    const char* name;
    std::uint8_t group, sub;
    double altitude;
    bool onlyZ;
    std::uint8_t kind;
  };
  const TCase cases[] = {
      {"brush", 0, 0, 0.0, false, kBrushPen},
      {"eraser tool", 0, 3, 0.0, false, kBrushEraser},
      {"brush, right button or pen tail", 0, 0, -1.0, false, kBrushEraser},
      {"dot brush", 0, 1, 0.0, false, kBrushDot},
      {"dot brush, pen tail", 0, 1, -0.5, false, kBrushDotEraser},
      {"dot brush, only Z", 0, 1, 0.0, true, kBrushDotEraser},
      {"brush, only Z", 0, 0, 0.0, true, kBrushEraser},
      {"stamp, copy", 0, 2, 0.0, false, kBrushCopyStamp},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TStrokeDoc t(64, 64, kLayerKind32);
    t.UseTool(c.group, c.sub);
    // Z goes into the event's own key record, not the ui key state that the held-key test uses,
    // because that record is what tells Z alone from Z among other keys.
    if (c.onlyZ) t.event.keys.KeyDown(vkeys::kZ);
    TStrokePoint first;
    first.altitude = c.altitude;
    EXPECT_TRUE(t.event.SelectBrushKind(first));
    EXPECT_EQ(t.event.brush.GetKind(), c.kind);
    // The kind is held twice, in the brush and in the event, and the two must agree after each
    // selection.
    EXPECT_EQ(t.event.brushKind, c.kind);
  }
}

TEST(StrokePoints, PatternStampTakesTheCurrentPatternImages) {
  TStrokeDoc t(64, 64, kLayerKind32);
  t.UseTool(0, 2);
  t.control.stampMode = 1;
  TStrokePoint first;
  ASSERT_TRUE(t.event.SelectBrushKind(first));
  EXPECT_EQ(t.event.brush.GetKind(), kBrushPatternStamp);
  // Selection still succeeds without a pattern source; the brush just has a null image.
  EXPECT_EQ(t.event.brush.stampPattern8, nullptr) << "no pattern library: no images";

  CImage8 pattern(4, 4);
  // The callback hands back up to one image per pixel format, with null for the formats the
  // pattern does not have.
  t.control.stampPatterns = [&pattern](const CImage32*& p32, const CImage8*& p8, const CImage1*& p1) {
    p32 = nullptr;
    p8 = &pattern;
    p1 = nullptr;
    return true;
  };
  ASSERT_TRUE(t.event.SelectBrushKind(first));
  // The brush holds the very address the callback gave, not a copy, so the image has to outlive
  // its use by the brush.
  EXPECT_EQ(t.event.brush.stampPattern8, &pattern);
  EXPECT_EQ(t.event.brush.stampPattern32, nullptr);
  // The next stroke of another kind starts without them.
  t.control.stampMode = 0;
  // The brush object is reused between strokes, so a change of kind has to clear the borrowed
  // pointer or the old pattern would linger in it.
  ASSERT_TRUE(t.event.SelectBrushKind(first));
  EXPECT_EQ(t.event.brush.stampPattern8, nullptr);
}

// A held key stops points before they reach the stroke and leaves a warning that names the keys.
// The names come in a fixed order, whatever order the keys went down in: Shift then Space still
// reads as Space, Shift.
TEST(StrokePoints, HeldKeysAndTheMiddleButtonHoldPointsBack) {
  struct TCase {
    const char* name;
    std::initializer_list<std::uint16_t> keys;
    const char* warning;  // UTF-8; null: none
  };
  const TCase cases[] = {
      {"Space", {vkeys::kSpace}, "[Space] キーが押されています"},
      {"Space and Shift", {vkeys::kShift, vkeys::kSpace}, "[Space][Shift] キーが押されています"},
      {"no-conversion and A", {vkeys::kA, vkeys::kNonConvert}, "[無変換][A] キーが押されています"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TStrokeDoc t(128, 128, kLayerKind32);
    // The keys go down before Begin, since the hold is judged as the points arrive.
    for (std::uint16_t k : c.keys) t.ui.SetKeyDown(k, true);
    t.Begin(StrokeLine({20, 20}, {100, 90}, 20));
    EXPECT_EQ(t.control.stroke.GetPointCount(), 0);
    // The warning is kept in Shift-JIS, so the UTF-8 literal is converted before the comparison.
    EXPECT_EQ(t.event.keyWarnText, platform::Utf8ToSjis(c.warning));
  }
  TStrokeDoc t(128, 128, kLayerKind32);
  t.Begin(StrokeLine({20, 20}, {100, 90}, 20), 2);
  EXPECT_EQ(t.control.stroke.GetPointCount(), 0) << "the middle button never draws";
  // No tile means that nothing was painted at all, which is stronger than an empty point list
  // after the fact.
  EXPECT_FALSE(t.Layer().pixels32.HasAnyTile());
}

// With a pen in proximity the mouse points are dropped, so that one movement is not drawn from
// both devices. Two things let them through: the mouse coordinates setting, and a brush size above
// 100, here 120.
TEST(StrokePoints, MousePointsGiveWayToThePenUnlessTheBrushIsHeavy) {
  struct TCase {
    const char* name;
    bool pen;
    bool mouseCoordinates;
    double size;
    bool drawn;
  };
  const TCase cases[] = {{"no pen", false, false, 4.0, true},
                         {"pen", true, false, 4.0, false},
                         {"pen, mouse coordinates", true, true, 4.0, true},
                         {"pen, brush wider than 100", true, false, 120.0, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TStrokeDoc t(256, 256, kLayerKind32, c.size);
    t.tablet.open = t.tablet.proximity = c.pen;
    t.control.mouseCoordinates = c.mouseCoordinates;
    // No press is made here, so the flag that marks a running stroke is set by hand.
    t.event.stroking = 1;
    double wx = 0.0, wy = 0.0;
    // MakeStrokePoint takes window coordinates, so the canvas point is converted through the view
    // first.
    t.view.CanvasToWindow(100, 100, &wx, &wy);
    t.event.MakeStrokePoint(nullptr, 0, wx, wy, false);
    EXPECT_EQ(t.control.stroke.GetPointCount() > 0, c.drawn);
  }
}

// The result is the direction opposite to the offset: (1, 0) gives pi and (-1, 0) gives 0. A zero
// offset has no direction, and the angle comes out as 0 here.
TEST(StrokePoints, PointAngleAwayFrom) {
  double angle = 0.0;
  PointAngleAwayFrom(1.0, 0.0, angle);
  EXPECT_DOUBLE_EQ(angle, kPi) << "turned away from the offset";
  angle = 0.0;
  PointAngleAwayFrom(-1.0, 0.0, angle);
  EXPECT_DOUBLE_EQ(angle, 0.0);
  angle = 0.0;
  PointAngleAwayFrom(0.0, 0.0, angle);
  EXPECT_DOUBLE_EQ(angle, 0.0);
}

TEST(StrokePoints, Projections) {
  TStrokeDoc t(64, 64, kLayerKind32);
  // The projections run through the press position, so setting it is all the stroke state they
  // need here.
  t.event.pressPos = {10.0, 20.0};
  double x = 0.0, y = 0.0;
  t.snap.axisOrientation = 1;
  t.event.SnapToAxis(30.0, 40.0, &x, &y);
  EXPECT_EQ(x, 10.0) << "vertical keeps y";
  EXPECT_EQ(y, 40.0);
  t.snap.axisOrientation = 0;
  t.event.SnapToAxis(30.0, 40.0, &x, &y);
  EXPECT_EQ(x, 30.0);
  EXPECT_EQ(y, 20.0);
  t.snap.parallelAngle = 0.0;
  t.event.SnapToParallel(10.0, 20.0, &x, &y);
  EXPECT_DOUBLE_EQ(x, 10.0) << "r = 0 gives the press position";
  EXPECT_DOUBLE_EQ(y, 20.0);
  // The offset from the press is (3, 4), so its length is 5 and the result is (10 + 5, 20). A
  // perpendicular projection would give x = 13 instead; this snap keeps the length of the
  // movement, not its shadow on the guide.
  t.event.SnapToParallel(13.0, 24.0, &x, &y);
  EXPECT_NEAR(x, 15.0, 1e-12) << "the distance kept, on the guide, on the pointer's side";
  EXPECT_NEAR(y, 20.0, 1e-12);
  t.event.SnapToObjectGuide(33.0, 44.0, &x, &y);
  EXPECT_EQ(x, 33.0) << "no guide chosen: unchanged";
  EXPECT_EQ(y, 44.0);
}

// The distance of p from the line through a in direction angle.
double OffLine(CVector2<double> p, CVector2<double> a, double angle) {
  // The cross product of the offset with the guide's unit vector. At angle 0 it reduces to |p.y -
  // a.y|, and an angle turned by pi gives the same distance.
  return std::fabs(-(p.x - a.x) * std::sin(angle) + (p.y - a.y) * std::cos(angle));
}

TEST(StrokePoints, ParallelSnapLocksAtTwentyWindowPixelsAndRedrawsOnTheGuide) {
  TStrokeDoc t(256, 256, kLayerKind32, 3.0);
  t.snap.SetBrushSnap(kBrushSnapParallel);
  t.snap.parallelAngle = 0.0;
  const CVector2<double> press{40.0, 128.0};
  // Up and to the right first, well off the guide, then along it.
  std::vector<CVector2<double>> points;
  // The last of these five points is (48, 116), about 14.4 pixels from the press, so the stroke is
  // still short of the lock distance.
  for (int i = 0; i < 5; ++i) points.push_back({press.x + 2.0 * i, press.y - 3.0 * i});
  t.Begin(points);
  ASSERT_EQ(t.event.snapLocked, 0) << "free until 20 window pixels";
  // The fourth point is exactly (46, 119), so this pixel lies on the free part of the stroke.
  EXPECT_NE(t.Layer().pixels32.GetPixel(46, 119), 0u) << "drawn freely off the guide";
  std::vector<CVector2<double>> more;
  // The first point, (55, 118), is about 18 pixels from the press and the next, (58, 116), about
  // 21.6, so the lock comes early in this run. The i % 3 adds a wobble that the guide has to
  // remove.
  for (int i = 5; i < 40; ++i) more.push_back({press.x + 3.0 * i, press.y - 3.0 * 4 + (i % 3)});
  // These go straight to AddStrokePoint because a second Begin would start another stroke instead
  // of carrying this one on.
  for (const auto& p : more) t.event.AddStrokePoint(nullptr, TStrokeDoc::Sample(p), false);
  ASSERT_EQ(t.event.snapLocked, 1);
  EXPECT_EQ(t.snap.parallelOrientation, 0) << "moving mostly along the guide";
  const CBrushStroke& s = t.control.stroke;
  ASSERT_GT(s.GetPointCount(), 10);
  // Even the points taken before the lock must lie on the guide: the lock moves the whole stroke,
  // not just what follows.
  for (int i = 0; i < s.GetPointCount(); ++i) EXPECT_LT(OffLine(s.GetPoint(i).Position(), press, 0.0), 1e-9) << i;
  EXPECT_EQ(t.Layer().pixels32.GetPixel(46, 119), 0u) << "the free part went back to the shadow";
  // Everything drawn before the lock (its bounds and 8 pixels) that the
  // guide stroke does not cover is the shadow's again.
  int probed = 0;
  // The probe stops at row 123 because the guide stroke, 3 wide around y = 128, rightly has ink a
  // little below that.
  for (int y = 100; y < 124; ++y) {
    for (int x = 30; x < 70; ++x, ++probed) ASSERT_EQ(t.Layer().pixels32.GetPixel(x, y), 0u) << x << ", " << y;
  }
  ASSERT_GT(probed, 0);
  EXPECT_NE(t.Layer().pixels32.GetPixel(60, 128), 0u) << "drawn on the guide";
  t.End(more.back());
  // Taking the free part back and drawing it again on the guide still belongs to one stroke, so it
  // makes one undo entry.
  EXPECT_EQ(t.undo.GetCount(), 1);
}

// The direction is chosen from the movement at the lock. An axis snap goes vertical unless the
// stroke is flatter than the diagonal, so a tie is vertical. A parallel snap compares the stroke
// with the guide by |cos|: 0.5 at 60 degrees counts as along, about 0.34 at 70 degrees as across.
TEST(StrokePoints, DirectionChoiceAtTheLock) {
  struct TCase {
    const char* name;
    std::uint8_t mode;
    double guideDegrees;  // the parallel guide's angle
    double dx, dy;        // the stroke's step
    std::uint8_t orientation;
  };
  const TCase cases[] = {
      {"axis, exact diagonal: vertical", kBrushSnapVerticalHorizontal, 0.0, 2.0, 2.0, 1},
      {"axis, flatter: horizontal", kBrushSnapVerticalHorizontal, 0.0, 2.0, 1.9, 0},
      {"parallel, |cos| = 0.5: along", kBrushSnapParallel, 60.0, 2.0, 0.0, 0},
      {"parallel, 70 degrees off: across", kBrushSnapParallel, 70.0, 2.0, 0.0, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TStrokeDoc t(256, 256, kLayerKind32);
    t.snap.SetBrushSnap(c.mode);
    t.snap.parallelAngle = c.guideDegrees * kPi / 180.0;
    std::vector<CVector2<double>> points;
    // Thirty steps of at least 2 pixels cover 58 or more, well past the lock distance in each
    // case.
    for (int i = 0; i < 30; ++i) points.push_back({40.0 + c.dx * i, 40.0 + c.dy * i});
    t.Begin(points);
    ASSERT_EQ(t.event.snapLocked, 1);
    // Each snap mode records its choice in its own field.
    const std::uint8_t got = c.mode == kBrushSnapParallel ? t.snap.parallelOrientation : t.snap.axisOrientation;
    EXPECT_EQ(got, c.orientation);
    t.End(points.back());
  }
}

TEST(StrokePoints, AStrokeThatNeverLockedIsFixedAtItsEnd) {
  TStrokeDoc t(256, 256, kLayerKind32);
  t.snap.SetBrushSnap(kBrushSnapVerticalHorizontal);
  // The opposite of the expected answer is set first, so that a 0 afterwards can only come from a
  // decision. The stroke is about 10 pixels long and never reaches the lock distance by itself.
  t.snap.axisOrientation = 1;
  t.Stroke(StrokeLine({100, 100}, {110, 101}, 6));
  EXPECT_EQ(t.snap.axisOrientation, 0) << "the short stroke chose its axis at the end";
  EXPECT_EQ(t.undo.GetCount(), 1);
}

TEST(StrokePoints, RadialAndConcentricSnapsKeepEveryPointOnTheirGuide) {
  for (const std::uint8_t mode : {kBrushSnapRadial, kBrushSnapConcentric}) {
    SCOPED_TRACE(int(mode));
    TStrokeDoc t(256, 256, kLayerKind32);
    t.snap.SetBrushSnap(mode);
    t.snap.centerX = 128;
    t.snap.centerY = 128;
    // The press at (178, 128) also lies 50 from the centre, so the set radius and the press agree
    // on the circle.
    t.snap.circleRadius = 50;
    // A non-zero buffer makes the check on smoothWindow below mean something.
    t.control.brushBuffer = 5;
    std::vector<CVector2<double>> points;
    for (int i = 0; i < 30; ++i) points.push_back({178.0 - i, 128.0 + 2.0 * i});
    t.Begin(points);
    EXPECT_EQ(t.control.stroke.smoothWindow, 0) << "latency correction off under a snap";
    const CBrushStroke& s = t.control.stroke;
    ASSERT_GT(s.GetPointCount(), 10);
    const CVector2<double> c{128.0, 128.0};
    const CVector2<double> press = points.front();
    for (int i = 0; i < s.GetPointCount(); ++i) {
      const CVector2<double> p = s.GetPoint(i).Position();
      if (mode == kBrushSnapRadial) {
        // The cross product is zero when the point is in line with the centre and the press. Here
        // the press offset is (50, 0), so it asks for y = 128 while the pointer itself drifts down
        // to 186.
        const double cross = (p.x - c.x) * (press.y - c.y) - (p.y - c.y) * (press.x - c.x);
        EXPECT_NEAR(cross, 0.0, 1e-6) << "on the ray from the centre through the press, point " << i;
        // A zero cross product also holds on the far side of the centre; the dot product rules
        // that half of the line out.
        EXPECT_GE((p.x - c.x) * (press.x - c.x) + (p.y - c.y) * (press.y - c.y), 0.0);
      } else {
        EXPECT_NEAR(std::hypot(p.x - c.x, p.y - c.y), 50.0, 1e-9) << "on the circle, point " << i;
      }
    }
    t.End(points.back());
  }
}

TEST(StrokePoints, PerspectiveSnapWithoutSceneObjectsLeavesThePoints) {
  TStrokeDoc t(256, 256, kLayerKind32);
  t.snap.SetBrushSnap(kBrushSnapPerspective);
  const auto points = StrokeLine({40, 40}, {140, 90}, 30);
  t.Begin(points);
  // The lock still happens by distance; with no guide to follow it records -1 as the state.
  ASSERT_EQ(t.event.snapLocked, 1);
  EXPECT_EQ(t.snap.strokeSnapState[kSnap3DState], -1);
  const CBrushStroke& s = t.control.stroke;
  ASSERT_EQ(s.GetPointCount(), 30);
  for (int i = 0; i < s.GetPointCount(); ++i) {
    // Exact equality: the points pass through with no rounding, smoothing or thinning.
    EXPECT_EQ(s.GetPoint(i).x, points[i].x);
    EXPECT_EQ(s.GetPoint(i).y, points[i].y);
  }
  t.End(points.back());
}

// A scene object on a vector layer above the drawn one, its guides left by
// the view in canvas coordinates: vanishing points and parallel directions.
TEST(StrokePoints, PerspectiveSnapFollowsTheSceneGuideNearestTheStrokeDirection) {
  struct TRow {
    const char* why;
    std::vector<CVector2<double>> points;
    std::vector<double> directions;
    bool alongDirection;  // else along the ray from the first point
  };
  // The stroke runs at about 0.04 radians. The point at (400, 96) lies near -0.01 from the press,
  // (40, 600) is a right angle away, and the direction 0.05 is only 0.01 off, so it wins in the
  // second row.
  const TRow rows[] = {
      {"a vanishing point ahead of the stroke", {{400, 96}}, {}, false},
      {"a direction along the stroke beats a point off it", {{40, 600}}, {0.05}, true},
      {"a direction given the other way round", {}, {0.05 - kPi}, true},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.why);
    // The factory is global, so the old one is kept here and put back at the end of each row,
    // after the inner block has destroyed the document and its scene.
    const TScene3DFactory before = SetScene3DFactory({});
    InstallScene3D();
    {
      TStrokeDoc t(256, 256, kLayerKind32);
      int index = 0;
      ASSERT_NE(t.engine.AddLayerVector(index), nullptr);
      auto made = std::make_unique<CMangaVector>();
      ASSERT_TRUE(made->Make3D("scene"));
      made->SetBoxRect(NRECT(0, 0, 256, 256));
      made->sceneProjection.vertices = r.points;
      made->sceneProjection.directions = r.directions;
      int objectIndex = 0;
      ASSERT_NE(t.engine.GetLayer(index)->AppendObject(std::move(made), objectIndex), nullptr);
      // The stroke has to land on the pixel layer, not on the vector layer that holds the scene.
      t.engine.SelectLayerIndex(0);
      t.snap.SetBrushSnap(kBrushSnapPerspective);
      const CVector2<double> press{40.0, 100.0};
      const auto points = StrokeLine(press, {140, 104}, 30);
      t.Begin(points);
      ASSERT_EQ(t.snap.strokeSnapState[kSnap3DState], 0);
      EXPECT_EQ(t.snap.strokeSnapState[kSnap3DLayer], index);
      const CBrushStroke& s = t.control.stroke;
      ASSERT_GT(s.GetPointCount(), 1);
      // Point 0 is the press itself; it has no side and no distance to check.
      for (int i = 1; i < s.GetPointCount(); ++i) {
        const CVector2<double> p = s.GetPoint(i).Position();
        if (r.alongDirection) {
          EXPECT_NEAR(OffLine(p, press, 0.05), 0.0, 1e-9) << i;
          // In the last row the guide's direction points left, yet the points must still go right
          // with the pointer.
          EXPECT_GT(p.x, press.x) << "on the pointer's side, point " << i;
          EXPECT_NEAR(std::hypot(p.x - press.x, p.y - press.y),
                      std::hypot(points[static_cast<std::size_t>(i)].x - press.x,
                                 points[static_cast<std::size_t>(i)].y - press.y),
                      1e-9);
        } else {
          // The guide is the line through the vanishing point and the press, so only the distance
          // from that line is checked.
          const CVector2<double> v = r.points.front();
          EXPECT_NEAR(OffLine(p, v, std::atan2(press.y - v.y, press.x - v.x)), 0.0, 1e-9) << i;
        }
      }
      t.End(points.back());
    }
    SetScene3DFactory(before);
  }
}

TEST(StrokePoints, AHiddenOrLockedLayerTakesPointsOnlyWithTheSelectionPen) {
  for (const bool pen : {false, true}) {
    SCOPED_TRACE(pen);
    TStrokeDoc t(128, 128, kLayerKind32);
    t.Layer().prop.locked = true;
    if (pen) t.UseSelectionPen(false);
    t.Begin(StrokeLine({20, 20}, {100, 90}, 20));
    EXPECT_EQ(t.control.stroke.GetPointCount() > 0, pen);
    t.End({100, 90});
  }
}

// Samples come through AddTabletSample alone, with no mouse event. The stroke therefore has to
// notice the lifted pen by itself, from a sample with pressure 0.
TEST(StrokePoints, PenSamplesDrawWhilePressingAndEndTheStrokeAtZeroPressure) {
  TStrokeDoc t(256, 256, kLayerKind32);
  t.tablet.open = t.tablet.proximity = true;
  t.tablet.pressure = 7.5;  // past the device's maximum
  t.event.stroking = 1;
  const auto window = [&](double cx, double cy) {
    double wx = 0.0, wy = 0.0;
    t.view.CanvasToWindow(cx, cy, &wx, &wy);
    return CVector2<double>{wx, wy};
  };
  for (int i = 0; i < 20; ++i) {
    const CVector2<double> w = window(40.0 + 8.0 * i, 60.0 + 4.0 * i);
    t.event.AddTabletSample(nullptr, w.x, w.y);
  }
  const CBrushStroke& s = t.control.stroke;
  ASSERT_EQ(s.GetPointCount(), 20);
  EXPECT_EQ(s.GetPoint(0).pressure, 0.0) << "a pen stroke starts at pressure 0";
  EXPECT_EQ(s.GetPoint(19).pressure, 1.0) << "held to 1 (the newest point, not yet smoothed)";
  t.tablet.pressure = 0.0;
  const CVector2<double> w = window(200.0, 140.0);
  t.event.AddTabletSample(nullptr, w.x, w.y);
  EXPECT_EQ(t.undo.GetCount(), 1) << "the lifted pen ends the stroke";
  EXPECT_EQ(s.GetPointCount(), 0);
  // The 20 samples plus the three trailing points make 23. The recorder is read because the stroke
  // has already emptied its own list.
  EXPECT_EQ(t.recorder.history[0].size(), 23u) << "with three trailing points";
}

TEST(StrokePoints, BelowZoomOneTheReducedCopiesFollowEachSegment) {
  TStrokeDoc t(512, 512, kLayerKind32, 8.0);
  t.view.GetInfo().SetZoom(0.5);
  // Brings the reduced copies into step with the layer before the stroke, so that the check below
  // sees only what the segments add.
  t.Layer().UpdateRect(0, 0, 512, 512);
  t.Begin(StrokeLine({100, 100}, {400, 400}, 80));
  const CLevelTile32* reduced = t.Layer().mipmap32.GetLevel(1);
  ASSERT_NE(reduced, nullptr);
  // Level 1 halves the coordinates: its (100, 100) stands for canvas (200, 200), which is on the
  // diagonal being drawn.
  EXPECT_NE(reduced->GetPixel(100, 100), 0u) << "the half-size copy shows the stroke before it ends";
  t.End({400, 400});
}

TEST(StrokePoints, AnEdgePenStrokeWithCtrlHeldKeepsItsEdgeForTheNext) {
  for (const bool ctrlAtEnd : {true, false}) {
    SCOPED_TRACE(ctrlAtEnd);
    TStrokeDoc t(256, 256, kLayerKind32, 8.0);
    t.Brush().kind = kBrushEdgePen;
    t.Brush().pressTrans = false;
    t.Brush().alpha = 1.0;
    t.ui.SetKeyDown(vkeys::kControl, true);
    t.Begin(StrokeLine({40, 40}, {200, 120}, 40));
    EXPECT_EQ(t.event.edgeContinue, 1);
    ASSERT_TRUE(t.engine.canvasMaskA.HasAnyTile());
    // Ctrl is read again when the stroke ends, so its state has to change before End.
    t.ui.SetKeyDown(vkeys::kControl, ctrlAtEnd);
    t.End({200, 120});
    EXPECT_EQ(t.event.edgeContinue, ctrlAtEnd ? 1 : 0);
    EXPECT_EQ(t.engine.canvasMaskA.HasAnyTile(), ctrlAtEnd) << "the edge's coverage stays only while Ctrl is held";
  }
}

TEST(StrokePoints, CurveSnapTakesTheNearestCurvePointAndWaitsForAPressNearTheCurve) {
  struct TCase {
    const char* name;
    bool pressedNear;
    bool ctrl;
    bool justChanged;
    bool drawn;
  };
  const TCase cases[] = {{"press near the curve", true, false, false, true},
                         {"press far from it", false, false, false, false},
                         {"Ctrl held", true, true, false, false},
                         {"the curve changed just now", true, false, true, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TStrokeDoc t(256, 256, kLayerKind32);
    t.snap.SetBrushSnap(kBrushSnapCurve);
    // The curve along y = 100; the view keeps its drawn points (window
    // coordinates) up to date from the control points as it redraws.
    t.snap.curvePoints = {{20.0, 100.0}, {120.0, 100.0}, {220.0, 100.0}};
    // No redraw runs in this test, so the path the snap searches is filled by hand, in window
    // coordinates, with a point at each 10 canvas pixels.
    for (int x = 20; x <= 220; x += 10) {
      double wx = 0.0, wy = 0.0;
      t.view.CanvasToWindow(x, 100.0, &wx, &wy);
      t.snap.curvePath.push_back({wx, wy});
    }
    t.snap.curvePressed = c.pressedNear ? 1 : 0;
    // A curve changed within the last moments holds points back; a change one second old no longer
    // does.
    t.snap.curveTime = c.justChanged ? platform::TickMs() : platform::TickMs() - 1000;
    t.ui.SetKeyDown(vkeys::kControl, c.ctrl);
    // The pointer crosses the curve, from 10 above to 12 below, so points are pulled in from both
    // sides.
    t.Begin(StrokeLine({40, 90}, {200, 112}, 20));
    const CBrushStroke& s = t.control.stroke;
    ASSERT_EQ(s.GetPointCount() > 0, c.drawn);
    for (int i = 0; i < s.GetPointCount(); ++i) {
      const CVector2<double> p = s.GetPoint(i).Position();
      EXPECT_NEAR(p.y, 100.0, 1e-6) << "point " << i << " on the curve";
      EXPECT_GE(p.x, 20.0 - 1e-6);
      EXPECT_LE(p.x, 220.0 + 1e-6);
    }
    t.End({200, 112});
  }
}

TEST(StrokePoints, AHalftoneLayerIsScreenedAgainUnderEachSegment) {
  TStrokeDoc t(256, 256, kLayerKind8, 30.0);
  t.Layer().SetHalftone(1, 60, true);
  t.Begin(StrokeLine({40, 128}, {220, 128}, 40));
  EXPECT_TRUE(t.Layer().pixels1.HasAnyTile()) << "the screen's dots follow the stroke before it ends";
  // The pixel is on the stroke's centre line, 15 pixels inside a brush 30 wide.
  EXPECT_NE(t.Layer().pixels1.GetPixel(128, 128), 0) << "full ink under the stroke's middle";
  t.End({220, 128});
}

}  // namespace
}  // namespace tesk
