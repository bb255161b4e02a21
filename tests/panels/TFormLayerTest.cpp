// The layer window on the real main window: it follows the active document
// and empties when the last one closes, a click on the visibility column
// hides the layer on the canvas, the clipping, mask and link presses with
// their undo records, Ctrl presses, emphasis, the popup, double clicks, the
// menus, the tabs, the memory line, scrolling and the stored place; the
// project tab's page commands: insert, delete, clear and the live
// page-number adjustment.
#include "panels/TFormLayer.h"

#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "core/CConfigFile.h"
#include "core/FileUtil.h"
#include "docfile/DocumentContainer.h"
#include "docfile/QuickReaders.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/COverlayImage.h"
#include "engine/RefreshFlags.h"
#include "panels/LayerWindowRules.h"
#include "panels/TFormNombreAdjust.h"
#include "panels/TFormProjectDelete.h"
#include "panels/TFormProjectInsert.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/CDesktopServices.h"
#include "program/ProjectCommands.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/core/TestFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tesk {
namespace {

constexpr std::uint16_t kKeyShift = 16;
constexpr std::uint16_t kKeyCtrl = 17;
constexpr std::uint16_t kKeyAlt = 18;
constexpr int kRow = CMangaViewLayer::kRowHeight;

class LayerWindowTest : public testing::MainWindowFixture {
protected:
  TFormLayer& Make() {
    holder_ = InstallLayerWindow(*form_);
    form_->Windows().CreateWindows();
    EXPECT_NE(*holder_, nullptr);
    return **holder_;
  }
  // A ready, active document of layers of the given kinds, bottom first.
  TMDIChild* OpenLayers(std::vector<std::int8_t> kinds) {
    // The list of kinds must not be empty, as its first entry makes the document itself. The
    // others are added above it in order, so entry i becomes layer i.
    TMDIChild* child = Open(kinds.front());
    for (std::size_t i = 1; i < kinds.size(); ++i) {
      int index = 0;
      switch (kinds[i]) {
        case kLayerKind1: child->Engine->AddLayer1(index); break;
        case kLayerKind8: child->Engine->AddLayer8(index); break;
        case kLayerKindVector: child->Engine->AddLayerVector(index); break;
        default: child->Engine->AddLayer32(index); break;
      }
    }
    // The tests rely on this start: the bottom layer is current, the document counts as
    // unmodified, and the layer window has been told of it.
    child->Engine->SetActiveLayer(0);
    child->Engine->modified = false;
    Follow();
    return child;
  }
  // The timers notice the active document.
  void Follow() { form_->TimerWatchTimer(); }
  // The client y of the middle of the row showing layer i (not scrolled).
  int RowY(TFormLayer& w, TMDIChild* child, int i) {
    // The list shows the top layer first, so layer i is in row count - 1 - i. With three layers,
    // layer 0 is in row 2 and its middle lies at the list's top + 2 * kRow + 20.
    return w.GetListTop() + (child->Engine->GetLayerCount() - 1 - i) * kRow + 20;
  }
  void Click(TFormLayer& w, int x, int y, TMouseButton button = TMouseButton::mbLeft) {
    // The move comes first because hovering is worked out from it, as with a real pointer. Press
    // and release then arrive at the same place, so this is not a drag.
    w.FormMouseMove(x, y);
    w.FormMouseDown(button, x, y);
    w.FormMouseUp(button, x, y);
  }
  int Hovered(TFormLayer& w, int y) {
    // x = 100 lies to the right of the control column, so the move points at the row itself. Below
    // the last row the hovered layer is -1.
    w.FormMouseMove(100, y);
    return w.LayerView->GetHoveredLayer();
  }
  void Keys(bool shift, bool ctrl, bool alt) {
    // All three keys are set on each call, so a false releases a key held before. The state stays
    // until the next call, which is why tests release the keys when they are done.
    ui_.SetKeyDown(kKeyShift, shift);
    ui_.SetKeyDown(kKeyCtrl, ctrl);
    ui_.SetKeyDown(kKeyAlt, alt);
  }
  std::string TopLabel(TMDIChild* child) {
    const TUndoData* top = child->Undo.PeekUndo();
    return top != nullptr ? top->label : std::string("(none)");
  }

  std::shared_ptr<std::unique_ptr<TFormLayer>> holder_;
};

TEST_F(LayerWindowTest, TheListFollowsTheActiveDocumentAndEmptiesWithTheLast) {
  TFormLayer& w = Make();
  EXPECT_EQ(w.GetCaption(), platform::Utf8ToSjis("レイヤー"));
  EXPECT_TRUE(w.GetVisible()) << "with no stored place it is shown";
  EXPECT_EQ(Hovered(w, w.GetListTop() + 10), -1) << "no document, no rows";

  TMDIChild* three = OpenLayers({kLayerKind32, kLayerKind8, kLayerKind1});
  TMDIChild* one = OpenLayers({kLayerKind32});
  EXPECT_EQ(form_->ActiveChild(), one);
  EXPECT_EQ(Hovered(w, w.GetListTop() + 10), 0) << "the one-layer document is listed";
  EXPECT_EQ(Hovered(w, w.GetListTop() + kRow + 10), -1);

  Activate(three);
  Follow();
  EXPECT_EQ(Hovered(w, w.GetListTop() + 10), 2) << "its top layer is in the top row";
  EXPECT_EQ(Hovered(w, w.GetListTop() + 2 * kRow + 10), 0);
  const std::uint32_t background = CMangaViewLayer::kBackground;
  // ListImage has its own coordinates, starting at the top of the list, so GetListTop is not added
  // here. The same pixel is read again below, when the list must be empty.
  EXPECT_NE(w.LayerView->ListImage().GetPixel(120, 2 * kRow + 25), background) << "the bottom row is painted";

  one->Close();
  three->Close();
  // Delivers what the closing windows have posted before the main window is asked for its active
  // document.
  QApplication::sendPostedEvents();
  ASSERT_EQ(form_->ActiveChild(), nullptr);
  Follow();
  EXPECT_EQ(Hovered(w, w.GetListTop() + 10), -1);
  EXPECT_EQ(w.LayerView->ListImage().GetPixel(120, 2 * kRow + 25), background) << "the list is empty";
  EXPECT_EQ(w.StatusBar.GetSimpleText(), "") << "no memory line without a document";
}

TEST_F(LayerWindowTest, AClickOnTheVisibilityColumnHidesTheLayerOnTheCanvas) {
  TFormLayer& w = Make();
  TMDIChild* child = OpenLayers({kLayerKind32});
  CMangaLayer& layer = *child->Engine->GetLayer(0);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) layer.pixels32.SetPixel(x, y, 0xFFFF0000u);
  }
  // The pixels were written straight into the layer, so the layer, the engine and the view each
  // have to be told before the canvas shows them.
  layer.UpdateRect(0, 0, 64, 48);
  child->Engine->InvalidateAll();
  child->RedrawCanvas();
  // Converted to RGB32, so that a pixel can be compared with qRgb as a whole number. Only pure red
  // counts; blended or scaled edges do not.
  auto redPixels = [&] {
    const QImage shot = child->Client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int red = 0;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) red += shot.pixel(x, y) == qRgb(255, 0, 0);
    }
    return red;
  };
  // The layer holds 64 * 48 = 3072 red pixels. The bound of 1000 leaves room for a view that does
  // not show them one to one.
  ASSERT_GT(redPixels(), 1000) << "the layer shows before the click";
  EXPECT_FALSE(child->IsModified());

  // x = 5 lies in the visibility column; the same click at x = 100 would be a press on the row
  // itself.
  Click(w, 5, RowY(w, child, 0));
  EXPECT_FALSE(layer.prop.visible);
  EXPECT_TRUE(child->IsModified()) << "visibility is saved with the document";
  EXPECT_EQ(redPixels(), 0) << "the canvas no longer shows the layer";
  // The two pictures are saved beside the test program for a look by eye; nothing is compared with
  // them.
  child->Widget()->grab().save(QCoreApplication::applicationDirPath() + "/TFormLayer_hidden.png");
  w.Widget()->grab().save(QCoreApplication::applicationDirPath() + "/TFormLayer.png");

  Click(w, 5, RowY(w, child, 0));
  EXPECT_TRUE(layer.prop.visible);
  EXPECT_GT(redPixels(), 1000);

  // The window system need not report a move before a press (the pointer
  // last seen elsewhere): the press place counts.
  w.FormMouseMove(100, w.GetListTop() + 3 * kRow);
  w.FormMouseDown(TMouseButton::mbLeft, 5, RowY(w, child, 0));
  w.FormMouseUp(TMouseButton::mbLeft, 5, RowY(w, child, 0));
  EXPECT_FALSE(layer.prop.visible);
}

