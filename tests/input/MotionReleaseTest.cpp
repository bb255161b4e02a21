// Pointer motion and button release: the pointer state each motion keeps,
// the motion stages of the brush, move and lasso tools, and the table of
// releases, each reaching its command (recorded by fakes) with the geometry
// of the drag and answering its refresh flags.
#include "core/MathUtil.h"
#include "engine/CMangaAlign.h"
#include "engine/RefreshFlags.h"
#include "brush/CBrushInfo.h"
#include "input/PressSeams.h"
#include "platform/Clock.h"

#include "tests/input/PressFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tesk::testing_input {
namespace {

// The exact flags a zoom step's release returns. The zoom tool test compares for equality, so a
// flag more or less fails it.
constexpr std::uint32_t kZoomFlags = kRefreshScrollBars | kRefreshNavi | kRefreshBrushSize;

// What a release command was called with.
struct TReleaseCall {
  std::string command;
  TShapeDrag drag;
  std::uint32_t color = 0;
  // -1 in opacity and mode means the command passed none, because 0 is a value a command can
  // really pass.
  int opacity = -1;
  int mode = -1;
  // The integer arguments in the order the command got them: x0, y0, x1, y1 for the gradation and
  // the division, x, y, w, h for picking objects, and dx, dy for a selection move, which leaves c
  // and d at 0.
  int a = 0, b = 0, c = 0, d = 0;
};

// A press document whose release commands only record their arguments in `calls`, so a test can
// drag and then read which command ran and with what. The recorders capture `this`, so the object
// must stay where it was built for as long as they are installed.
struct TMotionDoc : TPressDoc {
  std::vector<TReleaseCall> calls;

  explicit TMotionDoc(std::int8_t kind = kLayerKind32) : TPressDoc(kind) {
    // Starts from the commands in force and replaces only those below. commitMove is not among
    // them, which the move tool test relies on.
    TPressCommands commands = PressCommands();
    // Builds one recorder per shape command. `name` is kept as a pointer, so pass string literals,
    // which outlive the commands. The recorder returns 0, so nonzero flags such as 0x8081 in the
    // tests are not its own.
    const auto fill = [this](const char* name) {
      return [this, name](CMangaEvent&, platform::TWindowHandle, const TShapeDrag& drag, std::uint32_t color,
                          std::uint8_t opacity) {
        TReleaseCall call;
        call.command = name;
        call.drag = drag;
        call.color = color;
        call.opacity = opacity;
        calls.push_back(call);
        return 0u;
      };
    };
    // Same pattern for the selections, which get a mode instead of a colour and an opacity; those
    // two keep their defaults, 0 and -1.
    const auto select = [this](const char* name) {
      return [this, name](CMangaEvent&, platform::TWindowHandle, const TShapeDrag& drag, int mode) {
        TReleaseCall call;
        call.command = name;
        call.drag = drag;
        call.mode = mode;
        calls.push_back(call);
        return 0u;
      };
    };
    commands.fillShapeRect = fill("fillRect");
    commands.fillShapeEllipse = fill("fillEllipse");
    commands.fillShapeRectFrame = fill("fillFrame");
    commands.selectRect = select("selectRect");
    commands.selectEllipse = select("selectEllipse");
    commands.fillGradation = [this](CMangaEvent&, platform::TWindowHandle, int x0, int y0, int x1, int y1,
                                    ProgressCallback) {
      // The braces fill TReleaseCall by position: command, drag, color, opacity, mode, then a to
      // d. Reordering its fields would put these values in the wrong places, here and in the
      // recorders below.
      calls.push_back({"gradation", {}, 0, -1, -1, x0, y0, x1, y1});
      return 0u;
    };
    commands.selectMove = [this](CMangaEvent&, platform::TWindowHandle, int dx, int dy) {
      calls.push_back({"selectMove", {}, 0, -1, -1, dx, dy});
      return 0u;
    };
    commands.divideFramesByLine = [this](CMangaEvent&, platform::TWindowHandle, int x0, int y0, int x1, int y1,
                                         bool withCtrl) {
      // withCtrl is kept in mode as 1 or 0, so a division without Ctrl (0) differs from a call
      // that has no mode (-1).
      calls.push_back({"divide", {}, 0, -1, withCtrl ? 1 : 0, x0, y0, x1, y1});
      return 0u;
    };
    commands.selectObjectsInRect = [this](CMangaEvent&, platform::TWindowHandle, int x, int y, int w, int h,
                                          int mode) {
      calls.push_back({"pickObjects", {}, 0, -1, mode, x, y, w, h});
      return 0u;
    };
    SetPressCommands(std::move(commands));
  }

