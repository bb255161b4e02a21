// The input controller's part in the navigator's drags: scrolling the
// document window to a point, zooming against an anchor, and the last redraw.
#include "input/CMangaEvent.h"

#include "view/CMangaView.h"

#include "tests/platform_qt/SurfaceTestWindow.h"
#include "tests/view/ViewFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace tesk {
namespace {

// Records what the controller asks of the view: "I" for a lay-out with its
// vector flag, "D" for a render with its detail flag, and the window drawn into.
class CLoggingView final : public CMangaView {
public:
  void Invalidate(int flag1, int flag2, int layer) override {
    log.push_back(flag1 ? "I1" : "I0");
    CMangaView::Invalidate(flag1, flag2, layer);
  }
  void Draw(platform::TWindowHandle window, int fullDetail, int scrolling, int refreshMargin) override {
    log.push_back(fullDetail ? "D1" : "D0");
    windows.push_back(window);
    CMangaView::Draw(window, fullDetail, scrolling, refreshMargin);
  }
  std::vector<std::string> log;
  std::vector<platform::TWindowHandle> windows;
};

struct TDocumentWindow {
  testing_qt::CSurfaceWindow window{400, 300};
  testing_view::TViewOf<CLoggingView> doc{2000, 1000, true};
  CMangaEvent event;
  TDocumentWindow() {
    event.Attach(&doc.view, nullptr, nullptr, nullptr, nullptr, nullptr);
    doc.view.SetClientSize(400, 300);
    doc.view.log.clear();
  }
  double CentreX() const {
    double x = 0, y = 0;
    doc.view.WindowCenterToCanvas(&x, &y);
    return x;
  }
  double CentreY() const {
    double x = 0, y = 0;
    doc.view.WindowCenterToCanvas(&x, &y);
    return y;
  }
};

TEST(CMangaEventNavi, ScrollToPutsThePointAtTheWindowCentre) {
  TDocumentWindow t;
  t.event.NaviScrollTo(t.window.Handle(), 300, 250, true);
  EXPECT_NEAR(t.CentreX(), 300, 1e-9);
  EXPECT_NEAR(t.CentreY(), 250, 1e-9);
  t.event.NaviScrollTo(t.window.Handle(), 1500, 800, false);
  EXPECT_NEAR(t.CentreX(), 1500, 1e-9);
  EXPECT_NEAR(t.CentreY(), 800, 1e-9);
  EXPECT_EQ(t.doc.view.log, (std::vector<std::string>{"I1", "D1", "I0", "D0"})) << "not full: a quick draw";
  EXPECT_EQ(t.doc.view.windows, (std::vector{t.window.Handle(), t.window.Handle()}));
}

TEST(CMangaEventNavi, ZoomDragScalesTheZoomAndCentresTheAnchor) {
  struct TCase {
    int dy;
    double zoomAfter;
  };
  const TCase cases[] = {
      {10, 0.9},        // up by 10: 10 percent less
      {-5, 0.9 * 1.05}, // down by 5: 5 percent more
      {200, 1.0 / 64},  // a factor below zero is held to the first step
  };
  TDocumentWindow t;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.dy);
    t.doc.view.log.clear();
    t.event.NaviZoomDrag(t.window.Handle(), 300, 250, c.dy);
    EXPECT_DOUBLE_EQ(t.doc.view.GetInfo().zoom, c.zoomAfter);
    EXPECT_NEAR(t.CentreX(), 300, 1e-9);
    EXPECT_NEAR(t.CentreY(), 250, 1e-9);
    EXPECT_EQ(t.doc.view.log, (std::vector<std::string>{"I1", "D1"}));
  }
}

TEST(CMangaEventNavi, DragEndRedrawsInFull) {
  // The corner layout sizes its visible images again; the centred one only draws.
  for (const bool centred : {true, false}) {
    TDocumentWindow t;
    t.doc.system.view.newView = centred;
    t.doc.view.GetInfo().SetZoom(0.5);
    t.doc.view.GetInfo().originX = 10.75;
    t.doc.view.GetInfo().originY = -3.5;
    t.event.spacePreview = 1;
    t.event.NaviDragEnd(t.window.Handle());
    const std::vector<std::string> drawn = centred ? std::vector<std::string>{"D1"} : std::vector<std::string>{"I1", "D1"};
    EXPECT_EQ(t.doc.view.log, drawn);
    EXPECT_EQ(t.doc.view.windows, std::vector{t.window.Handle()});
    // Below zoom 1 the view lands on whole pixels.
    EXPECT_EQ(t.doc.view.GetInfo().originX, 10.0);
    EXPECT_EQ(t.doc.view.GetInfo().originY, -3.0);
    EXPECT_EQ(t.event.spacePreview, 0);
  }
}

TEST(CMangaEventNavi, WithoutACanvasViewNothingHappens) {
  CLoggingView detached;  // no document
  for (CMangaView* view : {static_cast<CMangaView*>(nullptr), static_cast<CMangaView*>(&detached)}) {
    CMangaEvent event;
    event.Attach(view, nullptr, nullptr, nullptr, nullptr, nullptr);
    event.NaviScrollTo(nullptr, 10, 10, true);
    event.NaviZoomDrag(nullptr, 10, 10, 5);
    event.NaviDragEnd(nullptr);
  }
  EXPECT_TRUE(detached.log.empty());
  EXPECT_EQ(detached.GetInfo().zoom, 1.0);
}

}  // namespace
}  // namespace tesk
