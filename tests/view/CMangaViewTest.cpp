// The view object: its start, the rotated and mirrored conversions of both
// modes, scrolling to points, the visible canvas of the un-centred mode, the
// buffer sizes, right angles, memory, and a frame presented into a window.
#include "view/CMangaView.h"

#include "platform_qt/TScrollBar.h"
#include "view/CMangaViewBCB.h"

#include "tests/view/ViewFixture.h"
#include "platform_qt/WindowHandle.h"
#include "tests/platform_qt/SurfaceTestWindow.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QWidget>

#include <cmath>
#include <numbers>
#include <random>

namespace tesk {
namespace {

using testing_view::TView;

// No engine is attached, so these values must hold from construction alone; the buffers already
// exist and can be asked for their size.
TEST(CMangaView, Start) {
  const CMangaView view;
  EXPECT_EQ(view.GetClientWidth(), 1);
  EXPECT_EQ(view.GetClientHeight(), 1);
  EXPECT_EQ(view.GetInfo().zoom, 1.0);
  EXPECT_EQ(view.drawnOriginX, -10000000);
  EXPECT_EQ(view.backBuffer->GetWidth(), 8);
  EXPECT_EQ(view.GetEngine(), nullptr);
}

// Sends random canvas points to the window and back through the view, which adds the turn and the
// flip to the geometry's own conversion. The fixed seed repeats the same points on each run.
TEST(CMangaView, ConversionsRoundTripTurnedAndMirrored) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> turn(0.0, 6.283185307179586), pos(-300, 1300), zoom(0.05, 8);
  for (const bool centred : {true, false}) {
    SCOPED_TRACE(centred ? "centred" : "un-centred");
    TView t(1000, 700, centred);
    t.view.SetClientSize(640, 480);
    for (int i = 0; i < 200; ++i) {
      CMangaViewInfo& info = t.view.GetInfo();
      info.zoom = zoom(rng);
      info.SetOrigin(pos(rng) - 500, pos(rng) - 500);
      // Every fifth pass is straight and every odd one mirrored, so pass 0 is plain, pass 5 is
      // mirrored only and pass 1 is both turned and mirrored.
      info.SetAngle(i % 5 == 0 ? 0.0 : turn(rng));
      info.flip.x = i % 2 ? -1.0 : 1.0;
      t.view.ResizeBuffers(640, 480);  // a turned view has other buffers
      const double cx = pos(rng), cy = pos(rng);
      double wx = 0, wy = 0, bx = 0, by = 0;
      t.view.CanvasToWindow(cx, cy, &wx, &wy);
      t.view.WindowToCanvas(wx, wy, &bx, &by);
      ASSERT_NEAR(bx, cx, 1e-9) << i;
      ASSERT_NEAR(by, cy, 1e-9) << i;
    }
  }
  // Straight, the view's conversions are the geometry's.
  TView t(1000, 700, true);
  t.view.SetClientSize(640, 480);
  double a = 0, b = 0, c = 0, d = 0;
  // With angle 0 and no flip the results must be equal to the last bit, not merely close.
  t.view.CanvasToWindow(123.5, 77.25, &a, &b);
  t.view.GetInfo().CanvasToWindow(123.5, 77.25, &c, &d);
  EXPECT_EQ(a, c);
  EXPECT_EQ(b, d);
}

TEST(CMangaView, MirroredCentredView) {
  TView t(1000, 700, true);
  t.view.SetClientSize(640, 480);
  t.view.GetInfo().flip.x = -1.0;
  t.view.ResizeBuffers(640, 480);
  double wx = 0, wy = 0;
  t.view.CanvasToWindow(500, 350, &wx, &wy);
  EXPECT_NEAR(wx, 320, 1e-9) << "the canvas centre stays at the window centre";
  EXPECT_NEAR(wy, 240, 1e-9);
  // 600 lies 100 right of the canvas centre 500, so at zoom 1 the mirrored view shows it at 320 -
  // 100 = 220.
  t.view.CanvasToWindow(600, 350, &wx, &wy);
  EXPECT_NEAR(wx, 220, 1e-9) << "right of the centre shows left of it";
}

TEST(CMangaView, ScrollingToPoints) {
  for (const bool centred : {true, false}) {
    SCOPED_TRACE(centred);
    TView t(1000, 700, centred);
    t.view.SetClientSize(640, 480);
    t.view.GetInfo().zoom = 1.5;
    // Moves the origin so that this canvas point lands on the window centre. The result depends on
    // the client size and the zoom, so both are set before the call.
    t.view.ScrollToCanvasPoint(210, 120);
    double cx = 0, cy = 0;
    t.view.WindowCenterToCanvas(&cx, &cy);
    EXPECT_NEAR(cx, 210, 1e-9);
    EXPECT_NEAR(cy, 120, 1e-9);
    // Zoom at the pointer: the point comes under the window point, turned too.
    t.view.GetInfo().SetAngle(0.7);
    t.view.ResizeBuffers(640, 480);
    t.view.ScrollCanvasPointToWindowPoint(400, 300, 100, 50);
    t.view.WindowToCanvas(100, 50, &cx, &cy);
    if (centred) {
      EXPECT_NEAR(cx, 400, 1e-9);
      EXPECT_NEAR(cy, 300, 1e-9);
    }
  }
}

TEST(CMangaView, VisibleCanvasOfTheUncentredMode) {
  TView t(1001, 1001, false);
  // The client area is larger than the canvas at each zoom used here, so only the zoom or a
  // negative origin can shrink the visible image.
  t.view.SetClientSize(2000, 2000);
  struct TCase {
    double zoom;
    int side;
  };
  // 1001 x 0.5 = 500.5 gives 500, but 1001 x 0.665 = 665.665 gives 664, so the size is not simply
  // the truncated product. At zoom 1 the odd 1001 is kept.
  for (const TCase c : {TCase{0.5, 500}, TCase{0.665, 664}, TCase{1.0, 1001}}) {
    t.view.GetInfo().zoom = c.zoom;
    t.view.GetInfo().SetOrigin(0, 0);
    // Changing the zoom or origin alone is not enough here: the visible image is read only after
    // Invalidate has worked out its size.
    t.view.Invalidate(1, 0, -1);
    EXPECT_EQ(t.view.visibleCanvasImage->GetWidth(), c.side) << c.zoom;
    EXPECT_EQ(t.view.visibleCanvasImage->GetHeight(), c.side) << c.zoom;
    EXPECT_TRUE(t.view.canvasVisible);
  }
  // The zoom is still 1.0 from the last case, so the canvas ends at -5000 + 1001, left of the
  // window, and the image keeps the 1001 of that case.
  t.view.GetInfo().SetOrigin(-5000, 30);
  t.view.Invalidate(1, 0, -1);
  EXPECT_EQ(t.view.visibleCanvasImage->GetWidth(), 1001) << "a canvas wholly outside leaves the size";
  // 101.5 columns lie left of the window and the half-hidden one is dropped as well, leaving 1001
  // - 102 = 899. The left edge is held at 0, while the top follows the origin.
  t.view.GetInfo().SetOrigin(-101.5, 40);
  t.view.Invalidate(1, 0, -1);
  EXPECT_EQ(t.view.canvasLeft, 0);
  EXPECT_EQ(t.view.canvasTop, 40);
  EXPECT_EQ(t.view.visibleCanvasImage->GetWidth(), 1001 - 102);
}

TEST(CMangaView, BufferSizes) {
  TView centred(100, 100, true);
  // The centred mode rounds odd sizes up to even ones, 801 to 802, and the client width and ruler
  // follow. The margin buffer is 512 larger each way: 802 + 512 = 1314 and 600 + 512 = 1112.
  centred.view.ResizeBuffers(801, 600);
  EXPECT_EQ(centred.view.backBuffer->GetWidth(), 802);
  EXPECT_EQ(centred.view.backBuffer->GetHeight(), 600);
  EXPECT_EQ(centred.view.marginBuffer->GetWidth(), 1314);
  EXPECT_EQ(centred.view.marginBuffer->GetHeight(), 1112);
  EXPECT_EQ(centred.view.GetClientWidth(), 802);
  EXPECT_EQ(centred.view.tileCacheSize, 252);
  EXPECT_EQ(centred.view.topRulerImage->GetWidth(), 802);
  // ResizeBuffers reads the angle, so a new angle counts only after another call. The turned view
  // doubles the tile cache, 2 x 252 = 504.
  centred.view.GetInfo().SetAngle(0.3);
  centred.view.ResizeBuffers(801, 600);
  EXPECT_EQ(centred.view.tileCacheSize, 504);

  // Turned and un-centred, the back buffer is a square built on the window's diagonal: 300 x 400
  // has the diagonal 500, and 8 more give 508. The rotated and overlay buffers keep the window
  // size, since they hold the picture after the turn.
  TView turned(100, 100, false);
  turned.view.GetInfo().SetAngle(0.3);
  turned.view.ResizeBuffers(300, 400);
  EXPECT_EQ(turned.view.backBuffer->GetWidth(), 508);
  EXPECT_EQ(turned.view.backBuffer->GetHeight(), 508);
  EXPECT_EQ(turned.view.rotatedBuffer->GetWidth(), 300);
  EXPECT_EQ(turned.view.rotatedBuffer->GetHeight(), 400);
  EXPECT_EQ(turned.view.marginBuffer->GetWidth(), 1020);
  EXPECT_EQ(turned.view.overlayBuffer->GetWidth(), 300);
  EXPECT_EQ(turned.view.leftRulerImage->GetHeight(), 400);

  TView straight(100, 100, false);
  straight.view.ResizeBuffers(300, 401);
  EXPECT_EQ(straight.view.backBuffer->GetHeight(), 401) << "only the centred mode rounds up";
  // A straight view needs no rotated picture, so that buffer shrinks to a single pixel.
  EXPECT_EQ(straight.view.rotatedBuffer->GetWidth(), 1);
}

TEST(CMangaView, RightAnglesAndMemory) {
  const double degree = std::numbers::pi / 180.0;
  struct TCase {
    double degrees;
    bool off;
  };
  // The input is in radians. 90.05 still counts as a right angle and 90.2 does not. Around zero
  // the two sides differ: 359.95 passes as straight, but 0.05 counts as off.
  for (const TCase c : {TCase{0, false}, TCase{90.05, false}, TCase{90.2, true}, TCase{179.95, false},
                        TCase{359.95, false}, TCase{0.05, true}, TCase{33, true}}) {
    EXPECT_EQ(CMangaView::IsOffRightAngle(c.degrees * degree), c.off) << c.degrees;
  }
  TView t(100, 100, false);
  t.view.ResizeBuffers(1000, 500);
  const std::int64_t base = t.view.GetMemoryUsage();
  // Back and overlay buffers; rotated, canvas and cursor images of 1 x 1; the visible image.
  EXPECT_EQ(base, 1000 * 500 * 4 * 2 + 3 * 4 + std::int64_t{t.view.visibleCanvasImage->GetWidth()} *
                                                  t.view.visibleCanvasImage->GetHeight() * 4);
  // The preview costs memory only where it has been written: the two pixels are far enough apart
  // to need a block of 65536 bytes each, 131072 in all, where a full 300 x 300 image would take
  // 360000.
  ASSERT_TRUE(t.view.previewImage32.Resize(300, 300));
  t.view.previewImage32.SetPixel(0, 0, 1);
  t.view.previewImage32.SetPixel(200, 200, 1);
  EXPECT_EQ(t.view.GetMemoryUsage(), base + 2 * 65536);
}

// Paints a known picture into the back buffer, presents it and looks up canvas points in the
// grabbed window. It fails if the drawing and CanvasToWindow disagree about the turn, the flip or
// the origin.
TEST(CMangaView, PresentedFrameShowsTheCanvasWhereTheGeometrySays) {
  for (const double degrees : {0.0, 90.0, 30.0}) {
    for (const bool mirrored : {false, true}) {
      SCOPED_TRACE(::testing::Message() << degrees << (mirrored ? " mirrored" : ""));
      TView t(120, 80, false);
      testing_qt::CSurfaceWindow window(200, 150);
      CMangaViewInfo& info = t.view.GetInfo();
      // The angle comes before the client size because the back buffer, whose size sets the origin
      // below, is sized for the turn.
      info.SetAngle(degrees * std::numbers::pi / 180.0);
      info.flip.x = mirrored ? -1.0 : 1.0;
      t.view.SetClientSize(200, 150);
      // The canvas centre at the centre of the back buffer, which a turned
      // view shows at the window centre.
      CImageView& back = *t.view.backBuffer;
      // 60 and 40 are half the canvas at zoom 1. Straight, the 200 x 150 buffer gives the origin
      // (40, 35). The integer division keeps the origin whole, so the casts to int below lose
      // nothing.
      info.SetOrigin(back.GetWidth() / 2 - 60, back.GetHeight() / 2 - 40);
      // The unrotated picture: the canvas (a 120 x 80 block at its plane
      // position) in blue, a red mark on its top-left corner, grey around.
      back.Fill(0xFF808080u);
      double px = 0, py = 0;
      info.CanvasToPlane(0, 0, &px, &py);
      const int ox = static_cast<int>(px), oy = static_cast<int>(py);
      for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 120; ++x) back.SetPixel(ox + x, oy + y, x < 6 && y < 6 ? 0xFFFF0000u : 0xFF0000FFu);
      }
      t.view.PresentFrame(window.Handle(), true);
      const QImage shown = window.Grab();
      double wx = 0, wy = 0;
      // (3, 3) is the middle of the 6 x 6 mark, which leaves room for a pixel of rounding when the
      // picture is turned.
      t.view.CanvasToWindow(3, 3, &wx, &wy);
      // QImage::pixel needs a position inside the image, so a point outside has to end the test
      // first.
      ASSERT_TRUE(shown.rect().contains(static_cast<int>(wx), static_cast<int>(wy)));
      EXPECT_EQ(shown.pixel(static_cast<int>(wx), static_cast<int>(wy)), 0xFFFF0000u) << wx << "," << wy;
      t.view.CanvasToWindow(60, 40, &wx, &wy);
      EXPECT_EQ(shown.pixel(static_cast<int>(wx), static_cast<int>(wy)), 0xFF0000FFu) << "the canvas middle";
    }
  }
}