  // The window point of a canvas point, which must be a whole window pixel.
  void Window(CVector2<double> canvas, int& x, int& y) const {
    const CVector2<double> w = ToWindow(canvas);
    // The comparison below is between int and double, so a point that falls between pixels, say
    // w.x = 12.5 giving x = 12, fails the test instead of quietly shifting the drag. It is an
    // EXPECT, so the drag still goes on.
    x = static_cast<int>(std::floor(w.x));
    y = static_cast<int>(std::floor(w.y));
    EXPECT_EQ(x, w.x);
    EXPECT_EQ(y, w.y);
  }
  std::uint32_t Press(CVector2<double> canvas, std::uint8_t button = 0) {
    int x = 0, y = 0;
    Window(canvas, x, y);
    // The motion comes first so that the pointer state already stands at the press point when the
    // button goes down. Its flags are dropped; only those of the press are returned.
    event.OnMouseMove(nullptr, button, x, y);
    return event.OnMouseDown(nullptr, button, x, y);
  }
  std::uint32_t Move(CVector2<double> canvas, std::uint8_t button = 0) {
    int x = 0, y = 0;
    Window(canvas, x, y);
    return event.OnMouseMove(nullptr, button, x, y);
  }
  std::uint32_t Up(CVector2<double> canvas, std::uint8_t button = 0) {
    int x = 0, y = 0;
    Window(canvas, x, y);
    return event.OnMouseUp(nullptr, button, x, y);
  }
  // Press, three motions towards the end and the release there.
  std::uint32_t Drag(CVector2<double> from, CVector2<double> to, std::uint8_t button = 0) {
    Press(from, button);
    for (int i = 1; i <= 3; ++i) {
      // Rounding keeps the points between on whole pixels, as Window requires. From (20, 30) to
      // (50, 40) the motions go to (30, 33), (40, 37) and (50, 40), so the last one already stands
      // where the release comes.
      Move({std::round(from.x + (to.x - from.x) * i / 3.0), std::round(from.y + (to.y - from.y) * i / 3.0)}, button);
    }
    return Up(to, button);
  }
};

// Sets the last position and the motion vector by hand, so each motion has a known delta and the
// decay can be checked in exact numbers.
TEST(PointerMotion, CommonStepsKeepThePointerState) {
  TMotionDoc t;
  t.UseTool(1, 0);
  t.event.motionVector = {10.0, -20.0};
  t.event.lastX = 100;
  t.event.lastY = 100;
  t.event.OnMouseMove(nullptr, 0, 100, 100);
  EXPECT_DOUBLE_EQ(t.event.motionVector.x, 7.0) << "no motion: the vector shrinks to 0.7 of itself";
  EXPECT_DOUBLE_EQ(t.event.motionVector.y, -14.0);
  // The new delta is added before the shrinking: (7 + 10) x 0.7 = 11.9, not 7 x 0.7 + 10 = 14.9.
  t.event.OnMouseMove(nullptr, 0, 110, 100);
  EXPECT_DOUBLE_EQ(t.event.motionVector.x, (7.0 + 10.0) * 0.7);

  // The canvas point (10.4, 3.6) snaps to the whole pixel (10, 4); at zoom
  // 5 it lies on a whole window pixel.
  t.view.GetInfo().SetZoom(5.0);
  const CVector2<double> w = t.ToWindow({10.4, 3.6});
  // Checks the premise of the step: OnMouseMove takes whole pixels, so if the window point lay
  // between two, the canvas point reached would not be (10.4, 3.6).
  ASSERT_NEAR(w.x, std::round(w.x), 1e-9);
  ASSERT_NEAR(w.y, std::round(w.y), 1e-9);
  t.event.OnMouseMove(nullptr, 0, static_cast<int>(std::round(w.x)), static_cast<int>(std::round(w.y)));
  EXPECT_NEAR(t.event.cursorPos.x, 10.4, 1e-9);
  EXPECT_EQ(t.event.moveSnapPos.x, 10.0);
  EXPECT_EQ(t.event.moveSnapPos.y, 4.0);
  EXPECT_EQ(t.snap.pointer.x, t.event.cursorPos.x) << "the snap settings follow the pointer";
  // The view keeps the cursor in window pixels, while cursorPos and the snap pointer hold the
  // canvas point.
  EXPECT_EQ(t.view.cursorX, static_cast<int>(std::round(w.x)));

  // The motion after a double click opened a text object ends the press and does nothing else.
  t.event.stroking = 1;
  // The mark works once: the motion it swallows clears it and returns no flags, and the next
  // motion counts again.
  t.event.skipNextMove = 1;
  EXPECT_EQ(t.event.OnMouseMove(nullptr, 0, 50, 50), 0u);
  EXPECT_EQ(t.event.stroking, 0);
  EXPECT_EQ(t.event.skipNextMove, 0);
}

// Two 10-pixel steps bring the pointer to 120, then one motion of 2 or 4 pixels is tested. For 122
// the mean of three is (122 + 120 + 110) / 3 = 117.33 and the mean of two is 121. The expected
// values are window pixels at either zoom.
TEST(PointerMotion, MouseStrokePositionsAreSmoothedOnlyForSmallMovesAtLowZoom) {
  struct TCase {
    const char* what;
    double zoom;
    int last;  // the window x of the motion after two 10-pixel steps from 100
    bool mousePoints;
    double expected;
  } cases[] = {
      {"2 pixels at zoom 1: the mean of three", 1.0, 122, false, (122.0 + 120.0 + 110.0) / 3.0},
      {"4 pixels: taken as it comes", 1.0, 124, false, 124.0},
      {"zoom 2: never averaged", 2.0, 122, false, 122.0},
      {"mouse positions: the mean of two", 1.0, 122, true, (122.0 + 120.0) / 2.0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TMotionDoc t;
    t.view.GetInfo().SetZoom(c.zoom);
    t.control.mouseCoordinates = c.mousePoints;
    t.event.lastX = 100;
    t.event.lastY = 100;
    t.event.OnMouseMove(nullptr, 0, 100, 100);
    t.event.OnMouseDown(nullptr, 0, 100, 100);
    t.event.OnMouseMove(nullptr, 0, 110, 100);
    t.event.OnMouseMove(nullptr, 0, 120, 100);
    // The averages reach back to earlier positions, so the stroke must already have points before
    // the tested motion.
    ASSERT_GE(t.control.stroke.GetPointCount(), 2);
    t.event.OnMouseMove(nullptr, 0, c.last, 100);
    EXPECT_NEAR(t.event.smoothPrev1.x, c.expected, 1e-9);
    // The position before it was stored as it came, since a step of 10 pixels is too long to be
    // averaged; a mean of 120, 110 and 100 would have left 110 here.
    EXPECT_EQ(t.event.smoothPrev2.x, 120.0);
    t.event.OnMouseUp(nullptr, 0, c.last, 100);
  }
}

// At width 40 a pixel counts 0.25: 10 pixels give 42.5 and -8 give 38. At width 120 it counts 0.5,
// so 10 pixels give 125. The cases do not fix the width at which the step changes.
TEST(PointerMotion, BrushSizeDragChangesAQuarterPixelPerPixelAndAClickRestoresTheStoredSize) {
  struct TCase {
    double width;
    int dx;
    double expected;
  } cases[] = {{120.0, 10, 125.0}, {40.0, 10, 42.5}, {40.0, -8, 38.0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.width);
    TMotionDoc t;
    CBrushInfo* info = t.control.stroke.GetBrushInfo();
    ASSERT_NE(info, nullptr);
    info->SetSize(c.width);
    t.Hold({vk::kControl, vk::kMenu});
    t.event.keyMode = kKeyModeBrushSize;
    t.event.OnMouseDown(nullptr, 0, 100, 100);
    ASSERT_EQ(t.event.adjustActive, 1);
    // The pointer also goes down 40 pixels here, and the expected widths show that only the
    // horizontal part counts. The mask lets the motion return other flags too, while the release
    // below must return exactly two.
    EXPECT_EQ(t.event.OnMouseMove(nullptr, 0, 100 + c.dx, 140) & kRefreshBrushSize, kRefreshBrushSize);
    EXPECT_DOUBLE_EQ(info->WidthAtPressure(1.0), c.expected);
    EXPECT_EQ(t.event.OnMouseUp(nullptr, 0, 100 + c.dx, 140), kRefreshBrushSize | kRefreshBrushWindow);
    EXPECT_DOUBLE_EQ(info->WidthAtPressure(1.0), c.expected) << "a drag keeps its size";
  }
  TMotionDoc t;
  CBrushInfo* info = t.control.stroke.GetBrushInfo();
  // The stored size and the current size differ, so the result tells them apart: with no motion
  // between press and release the width goes from 30 back to 12.
  info->defaultSize = 12.0;
  info->SetSize(30.0);
  t.Hold({vk::kControl, vk::kMenu});
  t.event.keyMode = kKeyModeBrushSize;
  t.event.OnMouseDown(nullptr, 0, 100, 100);
  t.event.OnMouseUp(nullptr, 0, 100, 100);
  EXPECT_DOUBLE_EQ(info->WidthAtPressure(1.0), 12.0) << "a click takes the stored size back";
}

// The window delta is (10, 0) in both cases. Zoom 2 makes it (5, 0) on the canvas, and the quarter
// turn makes it (0, 10).
TEST(PointerMotion, MoveToolShiftsTheLinkGroupByTheCanvasDelta) {
  struct TCase {
    const char* what;
    double zoom, angle;
    double dx, dy;
  } cases[] = {{"zoom 2 halves the window delta", 2.0, 0.0, 5.0, 0.0},
               {"a view turned by 90 degrees turns the delta", 1.0, kPi / 2.0, 0.0, 10.0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TMotionDoc t;
    int index = 0;
    ASSERT_NE(t.engine.AddLayer32(index), nullptr);
    ASSERT_NE(t.engine.AddLayer32(index), nullptr);
    t.engine.SetActiveLayer(2);
    ASSERT_EQ(t.engine.GetLayerCount(), 3);
    // Layers 0 and 2 share group 3 and layer 2 is the current one, so dragging it must take layer
    // 0 along, while layer 1 in group 4 between them stays.
    t.engine.GetLayer(0)->group = 3;
    t.engine.GetLayer(1)->group = 4;
    t.engine.GetCurrentLayer()->group = 3;
    t.view.GetInfo().SetZoom(c.zoom);
    t.view.GetInfo().angle = c.angle;
    t.UseTool(5, 0);
    // The last position is set to the press point, so the one motion that follows has a delta of
    // exactly 10 pixels.
    t.event.lastX = 100;
    t.event.lastY = 100;
    t.event.OnMouseDown(nullptr, 0, 100, 100);
    ASSERT_EQ(t.event.moveLayerDrag, 1);
    t.event.OnMouseMove(nullptr, 0, 110, 100);
    for (int i : {0, 2}) {
      EXPECT_NEAR(t.engine.GetLayer(i)->GetMoveDX(), c.dx, 1e-9) << i;
      EXPECT_NEAR(t.engine.GetLayer(i)->GetMoveDY(), c.dy, 1e-9) << i;
    }
    EXPECT_EQ(t.engine.GetLayer(1)->GetMoveDX(), 0.0) << "another group stays";
    t.event.OnMouseUp(nullptr, 0, 110, 100);
    EXPECT_EQ(t.event.moveLayerDrag, 0);
    for (int i = 0; i < 3; ++i) {
      // The shift seen during the drag is only shown. The release must clear it on all three
      // layers, or they would go on looking moved although no command moved them.
      EXPECT_EQ(t.engine.GetLayer(i)->GetMoveDX(), 0.0) << "without a move command nothing stays shown moved";
    }
  }
}

TEST(PointerMotion, RotateToolTurnsSelectedObjectsByAHundredthRadianPerPixel) {
  TMotionDoc t(kLayerKindVector);
  CMangaVector& polygon = t.AddPolygon({{40, 40}, {80, 40}, {80, 60}, {40, 60}});
  // The tool turns the selected objects, so the new polygon has to be selected for the angle below
  // to mean anything.
  ASSERT_TRUE(t.Layer().IsObjectSelected(0));
  t.UseTool(5, 1);
  t.event.lastX = 200;
  t.event.lastY = 100;
  t.event.OnMouseDown(nullptr, 0, 200, 100);
  ASSERT_EQ(t.event.rotateLayerDrag, 1);
  t.event.OnMouseMove(nullptr, 0, 150, 130);
  // The motions add up: two steps of -50 pixels at 0.01 radian each give -1.0, and moving left
  // makes the angle negative.
  t.event.OnMouseMove(nullptr, 0, 100, 100);
  EXPECT_NEAR(polygon.GetAngle(), -1.0, 1e-12) << "100 pixels left, whatever the vertical motion";
  t.event.OnMouseUp(nullptr, 0, 100, 100);
  EXPECT_EQ(t.event.rotateLayerDrag, 0);
}

// The stamp checks mask the toolbar flag, as other flags may come with it. The last check is
// exact: another tool, with the pointer at rest, asks for no refresh at all.
TEST(PointerMotion, StampToolRefreshesItsOptionsOnEveryMotion) {
  TMotionDoc t;
  t.UseTool(0, 2);
  EXPECT_EQ(t.event.OnMouseMove(nullptr, 0, 100, 100) & kRefreshToolbar, kRefreshToolbar);
  EXPECT_EQ(t.event.OnMouseMove(nullptr, 0, 100, 100) & kRefreshToolbar, kRefreshToolbar) << "also without motion";
  t.UseTool(0, 0);
  EXPECT_EQ(t.event.OnMouseMove(nullptr, 0, 100, 100), 0u);
}

// Three motions give three points, so the press itself adds none.
TEST(PointerMotion, LassoCollectsLeftButtonPointsWithPlainKeys) {
  struct TCase {
    const char* what;
    std::uint8_t button;
    std::vector<std::uint16_t> keys;
    std::size_t points;
  } cases[] = {{"left button: a point per motion", 0, {}, 3}, {"right button: none", 1, {}, 0},
               {"Alt held: none", 0, {vk::kMenu}, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TMotionDoc t;
    t.UseTool(4, 3);
    t.event.OnMouseDown(nullptr, c.button, 100, 100);
    // Alt goes down after the button, straight into the event's key state, so the press is the
    // same as in the first case and only the motions see the key.
    for (std::uint16_t k : c.keys) t.event.keys.KeyDown(k);
    for (int i = 1; i <= 3; ++i) t.event.OnMouseMove(nullptr, c.button, 100 + i, 100);
    EXPECT_EQ(t.event.points1.size(), c.points);
  }
}

// Every row makes the same drag from (20, 30) to (50, 40), so the rectangle is always 30 x 10 and
// only the command, the colour and the flags differ. The flags are compared whole.
TEST(ButtonRelease, EachToolReachesItsCommandWithTheDragsGeometry) {
  struct TCase {
    const char* what;
    std::uint8_t group, sub;
    std::uint8_t button;
    const char* command;  // "" none
    std::uint32_t flags;
    std::uint32_t color;
  } cases[] = {
      {"rectangle fill", 1, 0, 0, "fillRect", 0x8081, 0xFF112233},
      {"rectangle fill, right button: background colour", 1, 0, 1, "fillRect", 0x8081, 0xFF445566},
      {"ellipse fill", 1, 1, 0, "fillEllipse", 0x8081, 0xFF112233},
      {"rectangle frame", 1, 7, 0, "fillFrame", 0x8081, 0xFF112233},
      {"rectangle selection", 4, 0, 0, "selectRect", 0, 0},
      {"rectangle selection, right button: nothing", 4, 0, 1, "", 0, 0},
      {"ellipse selection", 4, 1, 0, "selectEllipse", 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TMotionDoc t;
    t.UseTool(c.group, c.sub);
    // Foreground and background differ so that the recorded colour shows which button's colour was
    // used; 200 must come back as the opacity.
    t.control.SetForeColor(0xFF112233);
    t.control.backColor = 0xFF445566;
    t.control.fillAlpha = 200;
    EXPECT_EQ(t.Drag({20, 30}, {50, 40}, c.button), c.flags);
    if (c.command[0] == 0) {
      EXPECT_TRUE(t.calls.empty());
      // A row without a command ends here, so the checks of the cleared press state below cover
      // only the rows that have one.
      continue;
    }
    ASSERT_EQ(t.calls.size(), 1u);
    const TReleaseCall& call = t.calls[0];
    EXPECT_EQ(call.command, c.command);
    EXPECT_EQ(call.drag.x, 20.0);
    EXPECT_EQ(call.drag.y, 30.0);
    EXPECT_EQ(call.drag.width, 30.0);
    EXPECT_EQ(call.drag.height, 10.0);
    EXPECT_EQ(call.drag.viewWidth, 30.0);
    EXPECT_EQ(call.drag.viewHeight, 10.0);
    if (c.group == 1) {
      EXPECT_EQ(call.color, c.color);
      EXPECT_EQ(call.opacity, 200);
    } else {
      EXPECT_EQ(call.mode, 0);
    }
    EXPECT_EQ(t.event.stroking, 0);
    EXPECT_FALSE(t.view.buttonHeld);
  }
}

// The last motion stops at (40, 35) and the release comes at (50, 40). A shape built from the last
// motion alone would be 20 x 5 instead of 30 x 10.
TEST(ButtonRelease, TheShapeEndsWhereTheButtonCameUpWithoutAMotionThere) {
  TMotionDoc t;
  t.UseTool(1, 0);
  t.Press({20, 30});
  t.Move({40, 35});
  t.Up({50, 40});
  ASSERT_EQ(t.calls.size(), 1u);
  EXPECT_EQ(t.calls[0].drag.width, 30.0);
  EXPECT_EQ(t.calls[0].drag.height, 10.0);
}

// The lock holds back the fill, which would change the layer, but not the selection, so the same
// drag gives no call in one case and one in the other.
TEST(ButtonRelease, LockedLayerTakesNoFillButStillSelects) {
  for (const bool fill : {true, false}) {
    SCOPED_TRACE(fill);
    TMotionDoc t;
    t.UseTool(fill ? 1 : 4, 0);
    t.Layer().prop.locked = true;
    t.Drag({20, 30}, {50, 40});
    EXPECT_EQ(t.calls.size(), fill ? 0u : 1u);
  }
}

// Keep square takes the longer extent for both sides and keeps each sign, where 0 counts as
// negative: (0, +20) becomes (-20, +20). From the centre, (50, 50) to (80, 60) has extents 30 and
// 10, so the box starts at (20, 40) and measures 60 x 20.
TEST(ButtonRelease, DragRectangleOptions) {
  struct TCase {
    const char* what;
    bool square, centre;
    double angle;
    CVector2<double> to;
    TShapeDrag expected;
  } cases[] = {
      {"keep square: (+30, -10) becomes (+30, -30)", true, false, 0.0, {80, 40}, {50, 50, 30, -30, 30, 30}},
      {"keep square: a zero takes the negative sign", true, false, 0.0, {50, 70}, {50, 50, -20, 20, 20, 20}},
      {"from centre: twice the extents about the press", false, true, 0.0, {80, 60}, {20, 40, 60, 20, 60, 20}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TMotionDoc t;
    t.UseTool(1, 0);
    t.control.fillAspect = c.square;
    t.control.fillCenter = c.centre;
    t.Drag({50, 50}, c.to);
    ASSERT_EQ(t.calls.size(), 1u);
    const TShapeDrag& d = t.calls[0].drag;
    EXPECT_EQ(d.x, c.expected.x);
    EXPECT_EQ(d.y, c.expected.y);
    // Width and height keep the direction of the drag and can be negative, as -30 in the first
    // case, while viewWidth and viewHeight are the sizes without a sign.
    EXPECT_EQ(d.width, c.expected.width);
    EXPECT_EQ(d.height, c.expected.height);
    EXPECT_EQ(d.viewWidth, c.expected.viewWidth);
    EXPECT_EQ(d.viewHeight, c.expected.viewHeight);
  }
  // A turned view: the window-aligned rectangle about the canvas point under the drag's middle.
  TMotionDoc t;
  t.UseTool(4, 0);
  t.view.GetInfo().angle = kPi / 2.0;
  // Window points are given directly here, as the drag is meant to be 40 x 20 in the window,
  // whatever canvas points that gives on the turned view.
  t.event.OnMouseMove(nullptr, 0, 100, 100);
  t.event.OnMouseDown(nullptr, 0, 100, 100);
  t.event.OnMouseMove(nullptr, 0, 140, 120);
  t.event.OnMouseUp(nullptr, 0, 140, 120);
  ASSERT_EQ(t.calls.size(), 1u);
  CVector2<double> centre;
  t.view.WindowToCanvas(t.event.snapWinPos.x + (t.event.moveSnapWinPos.x - t.event.snapWinPos.x) * 0.5,
                        t.event.snapWinPos.y + (t.event.moveSnapWinPos.y - t.event.snapWinPos.y) * 0.5, &centre.x,
                        &centre.y);
  const TShapeDrag& d = t.calls[0].drag;
  // Both ends are snapped before the rectangle is made, so its size may be off by part of a pixel.
  // Its middle is computed from the same snapped points and must match closely.
  EXPECT_NEAR(d.viewWidth, 40.0, 1.0);
  EXPECT_NEAR(d.viewHeight, 20.0, 1.0);
  EXPECT_EQ(d.width, d.viewWidth);
  EXPECT_NEAR(d.x + d.width * 0.5, centre.x, 1e-9);
  EXPECT_NEAR(d.y + d.height * 0.5, centre.y, 1e-9);
}

// The drag ends where it began. The fill is dropped before its command, but the selection command
// is still called with the empty rectangle.
TEST(ButtonRelease, ZeroSizeRectangleFillsNothingButTheSelectionIsAsked) {
  for (const std::uint8_t group : {1, 4}) {
    TMotionDoc t;
    t.UseTool(group, 0);
    t.Drag({20, 30}, {20, 30});
    EXPECT_EQ(t.calls.size(), group == 1 ? 0u : 1u);
  }
}

TEST(ButtonRelease, LinesOfTheGradationAndThePanelDivision) {
  {
    TMotionDoc t;
    t.UseTool(2, 0);
    EXPECT_EQ(t.Drag({20, 30}, {60, 35}), 0x8291u);
    ASSERT_EQ(t.calls.size(), 1u);
    EXPECT_EQ(t.calls[0].command, "gradation");
    EXPECT_EQ(t.calls[0].a, 20);
    EXPECT_EQ(t.calls[0].b, 30);
    EXPECT_EQ(t.calls[0].c, 60);
    EXPECT_EQ(t.calls[0].d, 35);
  }
  {
    TMotionDoc t;
    t.UseTool(2, 0);
    // The drag is (40, 5), nearly level. With Shift the end takes the y of the start, 30 instead
    // of 35.
    t.ui.SetKeyDown(vk::kShift, true);
    t.Drag({20, 30}, {60, 35});
    ASSERT_EQ(t.calls.size(), 1u);
    EXPECT_EQ(t.calls[0].d, 30) << "Shift keeps the line level";
  }
  {
    TMotionDoc t(kLayerKindVector);
    t.UseTool(3, 5);
    EXPECT_EQ(t.Drag({20, 30}, {60, 35}), 0x80A1u);
    ASSERT_EQ(t.calls.size(), 1u);
    EXPECT_EQ(t.calls[0].command, "divide");
    EXPECT_EQ(t.calls[0].c, 60);
    // 0 means that the division was told Ctrl was up.
    EXPECT_EQ(t.calls[0].mode, 0);
  }
  {
    TMotionDoc t(kLayerKindVector);
    t.UseTool(3, 0);
    EXPECT_EQ(t.Drag({20, 30}, {60, 35}), 0x8080u);
    ASSERT_EQ(t.calls.size(), 1u);
    EXPECT_EQ(t.calls[0].command, "pickObjects");
    // Picking gets a size, not an end point: 60 - 20 = 40 and 35 - 30 = 5, unlike the two line
    // commands above.
    EXPECT_EQ(t.calls[0].c, 40);
    EXPECT_EQ(t.calls[0].d, 5);
  }
}

// The press at (20, 20) lies inside the selection and so takes hold of its outline. Released at
// (37, 24), it moves by (17, 4); released in place, it counts as a new rectangle selection. Either
// way movingSelection must be cleared.
TEST(ButtonRelease, AMovedSelectionOutlineMovesTheSelectionAndMakesNoRectangle) {
  for (const bool moved : {true, false}) {
    SCOPED_TRACE(moved);
    TMotionDoc t;
    t.UseTool(4, 0);
    t.Select(10, 10, 40, 40);
    const CVector2<double> to = moved ? CVector2<double>{37, 24} : CVector2<double>{20, 20};
    t.Drag({20, 20}, to);
    ASSERT_EQ(t.calls.size(), 1u);
    if (moved) {
      EXPECT_EQ(t.calls[0].command, "selectMove");
      EXPECT_EQ(t.calls[0].a, 17);
      EXPECT_EQ(t.calls[0].b, 4);
    } else {
      EXPECT_EQ(t.calls[0].command, "selectRect");
    }
    EXPECT_EQ(t.event.movingSelection, 0);
  }
}

TEST(ButtonRelease, ZoomToolClickStepsOnlyForAPlainLeftClick) {
  struct TCase {
    const char* what;
    std::uint8_t sub;
    std::uint8_t button;
    bool key;
    int direction;
  } cases[] = {{"zoom in", 3, 0, false, 1},
               {"zoom out", 4, 0, false, -1},
               {"a key held", 3, 0, true, 0},
               {"right button", 3, 1, false, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TMotionDoc t;
    t.UseTool(6, c.sub);
    const double z0 = t.view.GetInfo().zoom;
    t.event.OnMouseDown(nullptr, c.button, 100, 100);
    // The key goes down between press and release, so it is the release that must notice it and
    // leave the zoom alone.
    if (c.key) t.event.keys.KeyDown(vk::kZ);
    const std::uint32_t flags = t.event.OnMouseUp(nullptr, c.button, 100, 100);
    const double z1 = t.view.GetInfo().zoom;
    // Only the direction of the change is checked, so the size of a zoom step can change without
    // breaking this test.
    EXPECT_EQ(z1 > z0 ? 1 : z1 < z0 ? -1 : 0, c.direction);
    EXPECT_EQ(flags, c.direction != 0 ? kZoomFlags : 0u);
  }
}

TEST(ButtonRelease, CtrlReleaseOfATooSmallEllipseGuideKeepsTheGuide) {
  TMotionDoc t;
  t.snap.SetBrushSnap(kBrushSnapCurve);
  t.snap.settingGuide = 1;
  const std::vector<CVector2<double>> guide = {{1, 1}, {50, 1}, {50, 50}};
  t.snap.curvePoints = guide;
  t.event.pressPos = {20, 20};
  t.event.cursorPos = {22, 23};  // half extents 1 x 1.5
  // With the release at this same window point, the cursorPos set by hand above is the one that
  // counts.
  t.event.lastX = 10;  // the last motion was at the release point
  t.event.lastY = 10;
  t.ui.SetKeyDown(vk::kControl, true);
  EXPECT_EQ(t.event.OnMouseUp(nullptr, 0, 10, 10) & kRefreshSnap, kRefreshSnap);
  EXPECT_EQ(t.snap.curvePoints, guide);
  // The guide is still being set, so the user can try again without starting over; the second
  // release below does just that.
  EXPECT_EQ(t.snap.settingGuide, 1);

  // Now the half extents are (60 - 20) / 2 = 20 both ways, large enough: the ellipse replaces the
  // old guide, setting ends, and the base points equal the new curve.
  t.event.cursorPos = {60, 60};
  EXPECT_EQ(t.event.OnMouseUp(nullptr, 0, 10, 10) & kRefreshSnap, kRefreshSnap);
  EXPECT_EQ(t.snap.settingGuide, 0);
  EXPECT_EQ(t.snap.curveIsEllipse, 1);
  EXPECT_EQ(t.snap.curveBase, t.snap.curvePoints);
}

}  // namespace
}  // namespace tesk::testing_input
