// The navigator: the fitted thumbnail, the frame of the shown part straight
// and turned, the choice of reduction, the pan and zoom drags it hands to the
// input controller, and a thumbnail without area.
#include "view/CMangaNaviView.h"

#include "engine/BusyFlag.h"
#include "platform/VirtualKeys.h"
#include "platform/testing/CRecordingUiServices.h"
#include "platform_qt/CImageView.h"
#include "view/CMangaView.h"

#include "tests/platform_qt/SurfaceTestWindow.h"
#include "tests/view/ViewFixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>

#include <numbers>
#include <string>
#include <vector>

namespace tesk {
namespace {

constexpr std::uint32_t kNaviGround = CMangaNaviView::kGround;
using testing_view::kRed;
using testing_view::kBlue;
using testing_view::kBlack;
constexpr int kToolBar = 20;

// The navigator window: black where nothing was drawn, unlike the navigator's grey.
class CNaviWindow : public testing_qt::CSurfaceWindow {
public:
  CNaviWindow(int w, int h) : CSurfaceWindow(w, h) { setPalette(QPalette(Qt::black)); }
};

// Counts the scroll-bar updates the navigator asks of the view.
class CBarView final : public CMangaView {
public:
  void UpdateScrollPos() override { ++scrollPosUpdates; }
  int scrollPosUpdates = 0;
};

using TBarView = testing_view::TViewOf<CBarView>;

// The document window's input controller as the navigator drives it.
class CRecordingEvent final : public CMangaEventBase {
public:
  explicit CRecordingEvent(CMangaViewBase* v) : view(v) {}
  CMangaViewBase* GetView() const override { return view; }
  TMangaToolState* GetToolState() const override { return nullptr; }
  CMangaUndo* GetUndo() const override { return nullptr; }
  void NaviScrollTo(platform::TWindowHandle window, int x, int y, bool full) override {
    calls.push_back(Window(window) + "scroll " + std::to_string(x) + " " + std::to_string(y) +
                    (full ? " full" : " quick"));
  }
  void NaviZoomDrag(platform::TWindowHandle window, int ax, int ay, int dy) override {
    calls.push_back(Window(window) + "zoom " + std::to_string(ax) + " " + std::to_string(ay) + " " +
                    std::to_string(dy));
  }
  void NaviDragEnd(platform::TWindowHandle window) override { calls.push_back(Window(window) + "end"); }

