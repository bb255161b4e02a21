// The view commands: zoom about the window centre and at the pointer, the
// rotation and its buffers, the mirror and its reset, and document thumbnails.
#include "view/CMangaView.h"

#include "tests/view/ViewFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace tesk {
namespace {

// The view keeps its angles in radians, while the cases below are written in degrees. SetAngle,
// RotateBy and SetRotation therefore get their degree values multiplied by this.
constexpr double kDegree = std::numbers::pi / 180.0;

// Records the renders (their fullDetail flag) and the lay-outs the commands ask for.
class CCountingView final : public CMangaView {
public:
  // Notes the call and then runs the real Draw, so buffers and origins change as they would in the
  // plain view. A test comparing draws with {1} checks two things at once: that there was exactly
  // one draw, and that it asked for full detail.
  void Draw(platform::TWindowHandle window, int fullDetail, int scrolling, int refreshMargin) override {
    draws.push_back(fullDetail);
    CMangaView::Draw(window, fullDetail, scrolling, refreshMargin);
  }
  // Counts the request and passes it on. Some set-up steps may invalidate too, so tests either set
  // the counter to 0 or remember its value just before the command under test.
  void Invalidate(int flag1, int flag2, int layer) override {
    ++invalidates;
    CMangaView::Invalidate(flag1, flag2, layer);
  }
  std::vector<int> draws;
  int invalidates = 0;
};

using testing_view::TView;
using TCountingView = testing_view::TViewOf<CCountingView>;

// A position in doubles, used for canvas points and for window points alike; the name of the
// variable tells which space is meant.
struct TPoint {
  double x = 0;
  double y = 0;
};

// Reads the canvas point at the window centre through the view's own mapping, so one check covers
// origin, zoom, angle and mirror together, in both modes.
TPoint CentrePoint(const CMangaView& view) {
  TPoint p;
  view.WindowCenterToCanvas(&p.x, &p.y);
  return p;
}

// The same for an arbitrary window position; the zoom tests call it before and after a command to
// see whether the canvas slid under the pointer.
TPoint UnderWindowPoint(const CMangaView& view, double wx, double wy) {
  TPoint p;
  view.WindowToCanvas(wx, wy, &p.x, &p.y);
  return p;
}

// A turned or mirrored view with its buffers shaped for it.
void Turn(CMangaView& view, double degrees, bool mirrored) {
  // Angle and flip are written straight into the view info, which reshapes nothing by itself.
  // ResizeBuffers has to follow with the unchanged client size, because an un-centred view needs a
  // larger back buffer once it is turned or mirrored. Callers must set the client size first and
  // scroll afterwards.
  view.GetInfo().SetAngle(degrees * kDegree);
  view.GetInfo().flip.x = mirrored ? -1.0 : 1.0;
  view.ResizeBuffers(view.GetClientWidth(), view.GetClientHeight());
}

// Zooming holds the canvas point at the window centre, but that point is first limited to the
// canvas. With (-50, 200) at the centre, x is raised to 0, so (0, 200) ends up there; (1200, 900)
// on a 1000 x 700 canvas becomes (1000, 700). ZoomTo takes factors between table steps as given,
// 0.7 staying 0.7, and cuts 100 down to 64.
TEST(CMangaViewCommands, ZoomAboutTheWindowCentre) {
  enum class TCommand { kIn, kOut, kTo };
  struct TCase {
    const char* what;
    double zoom;
    TPoint centre;  // canvas point at the window centre before, maybe off the canvas
    TCommand command;
    // Read only by kTo; the step commands find the next factor themselves, so their cases leave it
    // at 0.
    double to;
    double zoomAfter;
    TPoint centreAfter;
  };
  const TCase cases[] = {
      {"at the last step nothing changes", 64, {300, 200}, TCommand::kIn, 0, 64, {300, 200}},
      {"a step in keeps the point", 1, {300, 200}, TCommand::kIn, 0, 1.5, {300, 200}},
      {"the desk left of the canvas: its edge comes to the centre", 1, {-50, 200}, TCommand::kIn, 0, 1.5, {0, 200}},
      {"beyond the far corner: the corner comes", 1, {1200, 900}, TCommand::kOut, 0, 0.665, {1000, 700}},
      {"to a factor beyond the table", 1, {300, 200}, TCommand::kTo, 100, 64, {300, 200}},
      {"to a factor between two steps", 1, {300, 200}, TCommand::kTo, 0.7, 0.7, {300, 200}},
  };
  for (const bool centred : {true, false}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << (centred ? "centred: " : "un-centred: ") << c.what);
      TCountingView t(1000, 700, centred);
      t.view.SetClientSize(640, 480);
      // The order matters: the origin that puts a canvas point at the window centre depends on
      // window size and zoom, so both are set before scrolling.
      t.view.GetInfo().zoom = c.zoom;
      t.view.ScrollToCanvasPoint(c.centre.x, c.centre.y);
      const double originX = t.view.GetInfo().originX, originY = t.view.GetInfo().originY;
      t.view.invalidates = 0;
      switch (c.command) {
        case TCommand::kIn: t.view.ZoomIn(nullptr); break;
        case TCommand::kOut: t.view.ZoomOut(nullptr); break;
        case TCommand::kTo: t.view.ZoomTo(nullptr, c.to); break;
      }
      EXPECT_EQ(t.view.GetInfo().zoom, c.zoomAfter);
      const TPoint after = CentrePoint(t.view);
      EXPECT_NEAR(after.x, c.centreAfter.x, 1e-9);
      EXPECT_NEAR(after.y, c.centreAfter.y, 1e-9);
      // Holds only for the first case, where zoom 64 is already the last step. In the others the
      // zoom changes, so the origin has to move to keep the centre point in place.
      if (c.zoomAfter == c.zoom && c.centreAfter.x == c.centre.x) {
        EXPECT_NEAR(t.view.GetInfo().originX, originX, 1e-6) << "the canvas does not move";
        EXPECT_NEAR(t.view.GetInfo().originY, originY, 1e-6);
      }
      // This holds for the case at the last step as well: a zoom command that changes nothing
      // still invalidates and redraws once.
      EXPECT_EQ(t.view.draws, std::vector<int>{1}) << "one full redraw";
      EXPECT_EQ(t.view.invalidates, 1);
    }
  }
}

