// The input controller's state, resets, queries and the geometric helpers
// the handlers share.
#include "input/CMangaEvent.h"

#include "engine/CMangaUndo.h"
#include "image/CDither.h"
#include "platform/VirtualKeys.h"

#include "tests/input/InputFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace tesk {
namespace {

namespace vk = platform::vk;
using testing_input::TInputDoc;

// The controller owns the key history and its key state object reads that same history, so a press
// fed into keys shows at once in both the state's queries and the controller's own.
TEST(CMangaEvent, ConstructionBuildsTheNoiseTextureAndTheKeyStateOverItsHistory) {
  CMangaEvent event;
  EXPECT_EQ(NoiseTexture().GetWidth(), 512);
  EXPECT_EQ(NoiseTexture().GetHeight(), 512);
  EXPECT_TRUE(event.NoKeyDown());
  event.keys.KeyDown(vk::kControl);
  EXPECT_TRUE(event.GetKeyState().IsOnlyCtrlDown()) << "the key state reads this controller's history";
  EXPECT_TRUE(event.IsCtrlOnly());
  EXPECT_TRUE(event.IsPlainModifierState());
  // Alt joins the Ctrl that is still held. The pair is neither Ctrl alone nor one of the plain
  // modifier sets, so both answers turn.
  event.keys.KeyDown(vk::kMenu);
  EXPECT_FALSE(event.IsCtrlOnly());
  EXPECT_FALSE(event.IsPlainModifierState());
  EXPECT_EQ(event.GetView(), nullptr);
}

TEST(CMangaEvent, TheEditStepsReachWhatTheWindowAttached) {
  TInputDoc t;
  CMangaUndo undo;
  t.event.Attach(&t.view, &t.tool, &undo, &t.control, nullptr, nullptr);
  // Called through the base class on purpose: code that knows only CMangaEventBase must get the
  // very pointers passed to Attach.
  const CMangaEventBase& base = t.event;
  EXPECT_EQ(base.GetView(), &t.view);
  EXPECT_EQ(base.GetToolState(), &t.tool);
  EXPECT_EQ(base.GetUndo(), &undo);
  EXPECT_EQ(t.event.tablet, nullptr);
  EXPECT_EQ(t.event.GetCursorId(), 1) << "no tablet: the brush";
  t.event.SetDataFolder("/home/u/.config/KestrawindZEL/");
  EXPECT_EQ(t.event.dataFolder, "/home/u/.config/KestrawindZEL/");
}

// The same dirty controller is reset twice, once keeping and once dropping the keys. Drag and
// press flags, points and the current stroke go in both cases; the key history and the key mode go
// only with clearKeys.
TEST(CMangaEvent, ResetStateForgetsKeysOnlyWhenAsked) {
  for (bool clearKeys : {false, true}) {
    SCOPED_TRACE(clearKeys);
    TInputDoc t;
    CMangaEvent& e = t.event;
    t.Hold({vk::kSpace});
    e.keyMode = kKeyModeHandScroll;
    // Every flag is made nonzero first, so that a flag the reset misses shows up in the sums
    // below.
    e.pressed = e.stroking = e.movingSelection = e.stampOriginSet = e.strokeStarted = e.edgeContinue = 1;
    e.button = 1;
    e.swallowNextPress = 1;
    e.handScroll = e.handRotate = e.moveLayerDrag = e.rotateLayerDrag = e.moveSelectedDrag = 1;
    e.adjustActive = e.adjustMoved = 1;
    e.pivot = {3.0, 4.0};
    e.points1 = {{1.0, 2.0}};
    e.points2 = {{1.0, 2.0}};
    TStrokePoint sample;
    // The stroke belongs to the attached control, not to the controller, so the reset has to reach
    // through that pointer to empty it.
    t.control.stroke.AddInputPoint(sample, 1.0, true, true);
    // Without a point in the stroke beforehand, the later check for an empty one would prove
    // nothing.
    ASSERT_GT(t.control.stroke.GetPointCount(), 0);
    e.keyWarnText = "kept";

    e.ResetState(clearKeys);
    // One sum checks many flags: each was set to 1, so a single one left over makes it nonzero.
    EXPECT_EQ(e.pressed + e.stroking + e.movingSelection + e.stampOriginSet + e.strokeStarted + e.edgeContinue +
                  e.button + e.swallowNextPress,
              0);
    EXPECT_EQ(e.handScroll + e.handRotate + e.moveLayerDrag + e.rotateLayerDrag + e.moveSelectedDrag +
                  e.adjustActive + e.adjustMoved,
              0);
    EXPECT_EQ(e.pivot.x, 0.0);
    EXPECT_TRUE(e.points1.empty());
    EXPECT_TRUE(e.points2.empty());
    EXPECT_EQ(t.control.stroke.GetPointCount(), 0) << "the current stroke is emptied";
    EXPECT_EQ(e.keyWarnText, "kept");
    // The key mode follows the key history. While Space is still recorded as held its hand-scroll
    // mode has to stay, and once the history is cleared no held key supports it any more.
    EXPECT_EQ(e.keyMode, clearKeys ? kKeyModeNone : kKeyModeHandScroll);
    EXPECT_EQ(e.keys.IsOnlyKeyDown(vk::kSpace), !clearKeys);
  }
}

// Both values end with the larger of the two magnitudes, and each keeps its own sign. For 4 and -2
// the second becomes -4. A zero has no sign to keep and is treated as negative, so 0 and 5 become
// -5 and 5.
TEST(CMangaEvent, MatchLargerMagnitude) {
  struct TCase {
    double a, b, wantA, wantB;
  };
  const TCase cases[] = {
      {0, 5, -5, 5},     // 0 counts as negative
      {4, -2, 4, -4},
      {3, 3, 3, 3},      // equal: a takes b's
      {-2, 7, -7, 7},
      {9, 0, 9, -9},     // b of 0 counts as negative
      {-6, -1, -6, -6},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << ", " << c.b);
    double a = c.a, b = c.b;
    MatchLargerMagnitude(a, b);
    EXPECT_EQ(a, c.wantA);
    EXPECT_EQ(b, c.wantB);
  }
}