TEST_F(LayerWindowTest, ClippingMaskAndLinkPressesRecordUndo) {
  TFormLayer& w = Make();
  TMDIChild* child = OpenLayers({kLayerKind32, kLayerKind32, kLayerKind32});
  CMangaEngine& e = *child->Engine;

  // The held keys choose what a press on a row does: Alt toggles clipping, Shift and Alt together
  // toggle masking, and Shift alone links the layer with the current one.
  Keys(false, false, true);
  Click(w, 100, RowY(w, child, 1));
  EXPECT_TRUE(e.GetLayer(1)->prop.clipping) << "Alt on a row that may clip";
  EXPECT_EQ(TopLabel(child), "Clipping");
  EXPECT_TRUE(child->IsModified());
  Click(w, 100, RowY(w, child, 1));
  EXPECT_FALSE(e.GetLayer(1)->prop.clipping) << "toggled back";

  Keys(true, false, true);
  Click(w, 100, RowY(w, child, 2));
  EXPECT_TRUE(e.GetLayer(2)->prop.masking);
  EXPECT_EQ(TopLabel(child), "Mask");

  Keys(true, false, false);
  // Layer 0 is the current layer, so the first Shift press asks to link it with itself. That must
  // leave its group at -1, which means not linked, and add no record.
  const int records = child->Undo.GetCount();
  Click(w, 100, RowY(w, child, 0));
  EXPECT_EQ(child->Undo.GetCount(), records) << "the current layer's link changes nothing";
  EXPECT_EQ(e.GetLayer(0)->group, -1);
  Click(w, 100, RowY(w, child, 2));
  EXPECT_EQ(TopLabel(child), "Link");
  EXPECT_NE(e.GetLayer(2)->group, -1) << "linked with the current layer";
  // Linking gives both layers the same group number. The number itself does not matter to the
  // test, as long as it is not -1.
  EXPECT_EQ(e.GetLayer(2)->group, e.GetLayer(0)->group);
  Keys(false, false, false);
}

TEST_F(LayerWindowTest, ACtrlPressSelectsTheLayerPixelsAndLeavesTheRows) {
  TFormLayer& w = Make();
  TMDIChild* child = OpenLayers({kLayerKind32, kLayerKind8});
  std::vector<std::pair<int, bool>> selected;
  // Replaces the selecting itself, so the test sees just the calls: which layer was pressed, and
  // whether Shift asked to add to the selection.
  w.Seams.selectLayerPixels = [&](TMDIChild& doc, int layer, bool add) {
    EXPECT_EQ(&doc, child);
    selected.emplace_back(layer, add);
  };
  Keys(false, true, false);
  // This press lands in the visibility column. With Ctrl held it must select like a press on the
  // row and must not hide the layer.
  Click(w, 5, RowY(w, child, 1));
  Keys(true, true, false);
  Click(w, 100, RowY(w, child, 1));
  Click(w, 100, w.GetListTop() + 4 * kRow);  // no row: nothing to select
  Keys(false, false, false);
  EXPECT_EQ(selected, (std::vector<std::pair<int, bool>>{{1, false}, {1, true}}));
  EXPECT_TRUE(child->Engine->GetLayer(1)->prop.visible) << "the panel ignores Ctrl presses";
  EXPECT_EQ(child->Engine->GetCurrentLayerIndex(), 0);
}

TEST_F(LayerWindowTest, ACtrlPressMakesTheLayersPixelsTheSelection) {
  TFormLayer& w = Make();
  TMDIChild* child = OpenLayers({kLayerKind32, kLayerKind8});
  CMangaEngine& e = *child->Engine;
  // A single pixel of 200 in an otherwise untouched layer: the selection mask must take over the
  // value itself, not just whether the pixel is set, and leave the neighbour at 0.
  e.GetLayer(1)->pixels8.SetPixel(30, 40, 200);
  const int before = child->Undo.GetCount();
  Keys(false, true, false);
  Click(w, 100, RowY(w, child, 1));
  Keys(false, false, false);
  const CMangaSelect* selection = e.GetSelection();
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->mask.GetPixel(30, 40), 200);
  EXPECT_EQ(selection->mask.GetPixel(31, 40), 0);
  EXPECT_EQ(child->Undo.GetCount(), before + 1);
}

TEST_F(LayerWindowTest, TheHoveredLayerIsEmphasisedAfterThePressDelay) {
  TFormLayer& w = Make();
  TMDIChild* child = OpenLayers({kLayerKind32, kLayerKind32, kLayerKind32});
  form_->MangaSystem.layerPreview = true;
  std::vector<int> drawn;
  // The emphasis is recorded and not drawn, in the order in which the layers would light up.
  w.Seams.drawLayerEmphasis = [&](TMDIChild&, int layer) { drawn.push_back(layer); };

  w.FormMouseDown(TMouseButton::mbLeft, 100, RowY(w, child, 0));
  w.FormMouseUp(TMouseButton::mbLeft, 100, RowY(w, child, 0));
  // The delay runs from the press and ends at 400: at 399 a move does nothing, and one step later
  // the same move emphasises. The early move does not start the delay again.
  clock_.Advance(399);
  w.FormMouseMove(100, RowY(w, child, 2));
  EXPECT_TRUE(drawn.empty()) << "too soon after the press";
  clock_.Advance(1);
  w.FormMouseMove(100, RowY(w, child, 2));
  w.FormMouseMove(100, RowY(w, child, 1));
  EXPECT_EQ(drawn, (std::vector<int>{2, 1})) << "row to row at once";
  EXPECT_TRUE(form_->DocumentSeams.layerEmphasised());

  w.FormMouseMove(5, RowY(w, child, 1));
  EXPECT_EQ(w.EmphasizedLayer, -1) << "the control column ends it";
  w.FormMouseMove(100, RowY(w, child, 2));
  EXPECT_EQ(w.EmphasizedLayer, 2);
  // The first call reports the pointer inside the list and the second outside it. Both are needed,
  // because leaving is a change from the one to the other.
  w.PollPointerAt(true);
  w.PollPointerAt(false);
  EXPECT_EQ(w.EmphasizedLayer, -1) << "leaving the list ends it";
  EXPECT_EQ(w.LayerView->GetHoveredLayer(), -1);

  form_->MangaSystem.layerPreview = false;
  w.FormMouseMove(100, RowY(w, child, 1));
  EXPECT_EQ(w.EmphasizedLayer, -1) << "only with the layer preview option";
}

