// The canvas press: which steps a press runs for the tool, the held keys and
// the pointer, and the state each leaves for the moves and the release.
#include "brush/CBrushInfo.h"
#include "engine/RefreshFlags.h"

#include "tests/input/PressFixture.h"

#include <gtest/gtest.h>

namespace tesk::testing_input {
namespace {

// The centre of canvas pixel (50, 40), the pixel that the layer and eyedropper tests paint.
constexpr CVector2<double> kInside{50.5, 40.5};

TEST(PressDispatch, OnlyPressesInsideTheClientAreaAreTaken) {
  struct TCase {
    int x, y;
    bool taken;
  } cases[] = {{400, 10, false}, {399, 10, true}, {-1, 10, false}, {10, 300, false}, {10, 299, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
    TPressDoc t;
    t.UseTool(1, 5);  // the bucket fills
    // The pointer's canvas position stays valid in every row, so only the window position passed
    // to the press can get it refused.
    t.event.cursorPos = kInside;
    EXPECT_EQ(t.PressWindow(c.x, c.y), c.taken ? 0x23u : 0u);
    EXPECT_EQ(t.log.calls.size(), c.taken ? 1u : 0u);
    // A refused press still records the button as down; stroking is what tells the later moves
    // whether the press was taken. The edges show a client area of 400 by 300, with 399 and 299 as
    // the last positions inside.
    EXPECT_EQ(t.event.pressed, 1);
    EXPECT_EQ(t.event.stroking, c.taken ? 1 : 0);
  }
}

TEST(PressDispatch, HeldMiddleButtonStopsDrawingAndSelectingButNotTheStrokeRoad) {
  for (const bool middleHeld : {false, true}) {
    SCOPED_TRACE(middleHeld);
    TPressDoc bucket;
    bucket.UseTool(1, 5);
    // Button 2 is the state left by an earlier middle press; the press that follows is made with
    // the left button.
    if (middleHeld) bucket.event.button = 2;
    bucket.PressAt(kInside);
    EXPECT_EQ(bucket.log.calls.size(), middleHeld ? 0u : 1u);

    TPressDoc wand;
    wand.UseTool(4, 4);
    if (middleHeld) wand.event.button = 2;
    wand.PressAt(kInside);
    EXPECT_EQ(wand.log.calls.size(), middleHeld ? 0u : 1u);

    // The brush still reaches its stroke: the press is its first point.
    TPressDoc brush;
    if (middleHeld) brush.event.button = 2;
    brush.PressAt(kInside);
    EXPECT_EQ(brush.event.strokeStarted, 1);
    // The stroke's press replaces the held middle button with its own button 0.
    EXPECT_EQ(brush.event.button, 0);
  }
}

TEST(PressDispatch, PressAfterADoubleClickIsSwallowedWithPlainModifiers) {
  struct TCase {
    std::initializer_list<std::uint16_t> keys;
    bool swallowed;
  } cases[] = {{{}, true},
               {{vk::kShift}, true},
               {{vk::kControl}, true},
               {{vk::kControl, vk::kShift}, true},
               {{vk::kMenu}, false}};
  for (const TCase& c : cases) {
    TPressDoc t;
    t.UseTool(1, 2);  // polygon
    t.Hold(c.keys);
    t.event.swallowNextPress = 1;
    t.PressAt(kInside);
    // The flag works once and is cleared even when Alt lets the press through, so it cannot
    // swallow a later click.
    EXPECT_EQ(t.event.swallowNextPress, 0);
    EXPECT_EQ(t.event.stroking, c.swallowed ? 0 : 1);
  }
  // A tool that is not click by click runs on.
  TPressDoc rect;
  // The rectangle selection is made by a drag, so the press after a double click has to start it
  // even with the flag set.
  rect.UseTool(4, 0);
  rect.event.swallowNextPress = 1;
  rect.PressAt(kInside);
  EXPECT_EQ(rect.event.stroking, 1);
}

TEST(PressDispatch, DocumentWithoutLayersDrawsAndSelectsNothing) {
  const std::uint8_t tools[][2] = {{0, 0}, {0, 2}, {1, 2}, {1, 5}, {2, 2}, {3, 0}, {4, 2}, {4, 4},
                                   {4, 5}, {5, 0}, {5, 1}, {6, 0}, {6, 2}};
  for (const auto& tool : tools) {
    SCOPED_TRACE(::testing::Message() << int(tool[0]) << "/" << int(tool[1]));
    TPressDoc t;
    while (t.engine.GetLayerCount() > 0) ASSERT_TRUE(t.engine.RemoveLayerSlot(0));
    ASSERT_EQ(t.engine.GetCurrentLayer(), nullptr);
    t.UseTool(tool[0], tool[1]);
    // These hits claim a vertex and a segment under the pointer, tempting the object tools to edit
    // something in a layer that does not exist.
    t.event.anchor.vertexHit = 1;
    t.event.anchor.segmentHit = 1;
    t.event.anchor.segmentIndex = 0;
    t.PressAt(kInside);
    // The second press uses the right button, so its own paths are also run without a layer.
    t.PressAt(kInside, 1);
    EXPECT_TRUE(t.log.calls.empty());
    EXPECT_TRUE(t.event.points1.empty());
    EXPECT_EQ(t.event.strokeStarted, 0);
    // Joined with a bitwise or, the three drag flags give 0 only when none of them is set.
    EXPECT_EQ(t.event.moveLayerDrag | t.event.rotateLayerDrag | t.event.moveSelectedDrag, 0);
    EXPECT_FALSE(t.undo.CanUndo());
  }
  // The view tools still work.
  TPressDoc hand;
  while (hand.engine.GetLayerCount() > 0) ASSERT_TRUE(hand.engine.RemoveLayerSlot(0));
  hand.UseTool(6, 0);
  hand.PressAt(kInside);
  EXPECT_EQ(hand.event.handRedrawn, 1);
}

TEST(PressDispatch, SelectionPenWithoutSelectionCannotDraw) {
  TPressDoc t;
  t.UseSelectionPen(false);
  // Emptying the list after choosing the pen leaves the tool active with a null selection, so the
  // press must check for it before starting a stroke.
  t.engine.selections.objects.Clear();
  ASSERT_EQ(t.engine.GetSelection(), nullptr);
  t.PressAt(kInside);
  EXPECT_EQ(t.event.strokeStarted, 0);
}

TEST(PressDispatch, CloneStampSourceThenOffsetAtTheNextPlainPress) {
  TPressDoc t;
  t.UseTool(0, 2);
  CBrushInfo& info = *t.control.stroke.GetBrushInfo();
  // A recognisable old offset: it must survive the Alt press, which only notes the source and
  // marks the offset as pending.
  info.stampOffsetX = info.stampOffsetY = 7;

  t.Hold({vk::kMenu});
  t.event.keyMode = kKeyModeStampSource;
  EXPECT_EQ(t.PressAt({30.5, 20.5}) & kRefreshToolbar, kRefreshToolbar);
  EXPECT_EQ(t.event.strokeStarted, 0);  // Alt holds the stroke back
  EXPECT_EQ(t.event.stampOriginSet, 1);
  EXPECT_EQ(t.event.stampOffsetPending, 1);
  EXPECT_EQ(info.stampOffsetX, 7);
  t.Release();

  // The key list, the UI state and keyMode must all be back to normal, or the next press would set
  // another source and not fix the offset.
  t.event.keys.Clear();
  t.ui.SetKeyDown(vk::kMenu, false);
  t.event.keyMode = kKeyModeNone;
  t.PressAt({50.5, 60.5});
  // The offset is source minus press, so (30, 20) and (50, 60) give -20 and -40. Fixing it clears
  // the pending flag.
  EXPECT_EQ(info.stampOffsetX, 30 - 50);
  EXPECT_EQ(info.stampOffsetY, 20 - 60);
  EXPECT_EQ(t.event.stampOffsetPending, 0);
  t.event.OnMouseUp(nullptr, 0, 0, 0);

  // A further plain press keeps the offset.
  t.PressAt({90.5, 10.5});
  // Working the offset out again from the source would give 30 - 90 = -60 and 20 - 10 = 10, so the
  // unchanged values prove it is kept between strokes.
  EXPECT_EQ(info.stampOffsetX, -20);
  EXPECT_EQ(info.stampOffsetY, -40);
}

TEST(PressDispatch, LayerPickTakesTheTopmostLayerWithContent) {
  TPressDoc t;
  for (int i = 0; i < 3; ++i) {
    int index = 0;
    ASSERT_NE(t.engine.AddLayer32(index), nullptr);
  }
  ASSERT_EQ(t.engine.GetLayerCount(), 4);
  // Layer 3, the top one, is empty there; 2 and 1 have content.
  const int upper = 2;
  t.engine.GetLayer(1)->pixels32.SetPixel(50, 40, 0xFF00FF00);
  t.engine.GetLayer(upper)->pixels32.SetPixel(50, 40, 0xFFFF0000);
  // Starting from layer 0 makes the pick a real change, so ending at layer 2 cannot be a leftover
  // of the setup.
  t.engine.SetActiveLayer(0);
  t.Hold({vk::kA});
  t.event.keyMode = kKeyModeLayerPick;

  // Layer 3 is passed over because its pixel is empty; layer 2 is then taken before layer 1, which
  // also has content there.
  EXPECT_EQ(t.PressAt(kInside), kRefreshObjectList | kRefreshLayerScroll);
  EXPECT_EQ(t.engine.GetCurrentLayerIndex(), upper);
  t.Release();

  // Nothing anywhere there: the current layer stays.
  EXPECT_EQ(t.PressAt({150.5, 80.5}), 0u);
  // A pick that finds nothing also answers 0, so no list is refreshed for an unchanged layer.
  EXPECT_EQ(t.engine.GetCurrentLayerIndex(), upper);
}

TEST(PressDispatch, EyedropperPicksTheCompositeWithItsOptions) {
  struct TCase {
    const char* what;
    std::uint8_t group, sub, keyMode, button;
    CVector2<double> pointer;
    bool ignoreDraft;
    std::uint32_t expected;  // 0: no pick
  } cases[] = {
      {"the tool", 6, 2, kKeyModeNone, 0, kInside, false, 0xFFFF0000},
      {"draft layers left out", 6, 2, kKeyModeNone, 0, kInside, true, 0xFFFFFFFF},
      {"Alt with the brush", 0, 0, kKeyModeEyedropper, 0, kInside, false, 0xFFFF0000},
      {"right button", 6, 2, kKeyModeNone, 1, kInside, false, 0},
      {"pointer off the canvas", 6, 2, kKeyModeNone, 0, {200.5, 40.5}, false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPressDoc t;
    int draft = 0;
    ASSERT_NE(t.engine.AddLayer32(draft), nullptr);
    t.engine.GetLayer(draft)->pixels32.SetPixel(50, 40, 0x80FF0000);
    t.engine.GetLayer(draft)->prop.draft = true;
    t.UseTool(c.group, c.sub);
    if (c.keyMode == kKeyModeEyedropper) t.Hold({vk::kMenu});
    t.event.keyMode = c.keyMode;
    t.control.spoitDraft = c.ignoreDraft;
    // A start colour that no layer contains, so an unwanted pick would show in the rows that
    // expect none.
    t.control.SetForeColor(0xFF123456);
    // The canvas position and the window press are set separately, so the row with the pointer off
    // the canvas still presses inside the client area and tests the canvas check alone.
    t.event.cursorPos = c.pointer;
    const CVector2<double> w = t.ToWindow(kInside);
    const std::uint32_t flags = t.PressWindow(static_cast<int>(w.x), static_cast<int>(w.y), c.button);
    // expected only says whether a pick happens. The blended colour is checked for full opacity
    // and for being white or not, never against the value in the table.
    EXPECT_EQ(flags & kRefreshForeColor, c.expected ? kRefreshForeColor : 0u);
    if (c.expected) {
      // Half-covered red over white; opaque whatever the composite holds.
      EXPECT_EQ(t.control.GetForeColor() >> 24, 0xFFu);
      if (c.ignoreDraft) {
        EXPECT_EQ(t.control.GetForeColor(), 0xFFFFFFFFu);
      } else {
        EXPECT_NE(t.control.GetForeColor(), 0xFFFFFFFFu);
      }
    } else {
      EXPECT_EQ(t.control.GetForeColor(), 0xFF123456u);
    }
  }
}

TEST(PressDispatch, BrushSizeDragStartsExceptForTheDotBrush) {
  for (const std::uint8_t sub : {0, 1, 3}) {
    SCOPED_TRACE(int(sub));
    TPressDoc t;
    t.UseTool(0, sub);
    t.Hold({vk::kControl, vk::kMenu});
    t.event.keyMode = kKeyModeBrushSize;
    const CVector2<double> w = t.ToWindow(kInside);
    t.PressWindow(static_cast<int>(w.x), static_cast<int>(w.y));
    EXPECT_EQ(t.event.adjustActive, sub == 1 ? 0 : 1);
    if (sub != 1) {
      // The drag starts from the press in window pixels, so later moves are measured in screen
      // distance and not in canvas units.
      EXPECT_EQ(t.event.adjustLastX, static_cast<int>(w.x));
    }
  }
}

TEST(PressDispatch, ShiftContinuesWithAStraightLineFromTheLastStrokePoint) {
  for (const bool placingGuide : {false, true}) {
    SCOPED_TRACE(placingGuide);
    TPressDoc t;
    t.Hold({vk::kShift});
    t.event.keyMode = kKeyModeStraightLine;
    t.event.lastPointPos = {10.0, 12.0};
    t.event.lastPointSet = 1;
    // Placing a guide takes the press for itself: no line is drawn and the last stroke point stays
    // at (10, 12) for the next Shift+click.
    t.snap.settingGuide = placingGuide ? 1 : 0;
    t.PressAt({60.0, 30.0});
    if (placingGuide) {
      EXPECT_TRUE(t.log.calls.empty());
      EXPECT_EQ(t.event.lastPointPos.x, 10.0);
    } else {
      ASSERT_EQ(t.log.calls.size(), 1u);
      EXPECT_EQ(t.log.from.x, 10.0);
      EXPECT_EQ(t.log.from.y, 12.0);
      EXPECT_EQ(t.log.to.x, t.event.pressPos.x);
      // The end of the line becomes the new last point, so repeated Shift+clicks form a connected
      // chain.
      EXPECT_EQ(t.event.lastPointPos.x, t.event.pressPos.x);
      EXPECT_EQ(t.event.lastPointPos.y, t.event.pressPos.y);
    }
  }
}

// With no stroke point yet, Shift+click is a plain click: the dab at the
// press (never a line from the canvas corner), and the next Shift+click
// draws on from it.
TEST(PressDispatch, ShiftClickBeforeAnyStrokeMakesTheDabOfAPlainClick) {
  TPressDoc t;
  t.Hold({vk::kShift});
  t.event.keyMode = kKeyModeStraightLine;
  t.PressAt({60.0, 30.0});
  ASSERT_EQ(t.log.calls.size(), 1u);
  // lastPointSet was never set here, so the line starts and ends at the press itself, which makes
  // a single dab.
  EXPECT_EQ(t.log.from.x, t.event.pressPos.x);
  EXPECT_EQ(t.log.from.y, t.event.pressPos.y);
  EXPECT_EQ(t.log.to.x, t.event.pressPos.x);
  // Copied before the next press overwrites pressPos; it is the expected start of the second line.
  const CVector2<double> first = t.event.pressPos;
  t.Release();
  t.PressAt({120.0, 70.0});
  ASSERT_EQ(t.log.calls.size(), 2u);
  EXPECT_EQ(t.log.from.x, first.x);
  EXPECT_EQ(t.log.from.y, first.y);
  EXPECT_EQ(t.log.to.x, t.event.pressPos.x);
  EXPECT_EQ(t.log.to.y, t.event.pressPos.y);
}

TEST(PressDispatch, CtrlPressMovesTheScriptBrushBasePointAndStillStartsTheStroke) {
  TPressDoc t;
  CBrushInfo& info = *t.control.stroke.GetBrushInfo();
  // The base point is moved only for a script brush that uses one, so the test sets both kind and
  // useBase.
  info.kind = kBrushScript;
  info.useBase = true;
  t.Hold({vk::kControl});
  t.PressAt({33.0, 44.0});
  EXPECT_TRUE(t.view.basePointShown);
  EXPECT_EQ(t.snap.basePoint.x, 33.0);
  EXPECT_EQ(t.snap.basePoint.y, 44.0);
  // Moving the base point does not use up the press; the stroke state is set as for any other
  // press.
  EXPECT_EQ(t.event.stroking, 1);
}

TEST(PressDispatch, PressRecordHoldsPositionsAndTheConcentricRadius) {
  TPressDoc t;
  t.snap.centerX = 10;
  t.snap.centerY = 10;
  t.UseTool(4, 0);
  t.PressAt({40.4, 50.6});
  EXPECT_NEAR(t.event.pressPos.x, 40.4, 0.6);
  EXPECT_EQ(t.event.snapPos.x, std::round(t.event.pressPos.x));
  EXPECT_EQ(t.event.snapPos.y, std::round(t.event.pressPos.y));
  // The radius is cut to a whole number, not rounded: from the centre (10, 10) to (40.4, 50.6) the
  // distance is about 50.7, which gives 50.
  EXPECT_EQ(t.snap.circleRadius,
            static_cast<int>(std::hypot(t.event.pressPos.x - 10, t.event.pressPos.y - 10)));
  EXPECT_EQ(t.event.stroking, 1);
  EXPECT_EQ(t.event.button, 0);
}

}  // namespace
}  // namespace tesk::testing_input