// With Shift down, the coordinate that has moved less from the fixed point (10, 10) snaps back to
// it. For (30, 12) the distances are 20 and 2, so y becomes 10. On a tie x is the one replaced.
TEST(CMangaEvent, ConstrainToAxisOnlyWhileShiftIsHeld) {
  struct TCase {
    bool shift;
    int x, y, wantX, wantY;
  };
  const TCase cases[] = {
      {true, 30, 12, 30, 10},   // mostly horizontal: y from the fixed point
      {true, 12, 30, 10, 30},   // mostly vertical: x from the fixed point
      {true, 20, 20, 10, 20},   // equal distances: x replaced
      {true, 0, 0, 10, 0},
      {false, 30, 12, 30, 12},  // without Shift nothing changes
      {true, 2147483647, -2147483647 - 1, 10, -2147483647 - 1},  // distances past 32 bits
  };
  platform::testing::CRecordingUiServices ui;
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y << (c.shift ? " Shift" : ""));
    // Shift is set in the platform's key state, not in a key history; the helper is a free
    // function and has no controller to ask.
    ui.SetKeyDown(vk::kShift, c.shift);
    int x = c.x, y = c.y;
    // In the last row the vertical distance is 2147483658, more than a 32-bit int can hold. The
    // comparison needs a wider type, or the overflow could choose the wrong axis.
    ConstrainToAxis(10, 10, x, y);
    EXPECT_EQ(x, c.wantX);
    EXPECT_EQ(y, c.wantY);
  }
}

// The guide is an ellipse inscribed in the box between the press and the pointer. The flag turns
// on a minimum size, measured as the product of the two half extents, and 4.5 is still below it.
// The old guide is dropped before that check.
TEST(CMangaEvent, MakeEllipseCurveGuide) {
  TInputDoc t;
  t.snap.curvePoints = {{1.0, 1.0}, {2.0, 2.0}};
  t.event.pressPos = {10.0, 10.0};
  t.event.cursorPos = {13.0, 13.0};  // half extents 1.5 x 1.5 = 2.25
  EXPECT_FALSE(t.event.MakeEllipseCurveGuide(true));
  EXPECT_TRUE(t.snap.curvePoints.empty()) << "the old guide is gone even when refused";
  t.event.cursorPos = {16.0, 13.0};  // 3 x 1.5 = 4.5, still too small
  EXPECT_FALSE(t.event.MakeEllipseCurveGuide(true));
  t.event.cursorPos = {13.0, 13.0};
  EXPECT_TRUE(t.event.MakeEllipseCurveGuide(false)) << "no size check";
  // 33 points make 32 steps around the ellipse, the last repeating the first so that the curve
  // closes.
  EXPECT_EQ(t.snap.curvePoints.size(), 33u);

  t.event.pressPos = {20.0, 30.0};
  t.event.cursorPos = {120.0, 90.0};  // centre (70, 60), radii 50 and 30
  ASSERT_TRUE(t.event.MakeEllipseCurveGuide(true));
  const auto& p = t.snap.curvePoints;
  ASSERT_EQ(p.size(), 33u);
  EXPECT_NEAR(p[0].x, 70.0, 1e-9);
  EXPECT_NEAR(p[0].y, 90.0, 1e-9) << "starts at the bottom (y grows downwards), on the pointer's side";
  EXPECT_NEAR(p[32].x, p[0].x, 1e-9);
  EXPECT_NEAR(p[32].y, p[0].y, 1e-9);
  // Eight of 32 steps are a quarter turn. From the bottom at (70, 90) that leads to x = 70 + 50 =
  // 120, which fixes the direction in which the points run.
  EXPECT_NEAR(p[8].x, 120.0, 1e-9) << "a quarter on: the pointer's column";
  // Each point, scaled by the two radii, must lie on the unit circle. This covers the points
  // between the few checked by position.
  for (const CVector2<double>& q : p) {
    const double dx = (q.x - 70.0) / 50.0, dy = (q.y - 60.0) / 30.0;
    EXPECT_NEAR(dx * dx + dy * dy, 1.0, 1e-9);
  }
}