// Keys pressed in the document window while the pointer rests on the
// visibility column: with Shift the other rows show that a click would flip
// them, and without it again only the hovered one.
TEST_F(LayerWindowTest, HeldKeysTypedInTheDocumentRepaintTheHoveredList) {
  TFormLayer& w = Make();
  TMDIChild* child = OpenLayers({kLayerKind32, kLayerKind32, kLayerKind32});
  w.FormMouseMove(5, RowY(w, child, 2));
  ASSERT_EQ(w.LayerView->GetHoveredLayer(), 2);
  // The bottom row shows layer 0 while the pointer is over layer 2, and x = 10 lies in the
  // visibility column. The cell can thus change only because of the held key, not because of
  // hovering.
  const auto bottomCell = [&] { return w.LayerView->ListImage().GetPixel(10, 2 * kRow + 30); };
  const std::uint32_t plain = bottomCell();
  std::uint16_t shift = kKeyShift;
  Keys(true, false, false);
  // The key state is set before the event. No mouse move follows, so the repaint has to come from
  // the document window's key handler alone.
  child->FormKeyDown(shift, 0);
  EXPECT_NE(bottomCell(), plain) << "Shift marks the rows a click would flip";
  Keys(false, false, false);
  child->FormKeyUp(shift, 0);
  EXPECT_EQ(bottomCell(), plain);
}

TEST_F(LayerWindowTest, RightReleasePopsUpAndDoubleClickOpensProperties) {
  TFormLayer& w = Make();
  TMDIChild* child = OpenLayers({kLayerKind32, kLayerKind8});
  int popups = 0;
  // The chooser stands for the user at the popup and picks nothing. It is set for the whole
  // program and refers to local variables here, so it must be taken out again before the test
  // ends.
  TPopupMenu::SetChooser([&](TPopupMenu& menu, int, int) -> TMenuItem* {
    if (&menu == &w.PopupMenu) ++popups;
    return nullptr;
  });
  // The item is given an empty command, so that whether it is enabled depends on the kind of the
  // layer alone.
  w.SetCommand(w.PopupFore2Layer, [] {});
  Click(w, 100, RowY(w, child, 1), TMouseButton::mbRight);
  EXPECT_EQ(popups, 1);
  EXPECT_TRUE(w.PopupFore2Layer.GetEnabled()) << "an 8-bit layer";
  // Row 3 is empty with two layers. The menu still pops up, and its items keep the state from the
  // 8-bit layer before; the next click, on the 32-bit layer, then changes it.
  Click(w, 100, w.GetListTop() + 3 * kRow, TMouseButton::mbRight);
  EXPECT_EQ(popups, 2) << "also over an empty part of the list";
  EXPECT_TRUE(w.PopupFore2Layer.GetEnabled()) << "which keeps the items as they were";
  Click(w, 100, RowY(w, child, 0), TMouseButton::mbRight);
  EXPECT_FALSE(w.PopupFore2Layer.GetEnabled()) << "a colour layer";
  TPopupMenu::SetChooser(nullptr);

  std::vector<int> opened;
  w.Seams.editLayerProperty = [&](int layer) { opened.push_back(layer); };
  struct TCase {
    int x;
    bool shift, ctrl, alt;
    bool opens;
  } cases[] = {{100, false, false, false, true}, {29, false, false, false, false}, {100, true, false, false, false},
               {100, false, true, false, false}, {100, false, false, true, false}};
  for (const TCase& c : cases) {
    opened.clear();
    Keys(c.shift, c.ctrl, c.alt);
    // The double click carries no position, so the window uses the place of the last move. x = 29
    // still belongs to the control column and opens nothing, and neither does a row with Shift,
    // Ctrl or Alt held.
    w.FormMouseMove(c.x, RowY(w, child, 1));
    w.FormDblClick();
    EXPECT_EQ(opened, c.opens ? std::vector<int>{1} : std::vector<int>{}) << c.x << c.shift << c.ctrl << c.alt;
  }
  Keys(false, false, false);
}

TEST_F(LayerWindowTest, MenusFollowTheRulesAndTheCommandsThatExist) {
  TFormLayer& w = Make();
  // Called directly in place of opening the menu: the item states are worked out at that moment.
  // After each change below it has to be called again before a state is read.
  w.LayerItemClick();
  EXPECT_FALSE(w.LayerAdd32Item.GetEnabled()) << "no document";
  TMDIChild* child = OpenLayers({kLayerKind32, kLayerKind32});
  w.LayerItemClick();
  EXPECT_EQ(w.LayerAddCustomItems[0].GetCaption(), "Undefined0");
  EXPECT_FALSE(w.LayerAddCustomItems[0].GetEnabled());

  w.Presets[2].name = "Ink";
  w.LayerItemClick();
  EXPECT_TRUE(w.LayerDeleteItem.GetEnabled());
  // The number in the caption is the index plus one, so preset 2 becomes "&3 Ink". A preset
  // without a name shows its plain index and stays disabled, as "Undefined0" above.
  EXPECT_EQ(w.LayerAddCustomItems[2].GetCaption(), "&3 Ink");
  EXPECT_TRUE(w.LayerAddCustomItems[2].GetEnabled());

  child->PanelTransform.SetVisible(true);
  w.LayerItemClick();
  EXPECT_FALSE(w.LayerDeleteItem.GetEnabled()) << "a pending transform";
  child->PanelTransform.SetVisible(false);
  child->Engine->GetCurrentLayer()->prop.locked = true;
  w.LayerItemClick();
  EXPECT_FALSE(w.LayerDeleteItem.GetEnabled()) << "a locked layer";

  // With a command in place, the lock on the layer is the only reason left for the item to be
  // disabled.
  w.SetCommand(w.Convert8bppItem, [] {});
  w.ConvertItemClick();
  EXPECT_FALSE(w.Convert8bppItem.GetEnabled()) << "locked";
  child->Engine->GetCurrentLayer()->prop.locked = false;
  w.ConvertItemClick();
  EXPECT_TRUE(w.Convert8bppItem.GetEnabled());
  EXPECT_FALSE(w.Convert32bppItem.GetEnabled()) << "already 32 bpp";
  w.EditItemClick();
  EXPECT_FALSE(w.EditExtendItem.GetEnabled()) << "a 32-bit layer";

  w.SetCommand(w.EditRotateMirrorItem, [] {});
  w.EditItemClick();
  EXPECT_TRUE(w.EditRotateItem.GetEnabled());
  EXPECT_TRUE(w.EditRotateMirrorItem.GetEnabled());
  child->Engine->GetCurrentLayer()->prop.locked = true;
  w.EditItemClick();
  // Locking disables the parent item alone. The entries of its submenu keep their last state, as
  // they cannot be reached while the parent is off.
  EXPECT_FALSE(w.EditRotateItem.GetEnabled());
  EXPECT_TRUE(w.EditRotateMirrorItem.GetEnabled()) << "kept while its submenu is off";
}