  CMangaViewBase* view;
  platform::TWindowHandle docWindow = nullptr;
  std::vector<std::string> calls;

private:
  std::string Window(platform::TWindowHandle window) const { return window == docWindow ? "" : "other window: "; }
};

// A document of w x h in a view of 400 x 300 at zoom 1 whose window centre
// shows canvas (300, 250): the canvas from (100, 100) in the window.
struct TNaviSetup {
  TBarView doc;
  CMangaNaviView navi;
  TNaviSetup(int w, int h, bool centred) : doc(w, h, centred) {
    doc.view.SetClientSize(400, 300);
    doc.view.ScrollToCanvasPoint(300, 250);
    navi.SetTopOffset(kToolBar);
  }
  // The thumbnail painted one colour, in place of a render.
  void PaintThumbnail(std::uint32_t color) { doc.engine.previewImage->Fill(color); }
};

TEST(CMangaNaviView, WithoutADocumentOnlyGrey) {
  CMangaView detached;  // a view without a document counts as none
  for (CMangaView* view : {static_cast<CMangaView*>(nullptr), &detached}) {
    SCOPED_TRACE(view ? "a view without a document" : "no view");
    CNaviWindow window(200, 150);
    CMangaNaviView navi;
    navi.SetTopOffset(kToolBar);
    navi.RenderThumbnail(view, 200, 150, false);
    EXPECT_EQ(navi.GetImage().GetHeight(), 150) << "the tool bar is not taken off without a document";
    navi.Draw(window.Handle(), view);
    const QImage shown = window.Grab();
    ASSERT_EQ(shown.width(), 200);
    int grey = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) grey += shown.pixel(x, y) == kNaviGround;
    }
    EXPECT_EQ(grey, 200 * 150);
    int x = -1, y = -1;
    navi.GetThumbOffset(view, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
  }
}

TEST(CMangaNaviView, ThumbnailFittedAndCentred) {
  struct TCase {
    int w, h;                   // document
    int tw, th;                 // thumbnail in a 200 x 150 image
    int ox, oy;                 // its place
  };
  for (const TCase c : {TCase{2000, 1000, 200, 100, 0, 25}, TCase{1000, 2000, 75, 150, 63, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
    TNaviSetup t(c.w, c.h, true);
    t.navi.RenderThumbnail(&t.doc.view, 200, 150 + kToolBar, false);
    EXPECT_EQ(t.navi.GetImage().GetWidth(), 200);
    EXPECT_EQ(t.navi.GetImage().GetHeight(), 150) << "the tool bar's height is taken off";
    EXPECT_EQ(t.doc.engine.previewImage->GetWidth(), c.tw);
    EXPECT_EQ(t.doc.engine.previewImage->GetHeight(), c.th);
    int x = -1, y = -1;
    t.navi.GetThumbOffset(&t.doc.view, &x, &y);
    EXPECT_EQ(x, c.ox);
    EXPECT_EQ(y, c.oy);
  }
}

TEST(CMangaNaviView, FrameOfTheShownPart) {
  for (const bool centred : {true, false}) {
    for (const bool mirrored : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (centred ? "centred" : "un-centred") << (mirrored ? " mirrored" : ""));
      TNaviSetup t(2000, 1000, centred);
      if (mirrored) {
        t.doc.view.GetInfo().flip.x = -1.0;
        t.doc.view.ResizeBuffers(400, 300);
        t.doc.view.ScrollToCanvasPoint(300, 250);
      }
      CNaviWindow window(200, 150 + kToolBar);
      t.navi.RenderThumbnail(&t.doc.view, 200, 150 + kToolBar, false);
      t.PaintThumbnail(kBlue);
      t.navi.Draw(window.Handle(), &t.doc.view);
      // Scale 0.1, the thumbnail at (0, 25): the window's 400 x 300 from
      // canvas (100, 100) is the rectangle (10, 35, 40, 30).
      const CImageView& image = t.navi.GetImage();
      for (const auto& [x, y] : {std::pair{10, 35}, {49, 35}, {10, 64}, {49, 64}, {30, 35}, {10, 50}}) {
        EXPECT_EQ(image.GetPixel(x, y), kRed) << "outer frame at " << x << "," << y;
      }
      for (const auto& [x, y] : {std::pair{11, 36}, {48, 36}, {11, 63}, {48, 63}}) {
        EXPECT_EQ(image.GetPixel(x, y), kRed) << "second frame at " << x << "," << y;
      }
      for (const auto& [x, y] : {std::pair{12, 37}, {47, 62}}) {
        const std::uint32_t faint = image.GetPixel(x, y);
        EXPECT_EQ(faint & 0xFFu, 0xFFu) << "white at 96 over blue at " << x << "," << y;
        EXPECT_GT((faint >> 16) & 0xFFu, 80u);
        EXPECT_LT((faint >> 16) & 0xFFu, 112u);
      }
      for (const auto& [x, y] : {std::pair{9, 35}, {50, 64}, {13, 38}, {30, 50}, {0, 25}, {199, 124}}) {
        EXPECT_EQ(image.GetPixel(x, y), kBlue) << "thumbnail at " << x << "," << y;
      }
      EXPECT_EQ(image.GetPixel(0, 24), kNaviGround);
      EXPECT_EQ(image.GetPixel(199, 125), kNaviGround);
      // The image is shown below the tool bar.
      const QImage shown = window.Grab();
      EXPECT_EQ(shown.pixel(10, 35 + kToolBar), kRed);
      EXPECT_EQ(shown.pixel(0, 24 + kToolBar), kNaviGround);
      EXPECT_EQ(shown.pixel(100, kToolBar - 1), kBlack);

      // While the document is busy the window keeps what it shows.
      t.PaintThumbnail(0xFF00FF00u);
      {
        CEngineBusyGuard busy;
        t.navi.Draw(window.Handle(), &t.doc.view);
      }
      EXPECT_EQ(window.Grab().pixel(100, 100 + kToolBar), kBlue);
    }
  }
}

TEST(CMangaNaviView, TurnedViewDrawsAQuadrilateralOfThickLines) {
  TNaviSetup t(2000, 1000, true);
  t.doc.view.GetInfo().SetAngle(std::numbers::pi / 2);
  t.doc.view.ResizeBuffers(400, 300);
  CNaviWindow window(200, 150 + kToolBar);
  t.navi.RenderThumbnail(&t.doc.view, 200, 150 + kToolBar, false);
  t.PaintThumbnail(kBlue);
  t.navi.Draw(window.Handle(), &t.doc.view);
  // A quarter turn stands the 400 x 300 window outline up: 30 x 40 at
  // thumbnail scale about canvas (300, 250), from (15, 30) to (45, 70).
  const CImageView& image = t.navi.GetImage();
  struct TCase {
    int x, y;
    std::uint32_t color;
    const char* what;
  };
  const TCase cases[] = {
      {45, 50, kRed, "right side"},     {46, 50, kRed, "right side, doubled to the right"},
      {44, 50, kBlue, "inside it"},     {47, 50, kBlue, "outside it"},
      {15, 50, kRed, "left side"},      {16, 50, kRed, "left side, doubled"},
      {30, 30, kRed, "top side"},       {30, 31, kRed, "top side, doubled below"},
      {30, 29, kBlue, "above it"},      {30, 70, kRed, "bottom side"},
      {30, 71, kRed, "bottom doubled"}, {30, 72, kBlue, "below it"},
      {17, 32, kBlue, "no inner frame"}, {30, 50, kBlue, "the middle"},
  };
  for (const TCase& c : cases) EXPECT_EQ(image.GetPixel(c.x, c.y), c.color) << c.what;
}

TEST(CMangaNaviView, ReductionAveragesUpTo102400Pixels) {
  struct TCase {
    int w, h;
    bool highQuality;
    bool averaged;
  };
  for (const TCase c : {TCase{320, 320, false, true}, TCase{321, 320, false, false}, TCase{321, 320, true, true}}) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << (c.highQuality ? " NaviHQ" : ""));
    // One-pixel black and white stripes at twice the size: averaging gives
    // grey, sampling one of the two.
    CImage32 source(2 * c.w, 2 * c.h);
    for (int y = 0; y < source.GetHeight(); ++y) {
      for (int x = 0; x < source.GetWidth(); ++x) source.SetPixel(x, y, x % 2 ? 0xFFFFFFFFu : kBlack);
    }
    CImage32 thumbnail(c.w, c.h);
    CMangaNaviView::ReduceThumbnail(thumbnail, source, c.highQuality);
    const std::uint32_t red = (thumbnail.GetPixel(100, 100) >> 16) & 0xFFu;
    if (c.averaged) {
      EXPECT_GT(red, 100u);
      EXPECT_LT(red, 155u);
    } else {
      EXPECT_TRUE(red == 0 || red == 255) << red;
    }
  }
}