// The answer depends on tool, brush kind and layer kind together. On a 1-bit layer the plain brush
// refuses blur and both watercolours, while blur passes with the dot brush and the eraser. The
// selection pen is judged against an 8-bit target, so the 1-bit layer beneath does not matter.
TEST(CMangaEvent, CanBrushDrawOnLayer) {
  struct TCase {
    const char* what;
    std::uint8_t group, sub;
    std::int8_t layerKind;
    std::uint8_t brushKind;
    bool selectionPen;
    bool can;
  };
  const TCase cases[] = {
      {"blur with the brush on 1 bit", 0, 0, kLayerKind1, kBrushBlur, false, false},
      {"blur with the dot brush on 1 bit", 0, 1, kLayerKind1, kBrushBlur, false, true},
      {"blur with the eraser on 1 bit", 0, 3, kLayerKind1, kBrushBlur, false, true},
      {"watercolour (direct) on 1 bit", 0, 0, kLayerKind1, kBrushWatercolourDirect, false, false},
      {"watercolour on 1 bit", 0, 0, kLayerKind1, kBrushWatercolour, false, false},
      {"watercolour on 8 bits", 0, 0, kLayerKind8, kBrushWatercolour, false, true},
      {"blur on 32 bits", 0, 0, kLayerKind32, kBrushBlur, false, true},
      {"pen on 1 bit", 0, 0, kLayerKind1, kBrushPen, false, true},
      {"pen on a vector layer", 0, 0, kLayerKindVector, kBrushPen, false, true},
      {"blur on a vector layer", 0, 0, kLayerKindVector, kBrushBlur, false, true},
      {"selection pen tests 8 bits, whatever the layer", 4, 6, kLayerKind1, kBrushBlur, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TInputDoc t(c.layerKind);
    t.UseTool(c.group, c.sub);
    // The last row needs quick mask on as well as its tool; the other rows run with it off.
    t.system.view.quickMask = c.selectionPen;
    t.control.brushSlot.kind = c.brushKind;
    EXPECT_EQ(t.event.CanBrushDrawOnLayer(), c.can);
  }
}

TEST(CMangaEvent, CanBrushDrawOnLayerNeedsABrushAndForTheBrushALayer) {
  TInputDoc t;
  // The stroke is left without a brush while the tool and the layer stay usable, so the missing
  // brush alone causes the refusal.
  t.control.stroke.SetBrushInfo(nullptr);
  EXPECT_FALSE(t.event.CanBrushDrawOnLayer());
  t.control.stroke.SetBrushInfo(&t.control.brushSlot);
  EXPECT_TRUE(t.event.CanBrushDrawOnLayer());
  ASSERT_TRUE(t.engine.Reset(TInputDoc::kWidth, TInputDoc::kHeight));  // no layer
  EXPECT_FALSE(t.event.CanBrushDrawOnLayer());
  // Tool group 1 passes with no layer present: the layer is looked at for the brush group only, as
  // the refusal just above shows.
  t.UseTool(1, 0);
  EXPECT_TRUE(t.event.CanBrushDrawOnLayer());
  // Nothing has been attached, so the query must answer false without following its null pointers.
  CMangaEvent unattached;
  EXPECT_FALSE(unattached.CanBrushDrawOnLayer());
}

// Raster layers take any shape in any view. On a vector layer the rectangle, the ellipse and the
// rectangle frame are refused once the view is turned, while polygon and line still pass.
TEST(CMangaEvent, CanDrawShapeInView) {
  struct TCase {
    std::int8_t layerKind;
    std::uint8_t sub;  // shape tool
    bool turned;
    bool can;
  };
  const TCase cases[] = {
      {kLayerKind32, 0, true, true},        // raster layers always
      {kLayerKindVector, 0, false, true},
      {kLayerKindVector, 0, true, false},   // rectangle
      {kLayerKindVector, 1, true, false},   // ellipse
      {kLayerKindVector, 7, true, false},   // rectangle frame
      {kLayerKindVector, 2, true, true},    // polygon
      {kLayerKindVector, 3, true, true},    // line
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.layerKind) << " tool " << int(c.sub) << " " << c.turned);
    TInputDoc t(c.layerKind);
    t.UseTool(1, c.sub);
    // A mirrored view is enough to count as turned; no rotation is set.
    if (c.turned) t.view.GetInfo().flip.x = -1.0;
    EXPECT_EQ(t.event.CanDrawShapeInView(), c.can);
  }
  TInputDoc empty;
  // The reset leaves a document without a layer, and then no shape can be drawn whatever the tool.
  ASSERT_TRUE(empty.engine.Reset(10, 10));
  EXPECT_FALSE(empty.event.CanDrawShapeInView());
}