TEST(CMangaViewCommands, ZoomAtThePointerKeepsThePointUnderIt) {
  // Well away from the window centre (320, 240), so zooming about the centre by mistake would
  // shift the point under it and fail the test.
  const TPoint pointer{100, 50};
  int checked = 0;
  for (const bool centred : {true, false}) {
    for (const double degrees : {0.0, 30.0, 90.0, 200.0}) {
      for (const bool mirrored : {false, true}) {
        for (const bool in : {true, false}) {
          SCOPED_TRACE(::testing::Message() << (centred ? "centred " : "un-centred ") << degrees << " degrees"
                                          << (mirrored ? " mirrored" : "") << (in ? " in" : " out"));
          TCountingView t(1000, 700, centred);
          t.view.SetClientSize(640, 480);
          Turn(t.view, degrees, mirrored);
          // With canvas (500, 350) at the window centre and zoom 1, the pointer is about 291
          // pixels from it (220 across, 190 up). The nearest canvas edge is 350 away, so the
          // pointer stays over the canvas at every angle and in the mirror.
          t.view.ScrollToCanvasPoint(500, 350);
          const TPoint before = UnderWindowPoint(t.view, pointer.x, pointer.y);
          ASSERT_GT(before.x, 0);  // over the canvas, so the anchor is not clamped
          ASSERT_LT(before.x, 1000);
          ASSERT_GT(before.y, 0);
          ASSERT_LT(before.y, 700);
          if (in) {
            t.view.ZoomInAt(nullptr, static_cast<int>(pointer.x), static_cast<int>(pointer.y));
          } else {
            t.view.ZoomOutAt(nullptr, static_cast<int>(pointer.x), static_cast<int>(pointer.y));
          }
          EXPECT_EQ(t.view.GetInfo().zoom, in ? 1.5 : 0.665);
          const TPoint after = UnderWindowPoint(t.view, pointer.x, pointer.y);
          EXPECT_NEAR(after.x, before.x, 1e-6);
          EXPECT_NEAR(after.y, before.y, 1e-6);
          EXPECT_EQ(t.view.draws, std::vector<int>{1});
          ++checked;
        }
      }
    }
  }
  // Two modes, four angles, two mirror states and two directions make 2 x 4 x 2 x 2 = 32 passes.
  // The count shows that no combination was left early by one of the asserts above.
  EXPECT_EQ(checked, 32);
}