TEST_F(LayerWindowTest, TwoHundredFiftySixLayersScrollToTheCurrentOne) {
  TFormLayer& w = Make();
  TMDIChild* child = OpenLayers(std::vector<std::int8_t>(256, kLayerKindVector));
  ASSERT_EQ(child->Engine->GetLayerCount(), 256);
  EXPECT_TRUE(w.ScrollBarY.Widget()->isEnabled());
  EXPECT_EQ(Hovered(w, w.GetListTop() + 10), 255);
  child->Engine->SetActiveLayer(200);
  form_->RefreshAllWindows(kRefreshLayerScroll);
  // With 256 layers, layer 200 is in row 255 - 200 = 55, so the list scrolls to 55 * kRow to bring
  // that row to the top.
  EXPECT_EQ(w.ScrollBarY.GetPosition(), 55 * kRow);
  EXPECT_EQ(Hovered(w, w.GetListTop() + 10), 200) << "the current layer's row is at the top";
  child->Engine->SetActiveLayer(0);
  form_->RefreshAllWindows(kRefreshLayerScroll);
  const int last = w.ScrollBarY.GetPosition();
  // Layer 0 is in row 255, but scrolling there would leave the rest of the list blank. The
  // position stops where the last row meets the lower edge, which the hover check 5 pixels above
  // that edge confirms.
  EXPECT_LT(last, 255 * kRow) << "clamped to the last page";
  EXPECT_EQ(Hovered(w, w.GetListTop() + w.GetListHeight() - 5), 0) << "the bottom layer in the last row";
}

TEST_F(LayerWindowTest, TabsKeepTheirScrollPositionsAndTheMemoryLine) {
  TFormLayer& w = Make();
  TMDIChild* child = OpenLayers(std::vector<std::int8_t>(20, kLayerKindVector));
  w.UpdateMemoryStatus();
  const std::string line = w.StatusBar.GetSimpleText();
  EXPECT_EQ(line.rfind("Undo 0MB / Total ", 0), 0u) << line;

  // Setting the position and calling the scroll handler stand for a drag of the bar. The 300 must
  // be remembered when the layer tab is left and come back with it.
  w.ScrollBarY.SetPosition(300);
  w.ScrollBarYScroll();
  w.ShowProjectTabs();
  EXPECT_EQ(w.GetCaption(), platform::Utf8ToSjis("プロジェクト・レイヤー"));
  EXPECT_FALSE(w.IsProjectTabActive()) << "the layer tab stays selected";
  // Tab 0 is the project and tab 1 the layers. Showing the tabs does not switch to the project, so
  // the test has to select it.
  w.TabControl->setCurrentIndex(0);
  EXPECT_TRUE(w.IsProjectTabActive());
  EXPECT_TRUE(w.ManageItem.GetVisible());
  EXPECT_FALSE(w.LayerItem.GetVisible());
  EXPECT_FALSE(w.Panel.GetVisible());
  EXPECT_EQ(w.LayerScrollPos, 300);

  // An undo record is added so that the memory line would have a reason to change, if the update
  // wrote it while the project tab is in front.
  child->Undo.PushResolution(600, 300, "Resolution");
  w.UpdateMemoryStatus();
  EXPECT_EQ(w.StatusBar.GetSimpleText(), line) << "the project tab keeps the last text";

  w.TabControl->setCurrentIndex(1);
  EXPECT_EQ(w.ScrollBarY.GetPosition(), 300) << "the layer list's position is back";
  EXPECT_TRUE(w.LayerItem.GetVisible());
  w.ShowProjectTabs();
  EXPECT_FALSE(w.IsProjectTabActive()) << "a second show changes nothing";
  w.HideProjectTabs();
  EXPECT_TRUE(w.TabControl->isHidden());
  EXPECT_EQ(w.GetCaption(), platform::Utf8ToSjis("レイヤー"));
  // Without the tab bar the list starts directly below the panel again.
  EXPECT_EQ(w.GetListTop(), TFormLayer::kPanelHeight);
}

TEST_F(LayerWindowTest, PlacementAndVisibilityAreStored) {
  {
    TFormLayer& w = Make();
    EXPECT_EQ(w.GetWidth(), 230);
    EXPECT_EQ(w.GetHeight(), 280);
    // With no stored place the window sits at the right edge of the main window, 2 pixels inside
    // it.
    EXPECT_EQ(w.GetLeft(), form_->GetLeft() + form_->GetWidth() - 230 - 2);
    // FormClose stands for the user closing the window. It clears the flag that SaveSettings
    // writes, and visible starts as true below so that the stored false is seen to be read.
    w.FormClose();
    CConfigFile config;
    w.SaveSettings(config);
    bool visible = true;
    EXPECT_TRUE(config.GetBool("LayerWindow", "Visible", &visible));
    EXPECT_FALSE(visible) << "closed by the user: hidden at the next start";
  }
  struct TCase {
    bool left;
    int thumb;
    int expectedThumb;
    bool visible;
  } cases[] = {{false, 150, 0, true}, {true, 100, 0, false}, {true, 150, 150, false}, {true, 70, 70, true}};
  // A stored Left decides whether the place and the thumbnail size are used: without it the 150 is
  // ignored and the width stays 230. With it, 150 and 70 are taken over, while 100 is not accepted
  // and becomes 0.
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + " " + std::to_string(c.thumb));
    // A fresh configuration for each case, or the Left of an earlier case would still be there.
    form_->Config = CConfigFile();
    if (c.left) form_->Config.SetNum("LayerWindow", "Left", 40);
    form_->Config.SetNum("LayerWindow", "Top", 50);
    form_->Config.SetNum("LayerWindow", "Width", 300);
    form_->Config.SetNum("LayerWindow", "ProjectThumbSize", c.thumb);
    form_->Config.SetBool("LayerWindow", "Visible", c.visible);
    // Made directly on the main window, without the holder, because the constructor is what reads
    // the configuration.
    TFormLayer w(*form_);
    EXPECT_EQ(w.ProjectThumbSize, c.expectedThumb);
    EXPECT_EQ(w.GetWidth(), c.left ? 300 : 230) << "no Left: the other keys are not read";
    EXPECT_EQ(w.ShowAtStart, c.visible);
    EXPECT_EQ(w.GetVisible(), c.visible);
  }
}

}  // namespace
}  // namespace tesk

