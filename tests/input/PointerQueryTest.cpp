// The small questions about the pointer and the drags, and the zoom commands.
#include "engine/RefreshFlags.h"

#include "tests/input/InputFixture.h"

#include <gtest/gtest.h>

namespace tesk::testing_input {
namespace {

TEST(PointerQuery, TheCanvasIncludesBothEdges) {
  TInputDoc t;
  // The right and bottom edges, 200 and 100, still count as on the canvas, so a pointer there
  // passes this test although it is one past the last pixel.
  const struct {
    CVector2<double> p;
    bool on;
  } rows[] = {
      {{0.0, 0.0}, true},   {{200.0, 100.0}, true},  {{200.01, 50.0}, false},
      {{-0.01, 50.0}, false}, {{50.0, 100.5}, false},
  };
  for (const auto& r : rows) {
    t.event.cursorPos = r.p;
    EXPECT_EQ(t.event.IsPointerOnCanvas(), r.on) << r.p.x << ", " << r.p.y;
  }
}

TEST(PointerQuery, SelectionValueUnderThePointer) {
  TInputDoc t;
  t.event.cursorPos = {10.5, 10.5};
  // Without a selection the mask reads 255 while IsPointerInSelection is false. Code that needs to
  // know whether the pointer is inside a real selection must ask the second, since the mask alone
  // cannot tell the two cases apart.
  EXPECT_EQ(t.event.GetSelectionMaskAtPointer(), 255) << "no selection tiles: everything selected";
  EXPECT_FALSE(t.event.IsPointerInSelection());
  t.Select(10, 10, 5, 5);
  EXPECT_EQ(t.event.GetSelectionMaskAtPointer(), 255);
  EXPECT_TRUE(t.event.IsPointerInSelection());
  t.event.cursorPos = {30.5, 10.5};
  EXPECT_EQ(t.event.GetSelectionMaskAtPointer(), 0);
  EXPECT_FALSE(t.event.IsPointerInSelection());
  // A position off the canvas gives 0, not the 255 that stands for a missing selection.
  t.event.cursorPos = {-0.5 - 128.0, 10.5};
  EXPECT_EQ(t.event.GetSelectionMaskAtPointer(), 0) << "left of the canvas";
}

TEST(PointerQuery, DragDeltasOnlyWhileTheSelectionOutlineMoves) {
  TInputDoc t;
  t.event.pressPos = {10.0, 20.0};
  t.event.cursorPos = {15.5, 12.0};
  EXPECT_EQ(t.event.GetDragDeltaX(), 0.0);
  EXPECT_EQ(t.event.GetDragDeltaY(), 0.0);
  t.event.movingSelection = 1;
  // The delta is cursor minus press: 15.5 - 10 = 5.5 across and 12 - 20 = -8 down, so upward drags
  // are negative.
  EXPECT_EQ(t.event.GetDragDeltaX(), 5.5);
  EXPECT_EQ(t.event.GetDragDeltaY(), -8.0);
  EXPECT_FALSE(t.event.IsIdle());
  t.event.movingSelection = 0;
  EXPECT_TRUE(t.event.IsIdle());
  // With no drag running, the watch tick asks for no refresh.
  EXPECT_EQ(t.event.OnWatchTick(nullptr), 0u);
}

TEST(PointerQuery, HandModesNeedTheButtonAndNoOtherDrag) {
  struct TCase {
    const char* what;
    // keyMode says which hand the held keys ask for, and handScroll or handRotate whether that
    // drag has begun. The hand tool needs only the pressed button, but a key hand needs its drag
    // flag too.
    std::uint8_t group, sub, keyMode, handScroll, handRotate, pressed, moveLayer;
    bool transform;
    bool scroll, rotate;
  } cases[] = {
      {"hand tool pressed", 6, 0, kKeyModeNone, 0, 0, 1, 0, false, true, false},
      {"hand tool not pressed", 6, 0, kKeyModeNone, 0, 0, 0, 0, false, false, false},
      {"hand tool while a transform waits", 6, 0, kKeyModeNone, 0, 0, 1, 0, true, false, false},
      {"rotate hand pressed", 6, 1, kKeyModeNone, 0, 0, 1, 0, false, false, true},
      {"Space hand over the brush", 0, 0, kKeyModeHandScroll, 1, 0, 1, 0, false, true, false},
      {"Space hand without its drag", 0, 0, kKeyModeHandScroll, 0, 0, 1, 0, false, false, false},
      {"Space hand over the rotate hand", 6, 1, kKeyModeHandScroll, 1, 0, 1, 0, false, false, true},
      {"turning keys", 0, 0, kKeyModeHandRotate, 0, 1, 1, 0, false, false, true},
      {"a layer move runs", 5, 0, kKeyModeHandScroll, 1, 0, 1, 1, false, false, false},
  };
  // Two rows show precedence: Space over the rotate hand still rotates and does not scroll, and a
  // running layer move blocks both answers even with the Space drag flag set.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TInputDoc t;
    t.tool.group = c.group;
    t.tool.SetSubTool(c.sub);
    t.event.keyMode = c.keyMode;
    t.event.handScroll = c.handScroll;
    t.event.handRotate = c.handRotate;
    t.event.pressed = c.pressed;
    t.event.moveLayerDrag = c.moveLayer;
    t.view.transformActive = c.transform;
    EXPECT_EQ(t.event.IsHandScrollActive(), c.scroll);
    EXPECT_EQ(t.event.IsHandRotateActive(), c.rotate);
  }
}

TEST(PointerQuery, ZoomStepsAnswerTheZoomRefresh) {
  TInputDoc t;
  const std::uint32_t zoomFlags = kRefreshScrollBars | kRefreshNavi | kRefreshBrushSize;
  // Pins the numeric value of the combined flags, so a changed flag constant is noticed here and
  // not just carried along by the names.
  ASSERT_EQ(zoomFlags, 0x200014u);
  const double before = t.view.GetInfo().zoom;
  t.event.lastX = 30;
  t.event.lastY = 40;
  EXPECT_EQ(t.event.ZoomInAtPointer(nullptr), zoomFlags);
  EXPECT_GT(t.view.GetInfo().zoom, before);
  EXPECT_EQ(t.event.ZoomOutAtPointer(nullptr), zoomFlags);
  // The comparison is exact: a step out must return to the very value the step in left, with no
  // rounding drift.
  EXPECT_EQ(t.view.GetInfo().zoom, before);
  EXPECT_EQ(t.event.ZoomIn(nullptr), zoomFlags);
  EXPECT_EQ(t.event.ZoomOut(nullptr), zoomFlags);
  EXPECT_EQ(t.event.SetZoom(nullptr, 2.0), zoomFlags);
  EXPECT_EQ(t.view.GetInfo().zoom, 2.0);

  t.event.spacePreview = 1;
  t.view.GetInfo().SetZoom(0.5);
  t.view.GetInfo().originX = 10.75;
  t.event.RedrawAfterViewDrag(nullptr);
  EXPECT_EQ(t.event.spacePreview, 0);
  // 10.75 becomes 10, so the fraction is dropped; rounding to the nearest pixel would give 11. The
  // same call also ends the preview state.
  EXPECT_EQ(t.view.GetInfo().originX, 10.0) << "below zoom 1 the origin lies on whole pixels";
}

}  // namespace
}  // namespace tesk::testing_input