TEST(CMangaViewCommands, ZoomAtAPointerBesideTheCanvasPinsTheEdge) {
  for (const bool centred : {true, false}) {
    SCOPED_TRACE(centred ? "centred" : "un-centred");
    TView t(1000, 700, centred);
    t.view.SetClientSize(640, 480);
    t.view.ScrollToCanvasPoint(100, 350);  // the desk shows left of x = 220
    // Window x 110 is 110 left of the canvas edge at 220, so the pointer is over canvas x -110.
    // The anchor's x is limited to 0, while y 240 is the window centre and keeps canvas y 350.
    ASSERT_LT(UnderWindowPoint(t.view, 110, 240).x, 0);
    t.view.ZoomInAt(nullptr, 110, 240);
    double wx = 0, wy = 0;
    t.view.CanvasToWindow(0, 350, &wx, &wy);
    EXPECT_NEAR(wx, 110, 1e-9) << "the left edge, not the desk point, stays under the pointer";
    EXPECT_NEAR(wy, 240, 1e-9);
  }
}

TEST(CMangaViewCommands, ZoomCenterSettingZoomsAboutTheWindowCentre) {
  for (const bool centred : {true, false}) {
    for (const bool in : {true, false}) {
      SCOPED_TRACE(::testing::Message() << (centred ? "centred" : "un-centred") << (in ? " in" : " out"));
      TView atPointer(1000, 700, centred), atCentre(1000, 700, centred);
      // Only this view gets the setting. Its pointer commands must then ignore the position (100,
      // 50) and give the same result as the plain ZoomIn and ZoomOut of the other view.
      atPointer.system.view.zoomCenter = true;
      for (TView* t : {&atPointer, &atCentre}) {
        t->view.SetClientSize(640, 480);
        Turn(t->view, 30, false);
        t->view.ScrollToCanvasPoint(400, 300);
      }
      if (in) {
        atPointer.view.ZoomInAt(nullptr, 100, 50);
        atCentre.view.ZoomIn(nullptr);
      } else {
        atPointer.view.ZoomOutAt(nullptr, 100, 50);
        atCentre.view.ZoomOut(nullptr);
      }
      // Compared exactly, not within a tolerance: both views start from the same state, so zooming
      // about the same centre has to give identical numbers.
      EXPECT_EQ(atPointer.view.GetInfo().zoom, atCentre.view.GetInfo().zoom);
      EXPECT_EQ(atPointer.view.GetInfo().originX, atCentre.view.GetInfo().originX);
      EXPECT_EQ(atPointer.view.GetInfo().originY, atCentre.view.GetInfo().originY);
    }
  }
}

// The stored angle is brought back into one turn in both directions: 350 + 20 = 370 becomes 10,
// and 10 - 20 = -10 becomes 350.
TEST(CMangaViewCommands, RotateByWrapsAroundOneTurn) {
  struct TCase {
    double from, by, to;  // degrees
  };
  for (const TCase c : {TCase{350, 20, 10}, TCase{10, -20, 350}, TCase{100, 30, 130}}) {
    SCOPED_TRACE(::testing::Message() << c.from << " + " << c.by);
    TView t(400, 300, true);
    t.view.SetClientSize(200, 150);
    t.view.GetInfo().SetAngle(c.from * kDegree);
    t.view.RotateBy(nullptr, c.by * kDegree, false);
    EXPECT_NEAR(t.view.GetInfo().angle, c.to * kDegree, 1e-12);
  }
}

TEST(CMangaViewCommands, TurningBetweenTwoAnglesPresentsTheRenderedFrame) {
  for (const bool centred : {true, false}) {
    SCOPED_TRACE(centred ? "centred" : "un-centred");
    TCountingView t(1000, 700, centred);
    t.view.SetClientSize(300, 400);
    t.view.SetRotation(nullptr, 30 * kDegree, false, false);
    // Going from 0 to 30 degrees enters rotation and renders once. That frame is what the next,
    // smaller turn may reuse.
    ASSERT_EQ(t.view.draws.size(), 1u);
    const int invalidates = t.view.invalidates;
    const int backWidth = t.view.backBuffer->GetWidth();
    const TPoint centre = CentrePoint(t.view);
    // What is presented comes from the back buffer as it stands.
    t.view.backBuffer->Fill(0xFF123456u);
    // The two buffers now hold different values, so the marker colour can reach the rotated buffer
    // only by being copied from the back buffer during RotateBy.
    t.view.rotatedBuffer->Fill(0);
    t.view.RotateBy(nullptr, 10 * kDegree, true);
    EXPECT_NEAR(t.view.GetInfo().angle, 40 * kDegree, 1e-12);
    EXPECT_EQ(t.view.draws.size(), 1u) << "no render";
    EXPECT_EQ(t.view.invalidates, invalidates);
    EXPECT_EQ(t.view.backBuffer->GetWidth(), backWidth) << "the buffers keep their shape";
    if (!centred) {
      // (150, 200) is the middle of the 300 x 400 window, which the back buffer covers at any
      // angle, so the check does not depend on how the corners fall.
      EXPECT_EQ(t.view.rotatedBuffer->GetPixel(150, 200), 0xFF123456u) << "the frame turned into the window";
      const TPoint after = CentrePoint(t.view);
      EXPECT_NEAR(after.x, centre.x, 1e-9);
      EXPECT_NEAR(after.y, centre.y, 1e-9);
    }
    t.view.SetRotation(nullptr, 50 * kDegree, false, true);
    EXPECT_EQ(t.view.draws, (std::vector<int>{1, 1})) << "full asks for a render";
  }
}