namespace tesk {
namespace {

TEST_F(LayerWindowTest, ProjectTabDragsAPageAndWritesTheProjectAtOnce) {
  TFormLayer& w = Make();
  w.Show();
  testing::CTempFolder folder;
  CMangaViewProject& project = w.ProjectView;
  project.SetPageCount(4);
  // The adjustment serves as a label here: it is saved with the page, so the order can be read
  // back from the file as the letters A to D.
  for (int i = 0; i < 4; ++i) project.pages[static_cast<std::size_t>(i)].nombreAdjustX = i;
  project.projectPath = folder / "book.vkps";
  int failures = 0;
  w.Seams.projectSaveFailed = [&failures] { ++failures; };
  w.ShowProjectTabs();
  // Goes to the project, the layers and the project again. This ends on the project tab, which the
  // drags below need, and gives the menus a chance to gain items twice.
  for (const int tab : {0, 1, 0}) w.TabControl->setCurrentIndex(tab);
  // The menus keep their items however often the tabs switch.
  EXPECT_EQ(w.ManageItem.Count(), 8);
  EXPECT_EQ(w.PageItem.Count(), 9);
  // The page rectangles are relative to the list, so the top of the list is added for the mouse
  // handlers. They are read anew for each drag, since a reorder lays the pages out again.
  const auto drag = [&w, &project](int from, int to) {
    const NRECT a = project.pages[static_cast<std::size_t>(from)].rect;
    const NRECT b = project.pages[static_cast<std::size_t>(to)].rect;
    ASSERT_FALSE(a.IsEmpty());
    const int top = w.GetListTop();
    w.FormMouseMove(a.x + 5, top + a.y + 5);
    w.FormMouseDown(TMouseButton::mbLeft, a.x + 5, top + a.y + 5);
    w.FormMouseMove(b.x + 5, top + b.y + 5);
    w.FormMouseUp(TMouseButton::mbLeft, b.x + 5, top + b.y + 5);
  };
  drag(0, 2);
  // Read back from disk into a separate view, so the check does not see the order held in memory.
  CMangaViewProject written;
  bool missing = false;
  ASSERT_TRUE(written.LoadXml(project.projectPath, &missing));
  std::string order;
  for (const CMangaPage& page : written.pages) order += static_cast<char>('A' + page.nombreAdjustX);
  // Page A dropped on the place of the third page takes that place: B and C move up by one and D
  // stays last.
  EXPECT_EQ(order, "BCAD");
  EXPECT_EQ(failures, 0);
  // The folder "gone" does not exist, so the write must fail. The drag is carried out as before
  // and the failure is reported through the seam.
  project.projectPath = folder / "gone/book.vkps";
  drag(3, 1);
  EXPECT_EQ(failures, 1) << "a failed write is told once";
}

TEST_F(LayerWindowTest, PageCommandsChangeTheCurrentPageAndWriteItAtOnce) {
  TFormLayer& w = Make();
  testing::CTempFolder folder;
  CMangaViewProject& project = w.ProjectView;
  project.SetPageCount(4);
  project.projectPath = folder / "book.vkps";
  project.nombreInfo.nombrePos = 1;
  // Page 1 is the current page, and the commands work on that one. The reference taken next stays
  // valid because no command in the table changes the number of pages.
  project.currentIndex = 1;
  CMangaPage& page = project.pages[1];
  int failures = 0;
  w.Seams.projectSaveFailed = [&failures] { ++failures; };
  // The rows build on each other, as the page is not reset between them: the spread set in the
  // fourth row is still on in the fifth, and the sixth switches it off while the number stays
  // disabled. A position of -1 means that the page follows the project.
  const struct {
    TMenuItem* item;
    int position;
    bool spread, disabled;
  } rows[] = {{&w.PageNombreCenterItem, 0, false, false}, {&w.PageNombreHideItem, 3, false, false},
              {&w.PageNombreDefaultItem, -1, false, false}, {&w.PageSpreadItem, -1, true, false},
              {&w.PageNombreDisableItem, -1, true, true},   {&w.PageSpreadItem, -1, false, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.item->GetCaption());
    // Set again for each row, so a 0 in the file shows that the command cleared the adjustment.
    // The spread and disable items have to leave the 5 and -4 alone.
    page.nombreAdjustX = 5;
    page.nombreAdjustY = -4;
    row.item->OnClick();
    CMangaViewProject written;
    bool missing = false;
    ASSERT_TRUE(written.LoadXml(project.projectPath, &missing));
    const CMangaPage& stored = written.pages[1];
    EXPECT_EQ(stored.nombrePos, row.position) << "the default follows the project again";
    EXPECT_EQ(stored.spread, row.spread);
    EXPECT_EQ(stored.nombreDisabled, row.disabled);
    const bool placed = row.item != &w.PageSpreadItem && row.item != &w.PageNombreDisableItem;
    EXPECT_EQ(stored.nombreAdjustX, placed ? 0 : 5) << "a position starts without adjustment";
    EXPECT_EQ(stored.nombreAdjustY, placed ? 0 : -4);
  }
  EXPECT_EQ(failures, 0);
  project.projectPath = folder / "gone/book.vkps";
  w.PageSpreadItem.OnClick();
  EXPECT_EQ(failures, 1) << "a failed write is told once";
}

TEST_F(LayerWindowTest, TheOutputItemsReachTheirCommandsWithTheEmptyPageTick) {
  TFormLayer& w = Make();
  std::vector<std::string> ran;
  // The output commands are replaced by notes of their name and of the flag they were given, so no
  // file is written and nothing is printed.
  TMainWindowSeams& seams = form_->MainSeams;
  seams.exportProjectPsd = [&](bool empty) { ran.push_back(std::string("psd ") + (empty ? "empty" : "-")); };
  seams.exportProjectWeb = [&](bool empty) { ran.push_back(std::string("web ") + (empty ? "empty" : "-")); };
  seams.printProject = [&](bool empty) { ran.push_back(std::string("print ") + (empty ? "empty" : "-")); };
  int refreshed = 0;
  // The style command is handed a function that refreshes the window. It is called here to show
  // that it is usable, and the count goes up only once it has returned.
  seams.editProjectNombre = [&](const std::function<void()>& refresh) {
    ran.push_back("style");
    refresh();
    ++refreshed;
  };
  w.ProjectView.nombre = true;
  w.ManageItemClick();
  for (TMenuItem* item : {&w.ManageExportFileItem, &w.ManageExportWebItem, &w.ManageExportPrintItem,
                          &w.ManageExportEmptyItem, &w.ManageExportOptionItem}) {
    EXPECT_TRUE(item->GetEnabled()) << item->GetCaption();
  }
  ASSERT_TRUE(w.ManageExportEmptyItem.GetChecked()) << "pages without a document go out by default";
  w.ManageExportFileItem.OnClick();
  // The item is a tick that flips with each click. The export before it ran with the tick set,
  // while the web export and the print after it run without.
  w.ManageExportEmptyItem.OnClick();
  EXPECT_FALSE(w.ManageExportEmptyItem.GetChecked());
  w.ManageExportWebItem.OnClick();
  w.ManageExportPrintItem.OnClick();
  w.ManageExportOptionItem.OnClick();
  EXPECT_EQ(ran, (std::vector<std::string>{"psd empty", "web -", "print -", "style"}));
  EXPECT_EQ(refreshed, 1);
  CConfigFile config;
  w.SaveSettings(config);
  // Starts as the opposite of what is expected, so the value must really come from the
  // configuration.
  bool stored = true;
  ASSERT_TRUE(config.GetBool("LayerWindow", "ProjectEmpty", &stored));
  EXPECT_FALSE(stored) << "the tick is kept for the next start";
  w.ProjectView.nombre = false;
  w.ManageItemClick();
  EXPECT_FALSE(w.ManageExportOptionItem.GetEnabled()) << "no style to edit while pages are not numbered";
}

TEST_F(LayerWindowTest, TheProjectFolderOpensAsAUrlAndCloseWritesAndLeavesTheTabs) {
  TFormLayer& w = Make();
  w.Show();
  testing::CTempFolder folder;
  // The folder name holds a space and characters with a meaning in a shell. It has to arrive in
  // the URL exactly as it is on disk.
  const std::string odd = folder / "a b;$(touch x)";
  ASSERT_TRUE(std::filesystem::create_directory(odd));
  CMangaViewProject& project = w.ProjectView;
  project.SetPageCount(2);
  project.projectPath = odd + "/book.vkps";
  w.ShowProjectTabs();
  std::vector<QUrl> opened;
  // The opener belongs to the whole program and refers to a local list here, so the earlier one is
  // put back right after the click.
  const platform_qt::TUrlOpener before = platform_qt::SetUrlOpener([&opened](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  w.ManageFolderItem.OnClick();
  platform_qt::SetUrlOpener(before);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(odd + "/"))) << "the folder, as a file URL";

  // Nothing has written the project until now, so the file found below comes from closing. Closing
  // hides the tabs but does not empty the view.
  w.ManageCloseItem.OnClick();
  EXPECT_TRUE(IsFileExists(project.projectPath)) << "written on close";
  EXPECT_TRUE(w.TabControl->isHidden());
  EXPECT_EQ(project.GetPageCount(), 2) << "the pages stay in memory";
}

TEST_F(LayerWindowTest, TheTabKeyHidesItAndBringsItBackOnlyWhenLeftOpen) {
  TFormLayer& w = Make();
  ASSERT_TRUE(form_->ToolWindow(TTabWindow::kLayer).showFromTab);
  // The main window hides and shows its tool windows through this function. Showing again depends
  // on ShowAtStart, which hiding leaves alone and closing clears.
  form_->ToolWindow(TTabWindow::kLayer).showFromTab(false);
  EXPECT_FALSE(w.GetVisible());
  form_->ToolWindow(TTabWindow::kLayer).showFromTab(true);
  EXPECT_TRUE(w.GetVisible());
  EXPECT_TRUE(w.ShowAtStart) << "hiding by the Tab key is not closing";
  w.Close();
  EXPECT_FALSE(w.ShowAtStart);
  form_->ToolWindow(TTabWindow::kLayer).showFromTab(true);
  EXPECT_FALSE(w.GetVisible()) << "closed by the user: stays hidden";
}

}  // namespace
}  // namespace tesk

