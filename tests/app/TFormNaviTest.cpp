// The navigator window on the real main window: the frame-time readout,
// the undo and redo labels, the button bar, drags that pan the document,
// the picture after an edit, what the window shows and its placement.
#include "tests/app/MainWindowFixture.h"

#include "app/TFormNavi.h"
#include "core/CConfigFile.h"
#include "platform/TextConvert.h"
#include "engine/CMangaLayer.h"
#include "view/CMangaViewBCB.h"

#include <QImage>

#include <cstdlib>

namespace tesk {
namespace {

// Checks the navigator through the real main window where a document is involved, and through a
// bare function call for the frame-time text. The fixture creates the window, opens a document and
// lets the watch timer make it the active one; after that the tests press buttons, drag or call
// the form's seams and read back the status bar, the view or pixels. The order matters:
// configuration is stored before the window is created, and the timer call comes after the
// document is opened, since the window shows no buttons or labels without an active document.
TEST(NaviFrameTime, AveragesTheLastEightSteps) {
  std::array<std::uint32_t, 8> times{};
  int index = 0;
  // 40 / 8 gives 5 ms, and 1000 / 5 gives 200 fps.
  EXPECT_EQ(NaviFrameTimeText(times, index, 40), "5 [ms] / 200 [fps] ") << "the other seven slots count as 0";
  EXPECT_EQ(index, 1);
  for (int i = 0; i < 7; ++i) NaviFrameTimeText(times, index, 40);
  EXPECT_EQ(index, 0) << "wrapped after slot 7";
  // The sum falls from 320 to 280, so the average is 35 ms; 1000 / 35 is 28.57, cut to 28.
  EXPECT_EQ(NaviFrameTimeText(times, index, 0), "35 [ms] / 28 [fps] ") << "the oldest 40 is replaced";

  std::array<std::uint32_t, 8> quick{};
  int at = 0;
  // 7 / 8 is 0 in whole numbers, and a rate could not be divided out of that, so the text stays
  // empty.
  EXPECT_EQ(NaviFrameTimeText(quick, at, 7), "") << "an average of 0 shows nothing";
  // The step is still stored although no text came back. It lands in slot 1 because the index
  // moves on before the store, so slot 0 is filled by the eighth call.
  EXPECT_EQ(quick[1], 7u);
}

class NaviWindowTest : public testing::MainWindowFixture {
protected:
  // Anything the window reads at creation has to be in the configuration before this call. The
  // form owns the window. The check is an EXPECT because a gtest ASSERT cannot be used in a
  // function that returns a value.
  TFormNavi& Make() {
    form_->Windows().CreateWindows();
    EXPECT_NE(form_->FormNavi, nullptr);
    return *form_->FormNavi;
  }
  // Panel 0 carries the undo label and panel 1 the redo label.
  std::string Panel(TFormNavi& navi, int i) { return navi.StatusBar.Panels().Items(i)->GetText(); }
  // The document becomes the one the timers know as active.
  void Follow() { form_->TimerWatchTimer(); }
};

TEST_F(NaviWindowTest, WithoutADocumentTheBarIsHiddenAndThePanelsEmpty) {
  TFormNavi& navi = Make();
  EXPECT_EQ(navi.GetCaption(), platform::Utf8ToSjis("ナビゲータ"));
  EXPECT_TRUE(navi.GetVisible()) << "with no stored place it is shown";
  EXPECT_FALSE(navi.ToolBar.GetVisible());
  EXPECT_EQ(Panel(navi, 0), "");
  EXPECT_EQ(Panel(navi, 1), "");
  navi.ShowFrameTime(40);
  EXPECT_FALSE(navi.StatusBar.GetSimplePanel()) << "no readout without a document";
  EXPECT_EQ(navi.StatusBar.Panels().Items(0)->GetWidth(), navi.GetClientWidth() / 2);
}

TEST_F(NaviWindowTest, TheStatusLineShowsTheHistoryAndTheDragReadout) {
  TFormNavi& navi = Make();
  TMDIChild* child = Open();
  Follow();
  EXPECT_TRUE(navi.ToolBar.GetVisible());
  EXPECT_FALSE(navi.ToolButtonUndo.GetEnabled());
  EXPECT_EQ(Panel(navi, 0), "") << "nothing to undo: no prefix either";

  // The unlabelled record is pushed last, so it is the first to be undone. This separates the
  // button state, which follows whether a record exists, from the panel text, which follows its
  // label.
  child->Undo.PushResolution(600, 300, "Resolution");
  child->Undo.PushResolution(300, 300, "");
  // The records went straight onto the child's history and not through a command of the form, so
  // the window is refreshed by hand.
  navi.UpdateButtons();
  EXPECT_TRUE(navi.ToolButtonUndo.GetEnabled());
  EXPECT_EQ(Panel(navi, 0), "") << "an empty label gives an empty panel";
  form_->EditUndoItemClick();
  EXPECT_EQ(Panel(navi, 0), "<< Resolution") << "the undo refreshed the labels";
  EXPECT_EQ(Panel(navi, 1), "") << "the record to redo has no label";
  EXPECT_TRUE(navi.ToolButtonRedo.GetEnabled());
  form_->EditUndoItemClick();
  EXPECT_EQ(Panel(navi, 0), "");
  EXPECT_EQ(Panel(navi, 1), ">> Resolution");
  EXPECT_FALSE(navi.ToolButtonUndo.GetEnabled());

  // A hand drag of the document window reports its steps here.
  form_->DocumentSeams.naviFrameTime(40);
  EXPECT_TRUE(navi.StatusBar.GetSimplePanel());
  // The window's own ring of steps is still empty, so a first step of 40 ms again averages to 5.
  EXPECT_EQ(navi.StatusBar.GetSimpleText(), "5 [ms] / 200 [fps] ");
  form_->DocumentSeams.naviRestoreStatus();
  EXPECT_FALSE(navi.StatusBar.GetSimplePanel());
  // The readout lies over the panels without changing them, so the redo label is there again once
  // simple mode ends.
  EXPECT_EQ(Panel(navi, 1), ">> Resolution");
}

TEST_F(NaviWindowTest, TheButtonsZoomAndTheActualSizeButtonIsOffAtExactlyOne) {
  TFormNavi& navi = Make();
  TMDIChild* child = Open();
  Follow();
  ASSERT_EQ(child->View.GetInfo().zoom, 1.0);
  EXPECT_FALSE(navi.ToolButtonZoomDefault.GetEnabled());
  EXPECT_FALSE(navi.ToolButtonDefault.GetEnabled()) << "nothing turned or mirrored";
  navi.ToolButtonZoomInMouseDown();
  EXPECT_GT(child->View.GetInfo().zoom, 1.0);
  EXPECT_TRUE(navi.ToolButtonZoomDefault.GetEnabled());
  navi.ToolButtonZoomDefaultMouseDown();
  EXPECT_EQ(child->View.GetInfo().zoom, 1.0);
  EXPECT_FALSE(navi.ToolButtonZoomDefault.GetEnabled());
  navi.ToolButtonZoomOutMouseDown();
  EXPECT_LT(child->View.GetInfo().zoom, 1.0);

  navi.ToolButtonFlipMouseDown();
  EXPECT_TRUE(child->View.GetInfo().IsMirrored());
  EXPECT_TRUE(navi.ToolButtonDefault.GetEnabled());
  navi.ToolButtonDefaultMouseDown();
  EXPECT_FALSE(child->View.GetInfo().IsRotatedOrFlipped());
  // The turn buttons go through the controller's rotation step.
  int step = 0;
  form_->MainSeams.rotateViewStep = [&step](TMDIChild&, bool right, int degrees) {
    step = right ? degrees : -degrees;
    return std::uint32_t{0};
  };
  navi.ToolButtonRotateMouseDown(true);
  EXPECT_EQ(step, 30);
  navi.ToolButtonRotateMouseDown(false);
  EXPECT_EQ(step, -30);
}

TEST_F(NaviWindowTest, ALeftDragCentresTheDocumentOnThePointedPlace) {
  TFormNavi& navi = Make();
  TMDIChild* child = form_->CreateChildWindow("big");
  ASSERT_TRUE(child->Engine->Create(2000, 1500, kLayerKind32));
  form_->FitZoomOnOpen(*child);
  Activate(child);
  child->ZoomTo(1.0);
  Follow();
  int ox = 0, oy = 0;
  navi.NaviView.GetThumbOffset(&child->View, &ox, &oy);
  // Thumbnail pixels per canvas pixel, used for both axes.
  const double scale = static_cast<double>(child->Engine->previewImage->GetWidth()) / 2000.0;
  ASSERT_GT(scale, 0.0);
  // The thumbnail point of canvas (1500, 1000), below the button bar.
  const auto at = [&](double cx, double cy) {
    // The offset is relative to the picture area, while mouse positions count from the top of the
    // client area, hence the added bar height.
    return std::pair{ox + static_cast<int>(cx * scale), oy + static_cast<int>(cy * scale) + TFormNavi::kToolBarHeight};
  };
  const auto [x0, y0] = at(1500, 1000);
  // The press alone already moves the view; the centre is checked before there is any mouse move.
  navi.FormMouseDown(TMouseButton::mbLeft, x0, y0);
  double cx = 0, cy = 0;
  child->View.WindowCenterToCanvas(&cx, &cy);
  // One thumbnail pixel covers 1 / scale canvas pixels, and the cast to int drops part of one. The
  // tolerance is two thumbnail pixels: at a scale of 0.1, for example, 20 canvas pixels.
  EXPECT_NEAR(cx, 1500, 2.0 / scale);
  EXPECT_NEAR(cy, 1000, 2.0 / scale);
  const auto [x1, y1] = at(600, 500);
  navi.FormMouseMove(ssLeft, x1, y1);
  child->View.WindowCenterToCanvas(&cx, &cy);
  EXPECT_NEAR(cx, 600, 2.0 / scale);
  EXPECT_NEAR(cy, 500, 2.0 / scale);
  navi.FormMouseUp();
  EXPECT_FALSE(navi.NaviView.IsDragging());
  EXPECT_FALSE(navi.StatusBar.GetSimplePanel()) << "the readout ends with the drag";
}

TEST_F(NaviWindowTest, AnEditReachesThePictureOnceAndTheWindowShowsIt) {
  TFormNavi& navi = Make();
  TMDIChild* child = Open();
  Follow();
  CMangaEngine& engine = *child->Engine;
  // A reference, so that the later reads see the picture rendered again and not a copy of the
  // blank page.
  const CImage32& thumbnail = *engine.previewImage;
  const int tw = thumbnail.GetWidth(), th = thumbnail.GetHeight();
  ASSERT_GT(tw, 4);
  EXPECT_EQ(thumbnail.GetPixel(tw / 2, th / 2) & 0xFFFFFFu, 0xFFFFFFu) << "a blank page";
  EXPECT_TRUE(engine.GetNaviDirtyRect().IsEmpty()) << "the picture is up to date after the layout";

  CMangaLayer* layer = engine.GetCurrentLayer();
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(layer->pixels32.FillAll(0xFF000000u));
  layer->RefreshAll();
  // This is what marks the area for the navigator. The later part of the test leaves the call out,
  // and the picture then stays as it was.
  engine.InvalidateAll();
  form_->MainSeams.naviRefreshThumbnail();
  EXPECT_EQ(thumbnail.GetPixel(tw / 2, th / 2) & 0xFFFFFFu, 0u) << "the edit is in the picture";
  EXPECT_TRUE(engine.GetNaviDirtyRect().IsEmpty()) << "the changed part is taken: the timer does not render again";

  // Without a new change the timer's next call leaves the picture alone.
  ASSERT_TRUE(layer->pixels32.FillAll(0xFFFFFFFFu));
  // The layer is white again, but without InvalidateAll the dirty rectangle stays empty and the
  // refresh has nothing to take.
  layer->RefreshAll();
  form_->MainSeams.naviRefreshThumbnail();
  EXPECT_EQ(thumbnail.GetPixel(tw / 2, th / 2) & 0xFFFFFFu, 0u);

  // Taken while the layer is white and the thumbnail still black, so a dark page here proves that
  // the window paints the stored thumbnail.
  const QImage shot = navi.Client()->grab().toImage();
  // If the variable names a folder, the picture is also saved there for viewing; the checks do not
  // depend on it.
  if (const char* folder = std::getenv("KW_SAVE_GRABS")) shot.save(QString::fromUtf8(folder) + "/navi-window.png");
  int ox = 0, oy = 0;
  navi.NaviView.GetThumbOffset(&child->View, &ox, &oy);
  const auto rgb = [&shot](int x, int y) { return shot.pixel(x, y) & 0xFFFFFFu; };
  EXPECT_EQ(rgb(ox + tw / 2, oy + th / 2 + TFormNavi::kToolBarHeight), 0u) << "the dark page";
  EXPECT_EQ(rgb(2, shot.height() - 3), 0x808080u) << "the grey ground around it";
}

TEST_F(NaviWindowTest, AStoredLeftWithoutTopKeepsTheDesignTop) {
  // Stored before Make, because the window takes its place while it is being created. Top is left
  // out on purpose.
  form_->Config.SetNum("NaviWindow", "Left", 100);
  TFormNavi& navi = Make();
  EXPECT_EQ(navi.GetLeft(), 100);
  EXPECT_EQ(navi.GetTop(), 0) << "the design-time top";
  EXPECT_TRUE(navi.GetVisible());

  navi.Close();
  EXPECT_FALSE(navi.NaviVisible);
  CConfigFile config;
  navi.SavePlacement(config);
  std::int32_t width = 0;
  // Starts as the opposite of the expected value, so a read that leaves it alone cannot pass.
  bool visible = true;
  EXPECT_TRUE(config.GetNum("NaviWindow", "Width", &width));
  EXPECT_EQ(width, navi.GetWidth());
  EXPECT_TRUE(config.GetBool("NaviWindow", "Visible", &visible));
  EXPECT_FALSE(visible);
  // Showing from the tab respects the earlier Close: NaviVisible is false, so the window stays
  // hidden.
  form_->ToolWindow(TTabWindow::kNavi).showFromTab(true);
  EXPECT_FALSE(navi.GetVisible());

  navi.SetDefaultPlacement();
  EXPECT_EQ(navi.GetWidth(), 230);
  EXPECT_EQ(navi.GetHeight(), 200);
  // The right edge ends 2 pixels inside the main window's right edge. With a main window at 0 and
  // 1000 wide, Left would be 768.
  EXPECT_EQ(navi.GetLeft(), form_->GetLeft() + form_->GetWidth() - 230 - 2);
  EXPECT_TRUE(navi.GetVisible());
  // Hiding through the tab does not count as closing, so the next show brings the window back.
  form_->ToolWindow(TTabWindow::kNavi).showFromTab(false);
  EXPECT_FALSE(navi.GetVisible());
  form_->ToolWindow(TTabWindow::kNavi).showFromTab(true);
  EXPECT_TRUE(navi.GetVisible());
}

}  // namespace
}  // namespace tesk