TEST(CMangaViewCommands, EnteringAndLeavingRotationRenders) {
  for (const bool centred : {true, false}) {
    SCOPED_TRACE(centred ? "centred" : "un-centred");
    TCountingView t(1000, 700, centred);
    t.view.SetClientSize(300, 400);
    t.view.GetInfo().zoom = 1.5;
    t.view.ScrollToCanvasPoint(420, 310);
    t.view.invalidates = 0;
    t.view.SetRotation(nullptr, 30 * kDegree, false, false);
    EXPECT_EQ(t.view.draws, std::vector<int>{1});
    TPoint centre = CentrePoint(t.view);
    EXPECT_NEAR(centre.x, 420, 1e-9);
    EXPECT_NEAR(centre.y, 310, 1e-9);
    if (!centred) {
      EXPECT_EQ(t.view.invalidates, 1);
      // The diagonal of 300 x 400 is 500, and 8 more pixels give 508. A square of that side covers
      // the window at every angle, which is why turning further needs no new buffer.
      EXPECT_EQ(t.view.backBuffer->GetWidth(), 508) << "the square over the window diagonal";
      EXPECT_EQ(t.view.backBuffer->GetHeight(), 508);
      EXPECT_EQ(t.view.rotatedBuffer->GetWidth(), 300);
    }
    // A whole turn is brought back to 0: the view leaves rotation.
    t.view.SetRotation(nullptr, 2.0 * std::numbers::pi, false, false);
    EXPECT_EQ(t.view.GetInfo().angle, 0.0);
    EXPECT_EQ(t.view.draws, (std::vector<int>{1, 1}));
    centre = CentrePoint(t.view);
    EXPECT_NEAR(centre.x, 420, 1e-9);
    EXPECT_NEAR(centre.y, 310, 1e-9);
    if (!centred) {
      EXPECT_EQ(t.view.invalidates, 2);
      EXPECT_EQ(t.view.backBuffer->GetWidth(), 300);
      EXPECT_EQ(t.view.backBuffer->GetHeight(), 400);
      // Without rotation nothing is turned into this buffer, so it shrinks to a single pixel
      // instead of keeping the window's size.
      EXPECT_EQ(t.view.rotatedBuffer->GetWidth(), 1);
    }
  }
}

TEST(CMangaViewCommands, MirrorAndReset) {
  for (const bool centred : {true, false}) {
    SCOPED_TRACE(centred ? "centred" : "un-centred");
    TCountingView t(1000, 700, centred);
    t.view.SetClientSize(300, 400);
    t.view.GetInfo().zoom = 2;
    t.view.ScrollToCanvasPoint(420, 310);
    // Remembered to show that a second flip restores the origin itself, not merely the canvas
    // point at the centre.
    const double originX = t.view.GetInfo().originX, originY = t.view.GetInfo().originY;

    t.view.FlipHorizontal(nullptr);
    EXPECT_TRUE(t.view.GetInfo().IsMirrored());
    TPoint centre = CentrePoint(t.view);
    EXPECT_NEAR(centre.x, 420, 1e-9);
    EXPECT_NEAR(centre.y, 310, 1e-9);
    if (!centred) {
      EXPECT_EQ(t.view.backBuffer->GetWidth(), 508) << "a mirrored view is shown turned";
    }
    t.view.FlipHorizontal(nullptr);
    EXPECT_FALSE(t.view.GetInfo().IsRotatedOrFlipped()) << "two flips give back the plain view";
    EXPECT_NEAR(t.view.GetInfo().originX, originX, 1e-9);
    EXPECT_NEAR(t.view.GetInfo().originY, originY, 1e-9);
    EXPECT_EQ(t.view.backBuffer->GetWidth(), 300);
    EXPECT_EQ(t.view.draws, (std::vector<int>{1, 1}));

    t.view.SetRotation(nullptr, 1.0, false, false);
    t.view.FlipHorizontal(nullptr);
    // Any value other than the expected marker would do. It makes sure that the -10000000 checked
    // below was written by ResetRotation and not left from an earlier step.
    t.view.drawnOriginX = 0;
    t.view.ResetRotation(nullptr);
    EXPECT_EQ(t.view.GetInfo().angle, 0.0);
    EXPECT_EQ(t.view.GetInfo().flip.x, 1.0);
    EXPECT_EQ(t.view.GetInfo().flip.y, 1.0);
    centre = CentrePoint(t.view);
    EXPECT_NEAR(centre.x, 420, 1e-9);
    EXPECT_NEAR(centre.y, 310, 1e-9);
    EXPECT_EQ(t.view.backBuffer->GetWidth(), 300);
    EXPECT_EQ(t.view.backBuffer->GetHeight(), 400);
    EXPECT_EQ(t.view.drawnOriginX, -10000000) << "nothing of the last render is reused";
  }
}

