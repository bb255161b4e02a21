// The transform frame of the lifted pixels dragged: a handle scales about
// the frame's centre and never to nothing, the inside moves with the
// pointer on any view, the outside turns, and Space stops all of it.
#include "core/MathUtil.h"
#include "platform_qt/CImageView.h"
#include "view/CMangaView.h"

#include "tests/input/DragFixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tesk::testing_input {
namespace {

// A 100 x 100 image lifted at the canvas origin; its centre is (50, 50).
struct TTransformDoc : TDragDoc {
  TTransformDoc() : TDragDoc(kLayerKind32, 300, 200) {
    view.transformActive = true;
    view.capturedRect = NRECT(0, 0, 100, 100);
  }
  // A press that grabbed the frame: the handle (scale), inside or outside.
  void Grab(int handle, bool inside = false, bool outside = false, CVector2<double> at = {50, 50}) {
    int x = 0, y = 0;
    Window(at, x, y);
    event.lastX = x;
    event.lastY = y;
    event.pressed = 1;
    event.stroking = 1;
    event.transformHit.handleIndex = handle;
    event.transformHit.onHandle = handle >= 0 ? 1 : 0;
    event.transformHit.inside = inside ? 1 : 0;
    event.transformHit.outside = outside ? 1 : 0;
  }
};

TEST(TransformDrag, HandlesScaleAboutTheCentre) {
  struct TCase {
    int handle;
    CVector2<double> pointer;
    double sx, sy;
  } cases[] = {
      {3, {150, 50}, 2.0, 1.0},  // right handle 100 px right of the centre
      {3, {25, 50}, 0.5, 1.0},   // across the centre: no mirror
      {7, {0, 80}, 1.0, 1.0},    // the left handle where it was
      {5, {50, 125}, 1.0, 1.5},  // bottom
      {1, {90, 0}, 1.0, 1.0},    // top, the horizontal offset ignored
      {4, {150, 100}, 1.5, 1.5},  // a corner takes the mean of both ratios
      {0, {0, 25}, 0.75, 0.75},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.handle);
    TTransformDoc t;
    t.Grab(c.handle);
    t.Move(c.pointer);
    EXPECT_NEAR(t.view.transformScaleX, c.sx, 1e-9);
    EXPECT_NEAR(t.view.transformScaleY, c.sy, 1e-9);
  }
}

TEST(TransformDrag, ScaleNeverReachesNothing) {
  for (const int handle : {0, 3, 5}) {
    SCOPED_TRACE(handle);
    TTransformDoc t;
    t.Grab(handle, false, false, {100, 100});
    t.Move({50, 50});  // onto the centre
    EXPECT_GE(t.view.transformScaleX, 0.01);
    EXPECT_GE(t.view.transformScaleY, 0.01);
  }
}

TEST(TransformDrag, ScaleOnAZoomedAndTurnedFrame) {
  TTransformDoc t;
  t.view.GetInfo().zoom = 2.0;
  t.view.SetTransformAngle(kPi / 2);  // the frame's right handle now points down
  t.Grab(3);
  t.Move({50, 150});
  EXPECT_NEAR(t.view.transformScaleX, 2.0, 1e-9);
}

TEST(TransformDrag, InsideMovesWithThePointerOnEveryView) {
  struct TCase {
    double zoom, angle;
    bool mirrored;
  } cases[] = {{1.0, 0.0, false}, {2.0, 0.0, false}, {1.0, 0.0, true}, {0.5, 0.5, false}, {1.5, -1.0, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.zoom << " " << c.angle << (c.mirrored ? " mirrored" : ""));
    TTransformDoc t;
    t.view.GetInfo().zoom = c.zoom;
    t.view.GetInfo().angle = c.angle;
    if (c.mirrored) t.view.GetInfo().flip.x = -1.0;
    t.Grab(-1, true);
    const int x0 = t.event.lastX, y0 = t.event.lastY;
    t.MoveWindow(x0 + 12, y0 - 5);
    const CVector2<double> d = t.ToCanvas(x0 + 12, y0 - 5) - t.ToCanvas(x0, y0);
    EXPECT_NEAR(t.view.GetTransformX(), d.x, 1e-9);
    EXPECT_NEAR(t.view.GetTransformY(), d.y, 1e-9);
  }
}

TEST(TransformDrag, OutsideTurnsByTheSweepAboutTheCentre) {
  TTransformDoc t;
  t.Grab(-1, false, true, {150, 50});
  t.Move({50, 150});  // a quarter turn clockwise on the screen
  EXPECT_NEAR(t.view.GetTransformAngle(), kPi / 2, 1e-9);
  t.Move({50, 180});  // along the same ray: no sweep
  EXPECT_NEAR(t.view.GetTransformAngle(), kPi / 2, 1e-9);

  TTransformDoc m;
  m.view.GetInfo().flip.x = -1.0;
  m.Grab(-1, false, true, {150, 50});
  m.Move({50, 150});
  // The mirrored window points lie up to half a pixel off the canvas ones.
  EXPECT_NEAR(m.view.GetTransformAngle(), kPi / 2, 0.02) << "the same turn on the screen";
}

TEST(TransformDrag, ATurnWithoutASweepDrawsNothing) {
  // A redraw paints the whole view buffer over the marked pixel.
  constexpr std::uint32_t kMark = 0x12345678;
  for (const bool sweep : {false, true}) {
    SCOPED_TRACE(sweep ? "a sweep" : "no sweep");
    TTransformDoc t;
    t.view.SetTransformAngle(0.5);
    t.Grab(-1, false, true, {150, 50});
    t.view.backBuffer->SetPixel(0, 0, kMark);
    t.Move(sweep ? CVector2<double>{50, 150} : CVector2<double>{150, 50});
    EXPECT_EQ(t.view.backBuffer->GetPixel(0, 0) == kMark, !sweep);
    if (!sweep) {
      EXPECT_EQ(t.view.GetTransformAngle(), 0.5);
    }
  }
}

TEST(TransformDrag, SpaceStopsTheDragAndTheHover) {
  TTransformDoc t;
  t.Grab(3);
  t.Hold({vk::kSpace});
  t.ui.SetKeyDown(vk::kSpace, true);
  t.Move({150, 50});
  EXPECT_EQ(t.view.transformScaleX, 1.0);

  TTransformDoc h;
  h.Hold({vk::kSpace});
  int x = 0, y = 0;
  h.Window({100, 50}, x, y);  // on the right handle
  h.MoveWindow(x, y);
  EXPECT_EQ(h.event.transformHit.handleIndex, -1);
}

TEST(TransformDrag, HoverFindsTheHandleAPressWouldGrab) {
  TTransformDoc t;
  t.Move({100, 50});
  EXPECT_EQ(t.event.transformHit.handleIndex, 3);
  EXPECT_EQ(t.event.transformHit.mode, TTransformHit::kModeScale);
  t.Move({40, 40});
  EXPECT_EQ(t.event.transformHit.mode, TTransformHit::kModeMove);
}

}  // namespace
}  // namespace tesk::testing_input