TEST(CMangaNaviView, PanAndZoomDrags) {
  platform::testing::CRecordingUiServices ui;
  CNaviWindow window(250, 150 + kToolBar);
  CNaviWindow docWindow(400, 300);
  TNaviSetup t(2000, 1000, true);
  CRecordingEvent event(&t.doc.view);
  event.docWindow = docWindow.Handle();
  // 250 x 125 at (0, 13): scale 1/8.
  t.navi.RenderThumbnail(&t.doc.view, 250, 150 + kToolBar, false);
  t.PaintThumbnail(kBlue);
  const int top = kToolBar + 13;

  t.navi.OnMouseDown(window.Handle(), docWindow.Handle(), &event, 100, top + 50, 0);
  EXPECT_TRUE(t.navi.IsDragging());
  EXPECT_EQ(event.calls, std::vector<std::string>{"scroll 800 400 full"}) << "the press scrolls at once";
  EXPECT_EQ(t.doc.view.scrollPosUpdates, 1);
  EXPECT_EQ(window.Grab().pixel(120, top + 5), kBlue) << "and the navigator is drawn";
  ui.SetKeyDown(platform::vk::kSpace, true);
  t.navi.OnMouseMove(window.Handle(), docWindow.Handle(), &event, 25, top + 10, 0);
  ui.SetKeyDown(platform::vk::kSpace, false);
  t.navi.OnMouseUp(window.Handle(), docWindow.Handle(), &event);
  EXPECT_FALSE(t.navi.IsDragging());
  t.navi.OnMouseMove(window.Handle(), docWindow.Handle(), &event, 30, top, 0);  // not dragging: nothing
  EXPECT_EQ(event.calls, (std::vector<std::string>{"scroll 800 400 full", "scroll 200 80 quick", "end"}));
  EXPECT_EQ(t.doc.view.scrollPosUpdates, 2);

  // Zoom: the drag's steps in y against the canvas point at the view centre.
  event.calls.clear();
  t.navi.OnMouseDown(window.Handle(), docWindow.Handle(), &event, 10, 100, 1);
  t.navi.OnMouseMove(window.Handle(), docWindow.Handle(), &event, 12, 90, 1);
  t.navi.OnMouseMove(window.Handle(), docWindow.Handle(), &event, 12, 95, 1);
  t.navi.OnMouseUp(window.Handle(), docWindow.Handle(), &event);
  EXPECT_EQ(event.calls,
            (std::vector<std::string>{"zoom 300 250 0", "zoom 300 250 10", "zoom 300 250 -5", "end"}));

  // Without an input controller a drag does nothing, and ends quietly.
  t.navi.OnMouseDown(window.Handle(), docWindow.Handle(), nullptr, 100, top + 50, 0);
  t.navi.OnMouseUp(window.Handle(), docWindow.Handle(), nullptr);
  EXPECT_EQ(t.doc.view.scrollPosUpdates, 5);
}