// The scale is halved as long as the reduced width still reaches the destination's width; the
// height is not asked. For 125 x 100, 4000/32 = 125 is enough although 3000/32 gives only 93 rows.
// A document narrower than the destination stays at scale 1.
TEST(RenderDocumentThumbnail, RendersAtAPowerOfTwoAndKeepsTheNavigatorThumbnail) {
  struct TCase {
    int w, h, dw, dh;
    double scale;
    int rw, rh;  // the render image
  };
  const TCase cases[] = {
      {4000, 3000, 256, 256, 1.0 / 8, 500, 375},  // 4000/32 and 4000/16 are below 256, 4000/8 is not
      {4000, 3000, 125, 100, 1.0 / 32, 125, 93},   // not below the width is enough
      {100, 80, 256, 256, 1.0, 100, 80},           // never enlarged
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << " into " << c.dw << " x " << c.dh);
    TView t(c.w, c.h, false);
    CImage32& thumbnail = *t.engine.previewImage;
    ASSERT_TRUE(thumbnail.Resize(200, 150));
    // A plain colour with one odd pixel makes both an overwritten and a shifted thumbnail show up
    // in the comparison with the copy.
    thumbnail.Fill(0xFF336699u);
    thumbnail.SetPixel(7, 9, 0xFFFFFF00u);
    const CImage32 before(thumbnail);
    CImage32 destination(c.dw, c.dh);
    RenderDocumentThumbnail(&t.engine, &destination);
    // Exact comparison is sound here, since powers of two are represented exactly in a double.
    EXPECT_EQ(t.engine.previewScale, c.scale);
    EXPECT_EQ(t.engine.quarterImage->GetWidth(), c.rw);
    EXPECT_EQ(t.engine.quarterImage->GetHeight(), c.rh);
    EXPECT_EQ(destination.GetWidth(), c.dw) << "the destination keeps its size";
    EXPECT_EQ(destination.GetHeight(), c.dh);
    // The size must be asserted before the pixels are compared: std::equal runs over the
    // thumbnail's range and reads as many pixels from the copy, which holds 200 x 150.
    ASSERT_EQ(thumbnail.GetWidth(), 200);
    ASSERT_EQ(thumbnail.GetHeight(), 150);
    EXPECT_TRUE(std::equal(thumbnail.Pixels().begin(), thumbnail.Pixels().end(), before.Pixels().begin()));
  }
  RenderDocumentThumbnail(nullptr, nullptr);  // nothing to do, no crash

  // What the thumbnail shows: the document's layers over white.
  TView t(400, 300, false);
  CMangaLayer& layer = *t.engine.GetLayer(0);
  ASSERT_TRUE(layer.pixels32.FillAll(0xFFFF0000u));
  // The mipmap is derived from the pixels, so it is rebuilt after they were filled directly. By
  // the width rule above this document is rendered reduced, at 1/4: 400/4 = 100 reaches 64, 400/8
  // = 50 does not.
  layer.mipmap32.BuildTiles();
  CImage32 destination(64, 48);
  RenderDocumentThumbnail(&t.engine, &destination);
  // One opaque colour everywhere stays the same however pixels are averaged or sampled, so the
  // whole destination can be compared exactly.
  EXPECT_TRUE(destination.IsAll(0xFFFF0000u));
  layer.prop.visible = false;
  RenderDocumentThumbnail(&t.engine, &destination);
  EXPECT_TRUE(destination.IsAll(0xFFFFFFFFu));
}

}  // namespace
}  // namespace tesk