// A document window's two bars around a view of a 1000 x 800 canvas.
struct TBarredView {
  // The order of the members matters: they are destroyed from last to first, so the view goes
  // before the bars and the engine it points to, and the engine before the system it was given.
  testing_view::CTestSystem system;
  CMangaEngine engine{nullptr, &system};
  QWidget window;
  TScrollBar horizontal{&window, TScrollBar::TKind::kHorizontal};
  TScrollBar vertical{&window, TScrollBar::TKind::kVertical};
  CMangaViewBCB view;
  explicit TBarredView(bool centred) {
    system.view.newView = centred;
    // A constructor cannot use ASSERT_TRUE, which returns a value-less result from the function,
    // so a failed Create is reported and the setup goes on.
    EXPECT_TRUE(engine.Create(1000, 800, kLayerKind32));
    view.AttachEngine(&engine);
    view.ResizeBuffers(400, 300);
    view.GetInfo().zoom = 0.5;
  }
};

TEST(CMangaViewBCB, RangesPositionsAndTheWayBack) {
  for (const bool centred : {true, false}) {
    SCOPED_TRACE(centred ? "centred" : "un-centred");
    TBarredView t(centred);
    // Without bars the call must leave everything alone; 100 is the maximum the bar was built
    // with.
    t.view.UpdateScrollRange();  // no bars yet: nothing
    EXPECT_EQ(t.horizontal.GetMax(), 100);
    t.horizontal.SetVisible(false);
    t.view.horizontalBar = &t.horizontal;
    t.view.verticalBar = &t.vertical;
    t.view.UpdateScrollRange();
    EXPECT_EQ(t.horizontal.GetMin(), 0);
    // The range is the zoomed canvas plus one client size on either side: 1000 x 0.5 + 2 x 400 =
    // 1300, and 800 x 0.5 + 2 x 300 = 1000.
    EXPECT_EQ(t.horizontal.GetMax(), 1300);
    EXPECT_EQ(t.vertical.GetMax(), 1000);
    EXPECT_EQ(t.horizontal.GetPageSize(), 400);
    EXPECT_EQ(t.vertical.GetPageSize(), 300);
    EXPECT_EQ(t.horizontal.GetSmallChange(), 16);
    EXPECT_EQ(t.horizontal.GetLargeChange(), 32);
    EXPECT_TRUE(t.horizontal.IsVisible()) << "a hidden bar is shown";
    // The Qt bar's last position is the Win32 maximum less the page, plus one.
    EXPECT_EQ(t.horizontal.Widget()->maximum(), 1300 - 400 + 1);
    EXPECT_EQ(t.horizontal.Widget()->pageStep(), 400);
    if (centred) {
      // The terms are the client width, half the zoomed canvas, the origin and half the client
      // width.
      EXPECT_EQ(t.horizontal.GetPosition(), 450) << "400 + 250 - 0 - 200";
    }
    // ScrollFromBars turns the positions into an origin and UpdateScrollPos turns that back, so
    // the two must be exact inverses. 901 is the last horizontal position, 1300 - 400 + 1.
    for (const int position : {0, 123, 901}) {
      t.horizontal.SetPosition(position);
      t.vertical.SetPosition(position / 2);
      t.view.ScrollFromBars();
      t.view.UpdateScrollPos();
      EXPECT_EQ(t.horizontal.GetPosition(), position);
      EXPECT_EQ(t.vertical.GetPosition(), position / 2);
    }
  }
}

TEST(TScrollBar, ReportsTheUsersMovesOnly) {
  QWidget window;
  TScrollBar bar(&window, TScrollBar::TKind::kHorizontal);
  bar.SetMax(1000);
  bar.SetPageSize(100);
  bar.SetLargeChange(32);
  int calls = 0;
  bar.OnScroll = [&] { ++calls; };
  // A position set by the program must not call OnScroll; otherwise a view that updates its bars
  // would be told to scroll again.
  bar.SetPosition(50);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(bar.GetPosition(), 50);
  // triggerAction stands in for the user's click on the track. The bar moves by the large change,
  // 50 + 32 = 82, and not by the page size of 100, which limits the range.
  bar.Widget()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(bar.GetPosition(), 82) << "a page click moves by the large change";
  EXPECT_EQ(calls, 1);
  bar.SetPosition(5000);
  EXPECT_EQ(bar.GetPosition(), 901) << "held to Max - PageSize + 1";
}

}  // namespace
}  // namespace tesk