namespace tesk {
namespace {

TEST_F(LayerWindowTest, ACancelledTransformQuestionLeavesTheListAlone) {
  TFormLayer& w = Make();
  TMDIChild* child = OpenLayers({kLayerKind32, kLayerKind32});
  int asked = 0;
  bool answer = false;
  // The answer is captured by reference, so the same seam refuses at first and agrees once the
  // variable is changed below.
  form_->MainSeams.confirmPendingTransform = [&] {
    ++asked;
    return answer;
  };
  Click(w, 5, RowY(w, child, 1));
  Click(w, 100, RowY(w, child, 1));
  // One question for each of the two clicks, so neither the move nor the release asks a second
  // time.
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(child->Engine->GetLayer(1)->prop.visible);
  EXPECT_EQ(child->Engine->GetCurrentLayerIndex(), 0);
  EXPECT_FALSE(child->IsModified());
  answer = true;
  Click(w, 100, RowY(w, child, 1));
  EXPECT_EQ(child->Engine->GetCurrentLayerIndex(), 1) << "settled: the press goes on";
}

}  // namespace
}  // namespace tesk

namespace tesk {
namespace {

// Three linked pages, 0001 .. 0003, numbered outside (a page's side shows
// in where its number goes), and a window showing page 2, a right-hand page.
class PageEditTest : public LayerWindowTest {
protected:
  TFormLayer& MakeProject() {
    TFormLayer& w = Make();
    w.Seams.projectSaveFailed = [this] { ++failures_; };
    page2_ = Open();
    // The window is tied to its page by the path of its file, so this has to come before
    // ResetPages, which puts the number on the window.
    page2_->SetDocumentFile(folder_ / "0002.vkp");
    ResetPages(w);
    return w;
  }
  // The three pages again, no project file yet, and page 2's window numbered.
  void ResetPages(TFormLayer& w) {
    CMangaViewProject& project = w.ProjectView;
    // Also brings the page count back to three after a case that has added or removed pages.
    project.SetPageCount(3);
    project.projectPath = folder_ / "book.vkps";
    // Removing a file that is not there is no error. Once it is gone, a project file found later
    // must have been written by the command under test.
    std::filesystem::remove(project.projectPath);
    project.nombreInfo.nombrePos = 1;
    for (int i = 0; i < 3; ++i) {
      CMangaPage& page = project.pages[static_cast<std::size_t>(i)];
      page.filename = PageFileNumber(i + 1) + ".vkp";
      // The content is no real document. The tests ask of these files only that they are still
      // there afterwards.
      testing::WriteBytes(folder_ / page.filename, "a page");
      page.hasGuideFrame = true;
      page.guideFrame.outerWidth = 11.0;
      page.guideFrame.outerHeight = 21.0;
    }
    w.RefreshPageNombre(*page2_);
  }
  // Where page 2's window shows its number: "right", "left" or "none".
  std::string Page2Side() const {
    const CMangaEngine& engine = *page2_->Engine;
    // A page number is one overlay. Two or more give "several", which matches no expectation, so a
    // number added twice does not go unnoticed.
    if (engine.GetOverlayCount() != 1) return engine.GetOverlayCount() == 0 ? "none" : "several";
    return engine.GetOverlay(0)->x > engine.GetWidth() / 2 ? "right" : "left";
  }
  static std::string Files(const CMangaViewProject& project) {
    // A blank page has an empty file name and shows up as nothing between two commas: one blank
    // page before the others gives ",0001.vkp" and so on.
    std::string text;
    for (std::size_t i = 0; i < project.pages.size(); ++i) text += (i == 0 ? "" : ",") + project.pages[i].filename;
    return text;
  }
  // The dialog's count typed, then OK or Cancel, once its loop runs.
  static void Answer(std::function<TPageCountDialog*()> dialog, const char* typed, bool ok) {
    // The dialog comes as a function because it may not have been made yet when the timer is set.
    // The function is copied into the timer, while the typed text is kept as a pointer and must
    // live until then.
    QTimer::singleShot(0, [dialog, typed, ok] {
      TPageCountDialog* d = dialog();
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->EditNum.GetText(), "1") << "each use starts at one page";
      d->EditNum.SetText(typed);
      static_cast<QAbstractButton*>((ok ? d->ButtonOK : d->ButtonCancel).Widget())->click();
    });
  }