// A curve guide of three control points drawn as a short path; the pointer
// in canvas coordinates as the move handler stores it.
struct TCurveDoc : TInputDoc {
  TCurveDoc() {
    snap.brushSnap = kBrushSnapCurve;
    snap.curvePoints = {{20.0, 20.0}, {60.0, 20.0}, {60.0, 60.0}};
    // The path is kept in window pixels, while the control points and the pointer are in canvas
    // coordinates. It has 31 points, 10 canvas pixels apart, so index 4 is x = 40. They are
    // converted once, with the view as it stands here, and do not follow a later zoom.
    for (double x = 0; x <= 300; x += 10) snap.curvePath.push_back(Window(x, 20.0));
    ui.SetKeyDown(platform::vk::kControl, true);
  }
  CVector2<double> Window(double cx, double cy) const {
    CVector2<double> w;
    view.CanvasToWindow(cx, cy, &w.x, &w.y);
    return w;
  }
};

// The result is the index of a control point near the pointer, or -1. Nearness is measured in
// window pixels, so a handle is equally easy to hit at any zoom.
TEST(CMangaEvent, FindCurveHandleUnderCtrl) {
  {
    TCurveDoc t;
    t.snap.pointer = {65.0, 21.0};  // 5.1 pixels from point 1, far from the others
    EXPECT_EQ(t.event.FindCurveHandleUnderCtrl(), 1);
    t.snap.pointer = {68.0, 20.0};
    EXPECT_EQ(t.event.FindCurveHandleUnderCtrl(), -1) << "8 pixels is too far";
    t.snap.pointer = {60.0, 40.0};  // exactly between points 1 and 2, 20 away from both
    EXPECT_EQ(t.event.FindCurveHandleUnderCtrl(), -1);
    t.view.GetInfo().SetZoom(4.0);  // the reach is in window pixels: 2 canvas pixels now
    // 2.5 canvas pixels at zoom 4 are 10 window pixels, out of reach. The 1.75 tried next are 7
    // and are found.
    t.snap.pointer = {62.5, 20.0};
    EXPECT_EQ(t.event.FindCurveHandleUnderCtrl(), -1);
    t.snap.pointer = {61.75, 20.0};
    EXPECT_EQ(t.event.FindCurveHandleUnderCtrl(), 1);
  }
  struct TCase {
    const char* what;
    void (*change)(TCurveDoc&);
  };
  const TCase refused[] = {
      {"Ctrl up", [](TCurveDoc& t) { t.ui.SetKeyDown(platform::vk::kControl, false); }},
      {"placing guide points", [](TCurveDoc& t) { t.snap.settingGuide = 1; }},
      {"another snap", [](TCurveDoc& t) { t.snap.brushSnap = kBrushSnapRadial; }},
      {"an ellipse guide", [](TCurveDoc& t) { t.snap.curveIsEllipse = 1; }},
  };
  for (const TCase& c : refused) {
    SCOPED_TRACE(c.what);
    TCurveDoc t;
    // The pointer lies exactly on point 1, so distance cannot be the reason for -1; only the one
    // condition changed by the row can.
    t.snap.pointer = {60.0, 20.0};
    c.change(t);
    EXPECT_EQ(t.event.FindCurveHandleUnderCtrl(), -1);
  }
}

