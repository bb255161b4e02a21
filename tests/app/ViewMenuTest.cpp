// The View menu on the real main window: what opening it shows, the zoom and
// orientation commands on the active document, the rendering priority and
// the display switches.
#include "tests/app/MainWindowFixture.h"

#include "view/CMangaViewBCB.h"

#include <cmath>
#include <numbers>

namespace tesk {
namespace {

// Clicks the items of the View menu on a real main window and compares them with the settings in
// MangaSystem and with the documents' views. A test first changes a setting or a view, then calls
// OpenMenu, which clicks ViewItem, and only after that reads whether items are enabled or checked.
// The results of the commands themselves are read straight from the settings or from the child's
// View, without opening the menu.
class ViewMenuTest : public testing::MainWindowFixture {
protected:
  TMainForm& F() { return *form_; }
  void OpenMenu() { F().ViewItem.Click(); }
};

TEST_F(ViewMenuTest, WithoutADocumentOnlyTheSwitchesAreOnAndShowTheSettings) {
  // True and false are mixed so that an item with a fixed check, or one that follows another
  // item's setting, fails below. A newView of true has to check ViewNewItem and leave ViewOldItem
  // unchecked.
  F().MangaSystem.fitZoom = true;
  F().MangaSystem.view.rulerShow = false;
  F().MangaSystem.grid.show = false;
  F().MangaSystem.grid.zoomGrid = true;
  F().MangaSystem.brushsizeShow = true;
  F().MangaSystem.view.activeEmphasis = true;
  F().MangaSystem.view.checkerBG = false;
  F().MangaSystem.layerPreview = true;
  F().MangaSystem.view.newView = true;
  F().MangaSystem.view.rotAA = true;
  OpenMenu();
  // ViewAAItem is off here because newView is on, yet it still has to show its check from rotAA in
  // the next table.
  for (TMenuItem* item : {&F().ViewZoomInItem, &F().ViewZoomOutItem, &F().ViewFitWindowItem, &F().ViewZoomItem,
                          &F().ViewMirrorItem, &F().ViewRotEndItem, &F().ViewAllEndItem, &F().ViewAAItem}) {
    EXPECT_FALSE(item->GetEnabled()) << item->GetCaption();
  }
  const std::pair<TMenuItem*, bool> checks[] = {
      {&F().ViewZoomFitItem, true},  {&F().ViewRulerItem, false},     {&F().ViewGridItem, false},
      {&F().ViewPixelGridItem, true}, {&F().ViewBrushsizeItem, true}, {&F().ViewEmphasisItem, true},
      {&F().ViewCheckerItem, false}, {&F().ViewLayerPreviewItem, true}, {&F().ViewOldItem, false},
      {&F().ViewNewItem, true},      {&F().ViewAAItem, true}};
  for (const auto& [item, on] : checks) EXPECT_EQ(item->GetChecked(), on) << item->GetCaption();
  // Commands on no document do nothing, and the switches still switch.
  F().ViewZoom50Item.Click();
  F().ViewMirrorItem.Click();
  F().ViewGridItem.Click();
  EXPECT_TRUE(F().MangaSystem.grid.show);
  F().ViewOldItem.Click();
  // With newView off, ViewAAItem has to become enabled at the next opening although there is still
  // no document.
  EXPECT_FALSE(F().MangaSystem.view.newView);
  OpenMenu();
  EXPECT_TRUE(F().ViewAAItem.GetEnabled());  // vector priority filters rotated views
}

TEST_F(ViewMenuTest, ZoomItemsSetTheirFactorsExactly) {
  TMDIChild* child = Open();
  // The 1.5 row stands between the two items for 1.0, so the second of them has to change the zoom
  // to pass. The loop also ends at 1.0, where the steps in and out below begin.
  const std::pair<TMenuItem*, double> zooms[] = {
      {&F().ViewZoom33Item, 1.0 / 3.0}, {&F().ViewZoom66Item, 2.0 / 3.0}, {&F().ViewZoom12Item, 0.125},
      {&F().ViewZoom300Item, 3.0},      {&F().ViewZoom100Item, 1.0},      {&F().ViewZoom150Item, 1.5},
      {&F().ViewZoom100bItem, 1.0}};
  for (const auto& [item, factor] : zooms) {
    item->Click();
    // The doubles are compared exactly: a third has to be 1.0 / 3.0 itself, and a rounded 0.33
    // would fail.
    EXPECT_EQ(child->View.GetInfo().zoom, factor) << item->GetCaption();
  }
  F().ViewZoomInItem.Click();
  EXPECT_GT(child->View.GetInfo().zoom, 1.0);
  F().ViewZoomOutItem.Click();
  // The first step out may land on 1.0 again after the step in; the second has to go below it.
  F().ViewZoomOutItem.Click();
  EXPECT_LT(child->View.GetInfo().zoom, 1.0);
}

TEST_F(ViewMenuTest, OrientationItemsTakeBackRotationAndMirroring) {
  TMDIChild* child = Open();
  // Held as a reference across the clicks, since the checks below need the view's state at that
  // moment.
  const CMangaViewInfo& info = child->View.GetInfo();
  OpenMenu();
  EXPECT_TRUE(F().ViewMirrorItem.GetEnabled());
  EXPECT_FALSE(F().ViewMirrorItem.GetChecked());
  EXPECT_FALSE(F().ViewRotEndItem.GetEnabled());
  EXPECT_FALSE(F().ViewAllEndItem.GetEnabled());

  F().ViewMirrorItem.Click();
  // The view is turned by 30 degrees directly, on top of the mirroring from the menu, so that both
  // states exist at once and can be taken back separately.
  child->View.SetRotation(child->CanvasHandle(), std::numbers::pi / 6, false, true);
  OpenMenu();
  EXPECT_TRUE(F().ViewMirrorItem.GetChecked());
  EXPECT_TRUE(F().ViewRotEndItem.GetEnabled());
  EXPECT_TRUE(F().ViewAllEndItem.GetEnabled());

  F().ViewRotEndItem.Click();  // the rotation goes, the mirroring stays
  EXPECT_EQ(info.angle, 0.0);
  EXPECT_TRUE(info.IsMirrored());
  OpenMenu();
  EXPECT_FALSE(F().ViewRotEndItem.GetEnabled());
  // Mirroring alone keeps ViewAllEndItem on, while ViewRotEndItem needs a rotation.
  EXPECT_TRUE(F().ViewAllEndItem.GetEnabled());

  // The view is still mirrored and is turned again, so the single click below has two things to
  // undo.
  child->View.SetRotation(child->CanvasHandle(), std::numbers::pi / 6, false, true);
  F().ViewAllEndItem.Click();
  EXPECT_FALSE(info.IsRotatedOrFlipped());
}

TEST_F(ViewMenuTest, PriorityChangeKeepsEachDocumentsCentrePoint) {
  TMDIChild* first = Open();
  TMDIChild* second = Open();
  for (TMDIChild* child : {first, second}) child->View.ScrollToCanvasPoint(20.0, 10.0);
  // The centres are read back and not taken as (20, 10), so the test does not depend on the scroll
  // landing exactly there.
  double before[2][2];
  for (int i = 0; i < 2; ++i) (i == 0 ? first : second)->View.WindowCenterToCanvas(&before[i][0], &before[i][1]);
  // Picks the item for the other priority, so the click changes newView whatever value the program
  // starts with.
  const bool start = F().MangaSystem.view.newView;
  (start ? F().ViewOldItem : F().ViewNewItem).Click();
  EXPECT_NE(F().MangaSystem.view.newView, start);
  for (int i = 0; i < 2; ++i) {
    double cx = 0.0;
    double cy = 0.0;
    (i == 0 ? first : second)->View.WindowCenterToCanvas(&cx, &cy);
    // The centre may move by up to half a canvas pixel in the change.
    EXPECT_NEAR(cx, before[i][0], 0.5) << i;
    EXPECT_NEAR(cy, before[i][1], 0.5) << i;
  }
}

TEST_F(ViewMenuTest, SwitchesFlipTheirSettings) {
  Open();
  // Each item is paired with the address of its setting, so one loop can read the value before the
  // click and again after it.
  const std::pair<TMenuItem*, bool*> switches[] = {
      {&F().ViewZoomFitItem, &F().MangaSystem.fitZoom},
      {&F().ViewRulerItem, &F().MangaSystem.view.rulerShow},
      {&F().ViewGridItem, &F().MangaSystem.grid.show},
      {&F().ViewPixelGridItem, &F().MangaSystem.grid.zoomGrid},
      {&F().ViewAAItem, &F().MangaSystem.view.rotAA},
      {&F().ViewBrushsizeItem, &F().MangaSystem.brushsizeShow},
      {&F().ViewCheckerItem, &F().MangaSystem.view.checkerBG},
      {&F().ViewEmphasisItem, &F().MangaSystem.view.activeEmphasis},
      {&F().ViewLayerPreviewItem, &F().MangaSystem.layerPreview}};
  for (const auto& [item, setting] : switches) {
    const bool was = *setting;
    item->Click();
    EXPECT_NE(*setting, was) << item->GetCaption();
    // The check is read after reopening the menu and compared with the setting's present value, so
    // the starting value does not matter.
    OpenMenu();
    EXPECT_EQ(item->GetChecked(), *setting) << item->GetCaption();
  }
}

}  // namespace
}  // namespace tesk