  testing::CTempFolder folder_;
  TMDIChild* page2_ = nullptr;
  int failures_ = 0;
};

TEST_F(PageEditTest, InsertAndDeleteWriteTheProjectAndRenumberTheOpenPages) {
  // Page 2 sits at index 1, on the right, and each page put before it turns it over: 1 gives left,
  // and so does 999. An insert goes before the current page, so index 2 leaves page 2 alone.
  // Counts are held to 1 to 999, so 5000 makes 3 + 999 = 1002 pages; a deletion leaves at least
  // one page.
  const struct {
    const char* why;
    bool insert;
    int current;
    const char* typed;
    bool ok;
    int pages;
    const char* files;  // the first ones, as far as given
    const char* side;
  } rows[] = {
      {"one blank page before page 1 turns page 2 left", true, 0, "1", true, 4, ",0001.vkp,0002.vkp,0003.vkp",
       "left"},
      {"pages after page 2 leave it where it is", true, 2, "2", true, 5, "0001.vkp,0002.vkp,,,0003.vkp", "right"},
      {"no count is below one", true, 0, "0", true, 4, ",0001.vkp", "left"},
      {"nor above 999", true, 0, "5000", true, 1002, ",,", "left"},
      {"Cancel inserts nothing", true, 0, "2", false, 3, "0001.vkp,0002.vkp,0003.vkp", "right"},
      {"a removed page's window stays without its number", false, 1, "1", true, 2, "0001.vkp,0003.vkp", "none"},
      {"removing page 1 turns page 2 left", false, 0, "1", true, 2, "0002.vkp,0003.vkp", "left"},
      {"the last page always stays", false, 0, "5000", true, 1, "0003.vkp", "none"},
      {"Cancel removes nothing", false, 0, "1", false, 3, "0001.vkp,0002.vkp,0003.vkp", "right"},
  };
  TFormLayer& w = MakeProject();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    // Each row starts from the same three pages with no project file, so a row does not depend on
    // the ones before it.
    ResetPages(w);
    ASSERT_EQ(Page2Side(), "right");
    w.ProjectView.currentIndex = row.current;
    // Works out which page items are enabled for the new current page, as opening the menu would.
    w.PageItemClick();
    TMenuItem& item = row.insert ? w.PageInsertItem : w.PageDeleteItem;
    ASSERT_TRUE(item.GetEnabled());
    if (row.insert) {
      Answer([&w] { return w.FormProjectInsert.get(); }, row.typed, row.ok);
    } else {
      Answer([&w] { return w.FormProjectDelete.get(); }, row.typed, row.ok);
    }
    item.OnClick();
    EXPECT_EQ(w.ProjectView.GetPageCount(), row.pages);
    // rfind from position 0 is a test for a prefix, so a row can give just the beginning of a long
    // list. The output is cut to 80 characters because one row has 1002 pages.
    EXPECT_EQ(Files(w.ProjectView).rfind(row.files, 0), 0u) << Files(w.ProjectView).substr(0, 80);
    EXPECT_EQ(Page2Side(), row.side);
    CMangaViewProject written;
    bool missing = false;
    // Loading succeeds only if the file exists, and ResetPages removed it. After Cancel it must
    // therefore fail, which shows that nothing was written.
    EXPECT_EQ(written.LoadXml(w.ProjectView.projectPath, &missing), row.ok) << "written exactly when changed";
    if (row.ok) {
      EXPECT_EQ(Files(written), Files(w.ProjectView));
    }
    // Deleting takes a page out of the project and leaves its document on disk.
    for (const char* name : {"0001.vkp", "0002.vkp", "0003.vkp"}) EXPECT_TRUE(IsFileExists(folder_ / name));
  }
  EXPECT_EQ(failures_, 0);
}

TEST_F(PageEditTest, ClearAsksWithTheFileNameAndUnlinksOnlyOnOk) {
  namespace mb = platform::msgbox;
  TFormLayer& w = MakeProject();
  CMangaViewProject& project = w.ProjectView;
  project.currentIndex = 1;
  // Set so that clearing has something to reset: the mark belongs to the page that is removed and
  // must not stay on the blank one.
  project.pages[1].nombreDisabled = true;
  w.PageItemClick();
  ASSERT_TRUE(w.PageClearItem.GetEnabled());
  // The answer has to be queued before the click, as the question is asked and answered within it.
  ui_.QueueAnswer(mb::kAnswerCancel);
  w.PageClearItem.OnClick();
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].text, platform::Utf8ToSjis("プロジェクトから外しますが、宜しいですか？\n\n0002.vkp"));
  EXPECT_EQ(ui_.messageBoxes[0].icon, mb::kIconInformation);
  EXPECT_EQ(ui_.messageBoxes[0].buttons, mb::kButtonsOkCancel);
  EXPECT_EQ(project.pages[1].filename, "0002.vkp") << "Cancel keeps the link";
  EXPECT_FALSE(IsFileExists(project.projectPath));

  ui_.QueueAnswer(mb::kAnswerOk);
  w.PageClearItem.OnClick();
  EXPECT_FALSE(project.pages[1].HasFile());
  EXPECT_FALSE(project.pages[1].nombreDisabled) << "a blank page again";
  CMangaViewProject written;
  bool missing = false;
  ASSERT_TRUE(written.LoadXml(project.projectPath, &missing));
  EXPECT_EQ(Files(written), "0001.vkp,,0003.vkp");
  EXPECT_TRUE(IsFileExists(folder_ / "0002.vkp")) << "the file stays";
  const std::vector<TMDIChild*> windows = form_->DocumentWindowsInOrder();
  // The window is looked up in the main window's list and page2_ is not followed first, since the
  // pointer would be of no use if the window had been closed.
  EXPECT_NE(std::find(windows.begin(), windows.end(), page2_), windows.end()) << "and so does its window";
  EXPECT_EQ(Page2Side(), "none") << "without the number of a page it no longer is";
}