// The search runs over the drawn path and not over the control points, so the index counts path
// points. Unlike the handle search it needs no Ctrl, but it too is off while guide points are
// being placed.
TEST(CMangaEvent, FindNearestCurvePoint) {
  TCurveDoc t;
  double distance = 0.0;
  t.snap.pointer = {42.0, 50.0};  // 30 below the path, nearest to its point at x = 40
  EXPECT_EQ(t.event.FindNearestCurvePoint(distance), 4);
  EXPECT_NEAR(distance, std::hypot(2.0, 30.0), 1e-9);
  t.snap.pointer = {45.0, 50.0};  // equally near x = 40 and x = 50: the first wins
  EXPECT_EQ(t.event.FindNearestCurvePoint(distance), 4);
  t.snap.pointer = {40.0, 120.0};  // exactly 100 away
  // The reach of 100 is exclusive. When no point is near enough the distance reads 100, so a
  // caller has to test the index and not the distance.
  EXPECT_EQ(t.event.FindNearestCurvePoint(distance), -1);
  EXPECT_EQ(distance, 100.0);
  t.ui.SetKeyDown(platform::vk::kControl, false);
  t.snap.pointer = {40.0, 25.0};
  EXPECT_EQ(t.event.FindNearestCurvePoint(distance), 4) << "needs no key";
  t.snap.settingGuide = 1;
  EXPECT_EQ(t.event.FindNearestCurvePoint(distance), -1);
}

TEST(CMangaEvent, SelectionUnderThePointer) {
  TInputDoc t;
  // The two queries differ when nothing is selected: the mask reads 255 so that drawing is not
  // limited, yet the pointer does not count as inside a selection.
  EXPECT_EQ(t.event.GetSelectionMaskAtPointer(), 255) << "nothing selected: everything may be drawn";
  EXPECT_FALSE(t.event.IsPointerInSelection());
  t.Select(0, 0, 10, 10);
  EXPECT_EQ(t.event.GetSelectionMaskAtPointer(), 0);
  EXPECT_FALSE(t.event.IsPointerInSelection());
  // The pointer at (50.5, 40.5) reads the mask pixel (50, 40). The partial value 77 comes back
  // unchanged, and it is enough to count as inside.
  t.engine.GetSelection()->mask.SetPixel(50, 40, 77);  // the pointer at (50.5, 40.5)
  EXPECT_EQ(t.event.GetSelectionMaskAtPointer(), 77);
  EXPECT_TRUE(t.event.IsPointerInSelection());
  // Coordinates this large do not fit an int, so they must be bounded before they become a pixel
  // index. They read as outside the selection.
  t.event.cursorPos = {-1e300, 1e300};
  EXPECT_EQ(t.event.GetSelectionMaskAtPointer(), 0);
}

TEST(CMangaEvent, FreeTextPlace) {
  TInputDoc t(kLayerKindVector);
  t.UseTool(2, 2);
  auto& text = t.AddObject(kVectorKindText);
  // The frame is left, top, width and height, so it covers x from 40 to 59 and y from 30 to 39.
  text.frame = {40, 30, 20, 10};
  // The box covers every position asked about below, so if its kind counted, no place would be
  // free. text is used again after this call, so adding an object must leave earlier references
  // valid.
  auto& box = t.AddObject(1);  // frames of other kinds do not count
  box.frame = {0, 0, 200, 100};
  EXPECT_FALSE(t.event.IsFreeTextPlace(40, 30));
  EXPECT_FALSE(t.event.IsFreeTextPlace(59, 39));
  EXPECT_TRUE(t.event.IsFreeTextPlace(60, 35)) << "the right edge is outside";
  EXPECT_TRUE(t.event.IsFreeTextPlace(45, 40)) << "the bottom edge is outside";
  text.visible = false;
  EXPECT_TRUE(t.event.IsFreeTextPlace(45, 35));
  t.Hold({platform::vk::kShift});
  // (5, 5) lies clear of the text. From here on each refusal comes from one other condition: a
  // held key, a locked layer or another tool, each undone before the next is tried.
  EXPECT_FALSE(t.event.IsFreeTextPlace(5, 5)) << "any key held";
  t.event.keys.Clear();
  t.Layer().prop.locked = true;
  EXPECT_FALSE(t.event.IsFreeTextPlace(5, 5));
  t.Layer().prop.locked = false;
  t.UseTool(2, 0);
  EXPECT_FALSE(t.event.IsFreeTextPlace(5, 5));
}

}  // namespace
}  // namespace tesk