TEST(CMangaNaviView, ZoomAnchorIsTheCanvasPointAtTheWindowCentre) {
  // The un-centred turned view shows the middle of its back buffer, a square
  // larger than the window, at the window centre.
  struct TCase {
    bool centred;
    double degrees;
    bool mirrored;
  };
  for (const TCase c : {TCase{true, 0, false}, TCase{true, 30, true}, TCase{false, 0, false},
                        TCase{false, 30, false}, TCase{false, 0, true}}) {
    SCOPED_TRACE(::testing::Message() << (c.centred ? "centred " : "un-centred ") << c.degrees
                                    << (c.mirrored ? " mirrored" : ""));
    TNaviSetup t(2000, 1000, c.centred);
    t.doc.view.GetInfo().SetAngle(c.degrees * std::numbers::pi / 180);
    t.doc.view.GetInfo().flip.x = c.mirrored ? -1.0 : 1.0;
    t.doc.view.ResizeBuffers(400, 300);
    t.doc.view.ScrollToCanvasPoint(300, 250);
    CRecordingEvent event(&t.doc.view);
    t.navi.OnMouseDown(nullptr, nullptr, &event, 10, 100, 1);
    EXPECT_EQ(event.calls, std::vector<std::string>{"zoom 300 250 0"});
  }
}

TEST(CMangaNaviView, ThumbnailWithoutAreaTakesNoPanAndShowsNoFrame) {
  // 4000 x 10 fitted into 200 x 150 is 200 x 0: the thumbnail image is a
  // one-pixel stand-in with no canvas height in it.
  TNaviSetup t(4000, 10, true);
  CNaviWindow window(200, 150 + kToolBar);
  CRecordingEvent event(&t.doc.view);
  t.navi.RenderThumbnail(&t.doc.view, 200, 150 + kToolBar, false);
  ASSERT_EQ(t.doc.engine.previewImage->GetHeight(), 1);
  t.PaintThumbnail(kBlue);
  t.navi.OnMouseDown(window.Handle(), nullptr, &event, 100, kToolBar + 75, 0);
  t.navi.OnMouseMove(window.Handle(), nullptr, &event, 120, kToolBar + 80, 0);
  t.navi.OnMouseUp(window.Handle(), nullptr, &event);
  EXPECT_EQ(event.calls, std::vector<std::string>{"end"}) << "no scrolling";
  double cx = -1, cy = -1;
  t.navi.PanelToCanvas(&t.doc.view, 100, 75, &cx, &cy);
  EXPECT_EQ(cx, 0.0);
  EXPECT_EQ(cy, 0.0);
  t.navi.Draw(window.Handle(), &t.doc.view);
  EXPECT_TRUE(t.navi.GetImage().IsAll(kNaviGround)) << "neither thumbnail nor frame";
  EXPECT_EQ(window.Grab().pixel(100, kToolBar + 75), kNaviGround);
}

}  // namespace
}  // namespace tesk