TEST_F(PageEditTest, TheAdjustmentShowsLiveAndCancelPutsThePageBack) {
  TFormLayer& w = MakeProject();
  CMangaViewProject& project = w.ProjectView;
  project.currentIndex = 1;
  project.pages[1].nombreAdjustX = 2;
  // A millimetre is 10 pixels, and the number's frame lies within the canvas.
  page2_->Engine->SetDpi(254);
  project.pages[1].guideFrame.outerWidth = 0.6;
  project.pages[1].guideFrame.outerHeight = 0.4;
  w.RefreshPageNombre(*page2_);
  // The position is read anew on each call, and a window without a number gives 0, 0 and not a
  // crash.
  const auto at = [this] {
    const COverlayImage* overlay = page2_->Engine->GetOverlay(0);
    return overlay != nullptr ? std::pair{overlay->x, overlay->y} : std::pair{0, 0};
  };
  // This has to be a copy: the view hands out a reference to its own frame, which the live
  // adjustment changes.
  const CImage32 shownBefore(page2_->View.PresentedFrame());
  ASSERT_GT(shownBefore.GetWidth(), 1);
  const auto shownAsBefore = [this, &shownBefore] {
    const CImage32& now = page2_->View.PresentedFrame();
    // The sizes are compared first, so that the loops below read the same pixels in both pictures.
    if (now.GetWidth() != shownBefore.GetWidth() || now.GetHeight() != shownBefore.GetHeight()) return false;
    for (int y = 0; y < now.GetHeight(); ++y) {
      for (int x = 0; x < now.GetWidth(); ++x) {
        if (now.GetPixel(x, y) != shownBefore.GetPixel(x, y)) return false;
      }
    }
    return true;
  };
  const std::pair<int, int> before = at();
  w.PageItemClick();
  ASSERT_TRUE(w.PageNombreAdjustItem.GetEnabled());
  // Runs the dialog once: the steps are set on a timer, the click on the item starts the modal
  // loop, and control returns here when OK or Cancel has closed it. Values wanted from the open
  // dialog must be stored by the steps.
  const auto adjust = [&w](bool ok, const std::function<void(TFormNombreAdjust&)>& steps) {
    QTimer::singleShot(0, [&w, ok, steps] {
      TFormNombreAdjust& d = *w.FormNombreAdjust;
      steps(d);
      static_cast<QAbstractButton*>((ok ? d.ButtonOK : d.ButtonCancel).Widget())->click();
    });
    w.PageNombreAdjustItem.OnClick();
  };
  std::pair<int, int> live;
  adjust(false, [&](TFormNombreAdjust& d) {
    EXPECT_EQ(d.EditInsideMm.GetText(), "2") << "the page's own adjustment";
    // The arrows are real buttons inside the up-down control and the first one counts up. Three
    // clicks are three millimetres, 30 pixels towards the top, so y gets smaller.
    const auto arrows = d.UpDownUpper.Widget()->findChildren<QToolButton*>();
    ASSERT_FALSE(arrows.isEmpty());
    for (int i = 0; i < 3; ++i) arrows.front()->click();
    live = at();
    EXPECT_FALSE(shownAsBefore()) << "the canvas shows the move";
  });
  EXPECT_EQ(live, std::pair(before.first, before.second - 30)) << "three millimetres up at once";
  EXPECT_EQ(at(), before) << "Cancel puts the number back";
  EXPECT_TRUE(shownAsBefore()) << "also on the canvas";
  EXPECT_EQ(project.pages[1].nombreAdjustY, 0);
  EXPECT_EQ(project.pages[1].nombreAdjustX, 2);
  // The live moves changed the window and not the file: ResetPages removed the project file, and
  // Cancel must not bring it back.
  EXPECT_FALSE(IsFileExists(project.projectPath)) << "nothing written while it was open";

  adjust(true, [&](TFormNombreAdjust& d) {
    d.EditInsideMm.SetText("");
    QTest::keyClicks(d.EditInsideMm.Widget(), "-5");
    live = at();
  });
  // Typed: 7 mm outward on a right-hand page (a pixel either way: the place is truncated once).
  EXPECT_NEAR(live.first, before.first + 70, 1);
  EXPECT_EQ(live.second, before.second);
  // OK keeps the number where the last live change had put it and does not move it once more.
  EXPECT_EQ(at(), live);
  CMangaViewProject written;
  bool missing = false;
  ASSERT_TRUE(written.LoadXml(project.projectPath, &missing)) << "OK writes it";
  EXPECT_EQ(written.pages[1].nombreAdjustX, -5);
}

}  // namespace
}  // namespace tesk

namespace tesk {
namespace {

// The layer window with the program's project commands, as the program wires them.
class PageOpenTest : public testing::MainWindowFixture {
protected:
  // The project commands go in through the base constructor, so the main window already has them
  // when the layer window is made in the body.
  PageOpenTest() : MainWindowFixture([](TShellSeams& seams) { InstallProjectCommands(seams); }) {
    holder_ = InstallLayerWindow(*form_);
    form_->Windows().CreateWindows();
  }

  std::shared_ptr<std::unique_ptr<TFormLayer>> holder_;
  testing::CTempFolder folder_;
};

TEST_F(PageOpenTest, ANewPageShowsItsNumberAtOnceAndALinkedFileOpensNoWindow) {
  TFormLayer& w = **holder_;
  CMangaViewProject& project = w.ProjectView;
  project.width = 64.0;
  project.height = 48.0;
  project.projectPath = folder_ / "book.vkps";
  // Every page tells of one guide frame.
  project.pageReaders.comicFrame = [](const std::string&, TComicFrameInfo& info) {
    info.comicCount = 1;
    info.frame.outerWidth = 2.0;
    info.frame.outerHeight = 1.5;
    return true;
  };
  // other.vkp is packed as a real document, directly and not through the main window's writer,
  // which the next lines replace by one that just puts a few bytes in place.
  CMangaEngine other(nullptr, nullptr);
  ASSERT_TRUE(other.Create(16, 16, kLayerKind32));
  ASSERT_TRUE(PackDocumentFile(other, folder_ / "other.vkp", nullptr));
  form_->Writers().PackDocumentFile = [](CMangaEngine&, const std::string& path, ProgressCallback) {
    testing::WriteBytes(path, "a new page");
    return true;
  };
  w.ShowProjectTabs();
  const struct {
    const char* why;
    int tab;               // of the page-creation dialog
    const char* file;      // chosen on the file tab
    const char* linked;
    bool opened;
  } rows[] = {
      {"a new document: linked after it became the active window", 0, nullptr, "0001.vkp", true},
      {"a file of the folder is linked, and the list shows it", 2, "other.vkp", "other.vkp", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    project.SetPageCount(2);
    project.currentIndex = 0;
    // Each row starts on the project tab, because a window opened by the row before has switched
    // to the layers.
    w.TabControl->setCurrentIndex(0);
    const std::size_t windows = form_->DocumentWindowsInOrder().size();
    // The row is copied into the timer. The dialog is found as the active modal widget, since the
    // command makes it itself and does not hand it out.
    QTimer::singleShot(0, [row] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      auto* tabs = dialog->findChild<QTabWidget*>();
      tabs->setCurrentIndex(row.tab);
      if (row.file != nullptr) {
        auto* list = tabs->widget(row.tab)->findChild<QListWidget*>();
        const auto found = list->findItems(row.file, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.front());
      }
      // OK is pressed first. The second round presses Cancel only if the dialog is still open,
      // which the check has by then reported; without it the modal loop would not end and the test
      // would hang.
      for (const char* text : {"OK", "キャンセル"}) {
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
          if (dialog->isVisible() && button->text() == QString::fromUtf8(text)) button->click();
        }
        EXPECT_FALSE(dialog->isVisible()) << "OK closes it";
      }
    });
    w.PageCreateItem.OnClick();
    EXPECT_EQ(project.pages[0].filename, row.linked);
    // The windows of earlier rows stay open, so the difference is compared: one more for a new
    // document and none for a linked file.
    EXPECT_EQ(form_->DocumentWindowsInOrder().size() - windows, row.opened ? 1u : 0u);
    EXPECT_EQ(w.TabControl->currentIndex(), row.opened ? 1 : 0) << "the layers only of a window that came up";
    if (row.opened) {
      ASSERT_NE(form_->ActiveChild(), nullptr);
      // The page gets its file name only after the window has become active. The number can
      // therefore not come from the activation and needs a refresh after the linking.
      EXPECT_EQ(form_->ActiveChild()->Engine->GetOverlayCount(), 1) << "its number, once linked";
    }
  }
}

}  // namespace
}  // namespace tesk
