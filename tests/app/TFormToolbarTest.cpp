// The toolbar window on the real main window: choosing tools by slot, click
// and pen tail, the selection-pen mode, the status line and the option
// window's name and icon, what the window shows, and its placement.
#include "tests/app/MainWindowFixture.h"

#include "app/TFormAlign.h"
#include "app/TFormControl.h"
#include "app/TFormToolbar.h"
#include "core/CConfigFile.h"
#include "engine/CMangaSelect.h"
#include "engine/RefreshFlags.h"
#include "platform/TextConvert.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QStatusBar>

namespace tesk {
namespace {

// Runs the toolbar inside the main window and follows a tool choice, made by slot, click, key or
// pen end, to what depends on it: the tool state, the caption and icon, the status line, the
// selection-pen mode and the canvas cursor. The main window's ToolState is the tool in use, while
// the toolbar's SavedToolState is the user's own choice, which the pen's tail leaves alone. Make
// creates the windows and hooks the seams that record captions and icons, so it comes before any
// use of the toolbar. The other tests check the drawn pixels, the placement and the hiding.
class ToolbarTest : public testing::MainWindowFixture {
protected:
  ToolbarTest() {
    // Only actions 0 and 12 have a key here, so selecting another slot must leave the status line
    // empty.
    form_->MainSeams.toolKeyName = [](int action) { return std::string(action == 12 ? "G" : action == 0 ? "B" : ""); };
  }

  // Creation reads the stored place and visibility, so a test that sets them in Config must do so
  // before this call. The seams are set after creation and record only what comes later.
  TFormToolbar& Make() {
    form_->Windows().CreateWindows();
    EXPECT_NE(form_->FormToolbar, nullptr);
    TFormToolbar& toolbar = *form_->FormToolbar;
    toolbar.Seams.setToolCaption = [this](const std::string& text) { captions.push_back(text); };
    toolbar.Seams.showToolIcon = [this](const CImage32& icon) { iconCentre = icon.GetPixel(12, 12); ++icons; };
    return toolbar;
  }

  static std::string Name(const char* utf8) { return platform::Utf8ToSjis(utf8); }

  std::vector<std::string> captions;
  std::uint32_t iconCentre = 0;
  int icons = 0;
};

TEST_F(ToolbarTest, TheWindowFitsTwoColumnsOfThirtyIcons) {
  TFormToolbar& toolbar = Make();
  EXPECT_EQ(toolbar.SlotCount, 30);
  EXPECT_EQ(toolbar.GetCaption(), Name("ツール"));
  // Two columns of 24 pixels and a border of 1 on each side make 50; fifteen rows make 15 * 24 + 2
  // = 362, and the status line's 19 brings 381.
  EXPECT_EQ(toolbar.GetClientWidth(), 50);
  EXPECT_EQ(toolbar.StatusBar.GetHeight(), 19);
  EXPECT_EQ(toolbar.GetClientHeight() + toolbar.StatusBar.GetHeight(), 381) << "grid and status line";
  EXPECT_EQ(toolbar.BackBuffer->GetWidth(), 50);
  EXPECT_EQ(toolbar.BackBuffer->GetHeight(), 362);
  EXPECT_TRUE(toolbar.GetVisible()) << "with no stored place the toolbar is shown";
}

TEST_F(ToolbarTest, SelectingASlotMakesItTheCurrentAndSavedTool) {
  TFormToolbar& toolbar = Make();
  // Counting down ends on slot 0, whose key B the status line must then show.
  for (int slot = toolbar.SlotCount - 1; slot >= 0; --slot) {
    SCOPED_TRACE(slot);
    toolbar.SelectToolSlot(slot, false);
    EXPECT_EQ(toolbar.ToolSlotFromState(), slot);
    EXPECT_EQ(ToolSlotFromState(toolbar.SavedToolState), slot);
  }
  EXPECT_EQ(toolbar.StatusBar.GetSimpleText(), "B");
  toolbar.SelectToolSlot(12, false);
  EXPECT_EQ(toolbar.StatusBar.GetSimpleText(), "G");
  toolbar.SelectToolSlot(13, false);
  EXPECT_EQ(toolbar.StatusBar.GetSimpleText(), "") << "a tool without a key empties the line";
  EXPECT_EQ(captions.back(), Name("グラデーション"));
  const TMangaToolState before = form_->ToolState;
  toolbar.SelectToolSlot(30, false);
  toolbar.SelectToolSlot(-1, false);
  EXPECT_EQ(form_->ToolState.group, before.group) << "slots outside are ignored";
  // A record no slot shows is drawn as the brush, and its name is empty.
  form_->ToolState.group = 2;
  form_->ToolState.sub2 = 1;
  EXPECT_EQ(toolbar.ToolSlotFromState(), 0);
  captions.clear();
  toolbar.BuildToolCaption();
  EXPECT_EQ(captions, std::vector<std::string>{""});
}

TEST_F(ToolbarTest, TheSelectionPenAndEraserSwitchTheSelectionPenMode) {
  TMDIChild* child = Open();
  TFormToolbar& toolbar = Make();
  CMangaSelect* selection = child->Engine->GetSelection();
  ASSERT_NE(selection, nullptr);
  // The full mask gives a rebuild something to outline, and with the segments emptied, any that
  // appear later are the work of a tool change.
  selection->mask.FillAll(255);
  selection->ants.segments.clear();  // as the pen leaves them: not kept up to date

  toolbar.SelectToolSlot(22, false);
  EXPECT_TRUE(form_->MangaSystem.view.quickMask);
  EXPECT_EQ(form_->MangaSystem.selectPenMode, 0);
  toolbar.SelectToolSlot(23, false);
  EXPECT_TRUE(form_->MangaSystem.view.quickMask);
  EXPECT_EQ(form_->MangaSystem.selectPenMode, 1);
  EXPECT_TRUE(selection->ants.segments.empty()) << "between pen and eraser the outline is not rebuilt";
  toolbar.SelectToolSlot(16, false);
  EXPECT_FALSE(form_->MangaSystem.view.quickMask);
  EXPECT_FALSE(selection->ants.segments.empty()) << "leaving the pen rebuilds the outline";
  const std::size_t rebuilt = selection->ants.segments.size();
  selection->ants.segments.clear();
  toolbar.SelectToolSlot(0, false);
  EXPECT_TRUE(selection->ants.segments.empty()) << "no pen mode to leave: nothing rebuilt";
  EXPECT_GT(rebuilt, 0u);
}

TEST_F(ToolbarTest, AClickChoosesTheToolOfTheDocumentAndItsCursor) {
  TMDIChild* child = Open();
  TFormToolbar& toolbar = Make();
  toolbar.SelectToolSlot(0, false);
  const std::uint8_t brushCursor = child->Event.GetCursorId();
  const QCursor before = child->Client()->cursor();

  // x 25 is the first pixel of the second column and y the first of row 13, counted from 0, which
  // gives 13 * 2 + 1 = 27.
  toolbar.FormMouseDown(TMouseButton::mbLeft, 25, 1 + 24 * 13);  // slot 27: hand (rotate view)
  EXPECT_TRUE(form_->ToolState.IsToolHandRot());
  EXPECT_NE(child->Event.GetCursorId(), brushCursor);
  const QCursor after = child->Client()->cursor();
  // Two cursors made from pictures share one shape and differ only in the pixmap, so a change in
  // either counts.
  EXPECT_TRUE(after.shape() != before.shape() || after.pixmap().cacheKey() != before.pixmap().cacheKey())
      << "the canvas shows the new tool's cursor";

  // Only the left button, and only inside the grid.
  toolbar.FormMouseDown(TMouseButton::mbRight, 1, 1);
  toolbar.FormMouseDown(TMouseButton::mbMiddle, 1, 1);
  // The cells cover x 1 to 48; 0 and 49 are the border on either side.
  toolbar.FormMouseDown(TMouseButton::mbLeft, 0, 5);
  toolbar.FormMouseDown(TMouseButton::mbLeft, 49, 5);
  EXPECT_TRUE(form_->ToolState.IsToolHandRot());
  // A pending transform the user keeps stops the click.
  bool asked = false;
  form_->MainSeams.confirmPendingTransform = [&asked] {
    asked = true;
    return false;
  };
  toolbar.FormMouseDown(TMouseButton::mbLeft, 1, 1);
  // Shows that the question was put; an unchanged tool alone could also come from a click that hit
  // nothing.
  EXPECT_TRUE(asked);
  EXPECT_TRUE(form_->ToolState.IsToolHandRot());
  form_->MainSeams.confirmPendingTransform = [] { return true; };
  toolbar.FormMouseDown(TMouseButton::mbLeft, 1, 1);
  EXPECT_EQ(toolbar.ToolSlotFromState(), 0);
}

TEST_F(ToolbarTest, ThePenTailChoosesTheEraserForNowOnly) {
  OpenTablet();
  Open();
  TFormToolbar& toolbar = Make();
  toolbar.SelectToolSlot(12, false);  // bucket, key G
  icons = 0;
  // A negative second value is the pen's tail, a positive one its tip.
  Pen(300, -900);
  EXPECT_TRUE(form_->ToolState.group == 0 && form_->ToolState.sub0 == 3) << "the eraser for now";
  EXPECT_EQ(captions.back(), Name("消しゴム"));
  EXPECT_EQ(icons, 1) << "the icon box shows the eraser";
  EXPECT_EQ(ToolSlotFromState(toolbar.SavedToolState), 12) << "the user's choice is kept";
  // The status line goes with the saved choice, so it keeps the bucket's G while caption and icon
  // have changed to the eraser.
  EXPECT_EQ(toolbar.StatusBar.GetSimpleText(), "G");
  Pen(300, 900);
  EXPECT_EQ(toolbar.ToolSlotFromState(), 12);
  EXPECT_EQ(captions.back(), Name("塗りつぶし"));
  EXPECT_EQ(toolbar.StatusBar.GetSimpleText(), "G");
  // With the selection pen the tail erases the selection, and the pen comes back.
  toolbar.SelectToolSlot(22, false);
  Pen(300, -900);
  EXPECT_TRUE(form_->ToolState.IsToolSelectErase());
  EXPECT_EQ(form_->MangaSystem.selectPenMode, 1);
  Pen(300, 900);
  EXPECT_TRUE(form_->ToolState.IsToolSelectPen());
  EXPECT_EQ(form_->MangaSystem.selectPenMode, 0);
}

TEST_F(ToolbarTest, TheShortcutKeysChooseSlotsThroughTheToolbar) {
  TFormToolbar& toolbar = Make();
  // One action is reported as held; action 24 leads to slot 24.
  form_->MainSeams.isShortcutDown = [](int action) { return action == 24; };
  form_->HandleGlobalShortcuts();
  EXPECT_TRUE(form_->ToolState.IsToolSpoit());
  EXPECT_EQ(ToolSlotFromState(toolbar.SavedToolState), 24);
  // The refresh bit of the tool selects it again as the user's choice.
  form_->ToolState.group = 5;
  form_->RefreshAllWindows(kRefreshTool);
  EXPECT_EQ(ToolSlotFromState(toolbar.SavedToolState), 14);
}

// The pixels a user sees: the grid on the panel colour, the frame on the
// current slot, and the hovered icon half shown.
TEST_F(ToolbarTest, TheWindowShowsTheGridWithTheCurrentSlotFramed) {
  TFormToolbar& toolbar = Make();
  toolbar.SelectToolSlot(3, false);
  const QImage shot = toolbar.Client()->grab().toImage();
  ASSERT_EQ(shot.width(), 50);
  ASSERT_EQ(shot.height(), 362);
  // The top byte is dropped, so that only red, green and blue are compared.
  const auto rgb = [&shot](int x, int y) { return shot.pixel(x, y) & 0xFFFFFFu; };
  const std::uint32_t panel = GetPanelColor() & 0xFFFFFFu;
  EXPECT_EQ(rgb(0, 0), panel);
  EXPECT_EQ(rgb(49, 361), panel);
  const int x = 25;  // slot 3: second column, second row
  const int y = 25;
  // The sides are checked from 2 to 21 of the cell's 0 to 23, because the frame is rounded towards
  // its corners.
  for (int i = 2; i <= 21; ++i) {
    EXPECT_EQ(rgb(x + i, y), 0x316AC5u) << i;
    EXPECT_EQ(rgb(x + i, y + 23), 0x316AC5u) << i;
    EXPECT_EQ(rgb(x, y + i), 0x316AC5u) << i;
    EXPECT_EQ(rgb(x + 23, y + i), 0x316AC5u) << i;
  }
  EXPECT_NE(rgb(x + 1, y), 0x316AC5u) << "a softened corner";
  EXPECT_EQ(rgb(x, y), panel) << "the corner itself stays open";
  int dark = 0;  // the icon inside the frame
  for (int j = 2; j < 22; ++j) {
    // The byte compared is blue. The frame's own blue is 0xC5, or 197, so only darker icon pixels
    // count.
    for (int i = 2; i < 22; ++i) dark += (rgb(x + i, y + j) & 0xFF) < 100 ? 1 : 0;
  }
  EXPECT_GT(dark, 10);

  // Hovering slot 4 fades it; leaving the window brings it back.
  const auto sum = [&toolbar](int slot) {
    long long s = 0;
    for (int j = 0; j < 24; ++j) {
      for (int i = 0; i < 24; ++i) {
        // Blue summed over the slot's cell of 24 x 24 pixels; a fainter icon on the light panel
        // raises the sum.
        s += toolbar.BackBuffer->GetPixel((slot % 2) * 24 + 1 + i, (slot / 2) * 24 + 1 + j) & 0xFF;
      }
    }
    return s;
  };
  const long long plain = sum(4);
  // Slot 4 is column 0 of row 2: x 5 lies within 1 to 24, and y 54 within 49 to 72.
  toolbar.FormMouseMove(5, 1 + 2 * 24 + 5);
  EXPECT_EQ(toolbar.HoverSlot, 4);
  EXPECT_GT(sum(4), plain) << "half shown on the light panel";
  // CheckPointerLeave is given no position, so the real pointer is moved well outside the client
  // first.
  QCursor::setPos(toolbar.Client()->mapToGlobal(QPoint(500, 500)));
  toolbar.CheckPointerLeave();
  EXPECT_EQ(toolbar.HoverSlot, -1);
  EXPECT_EQ(sum(4), plain);
}

TEST_F(ToolbarTest, WithNoStoredPlaceItOpensBesideTheColourWindow) {
  form_->Config.SetBool("ToolWindow", "Visible", false);
  TFormToolbar& toolbar = Make();
  EXPECT_TRUE(toolbar.GetVisible()) << "shown although Visible was false";
  EXPECT_TRUE(toolbar.WindowShown);
  // True says that the colour window has a place; the toolbar then stands to its left with a gap
  // of 2 pixels and the same top.
  toolbar.Seams.colorWindowPlace = [](int& left, int& top) {
    left = 700;
    top = 40;
    return true;
  };
  toolbar.ResetPosition();
  EXPECT_EQ(toolbar.GetLeft(), 700 - toolbar.GetWidth() - 2);
  EXPECT_EQ(toolbar.GetTop(), 40);
  EXPECT_EQ(toolbar.GetClientWidth(), 50) << "the grid keeps its border";
  EXPECT_EQ(toolbar.GetClientHeight(), 362);

  CConfigFile config;
  // Written to a config of its own, so the value read back cannot be one that was there before.
  toolbar.SavePosition(config);
  std::int32_t left = 0;
  EXPECT_TRUE(config.GetNum("ToolWindow", "Left", &left));
  EXPECT_EQ(left, toolbar.GetLeft());
  form_->ToolWindow(TTabWindow::kToolbar).showFromTab(false);
  EXPECT_FALSE(toolbar.GetVisible());
  form_->ToolWindow(TTabWindow::kToolbar).showFromTab(true);
  EXPECT_TRUE(toolbar.GetVisible());
}

// The toolbar, tool option and snap windows have no close box and no Window
// menu item: a close that a window manager offers anyway only hides them, so
// that the Tab key and the next start bring them back.
TEST_F(ToolbarTest, AClosedWindowWithoutACloseBoxComesBackWithTheTabKey) {
  Make();
  struct Row {
    TForm* window;
    TTabWindow tab;
    const char* section;
  };
  const Row rows[] = {{form_->FormToolbar.get(), TTabWindow::kToolbar, "ToolWindow"},
                      {form_->FormControl.get(), TTabWindow::kToolOption, "ControlWindow"},
                      {form_->FormAlign.get(), TTabWindow::kAlign, "AlignWindow"}};
  for (const Row& row : rows) {
    ASSERT_NE(row.window, nullptr);
    SCOPED_TRACE(row.section);
    row.window->Show();
    row.window->Close();
    EXPECT_FALSE(row.window->GetVisible());
    // The Tab key hides and then shows. The window is already closed at the first call and must
    // still come back at the second.
    form_->ToolWindow(row.tab).showFromTab(false);
    form_->ToolWindow(row.tab).showFromTab(true);
    EXPECT_TRUE(row.window->GetVisible()) << "the Tab key does not bring the closed window back";
    // Closed once more, because the settings must store it as visible in just this state, hidden
    // by a close.
    row.window->Close();
    CConfigFile config;
    form_->Windows().WriteSettings(config);
    bool visible = false;
    EXPECT_TRUE(config.GetBool(row.section, "Visible", &visible));
    EXPECT_TRUE(visible) << "the next start leaves the closed window hidden";
  }
}

TEST_F(ToolbarTest, AStoredPlaceIsTakenAsStored) {
  form_->Config.SetNum("ToolWindow", "Left", 120);
  form_->Config.SetNum("ToolWindow", "Top", 80);
  // With Left and Top stored as well, this false counts; stored alone it does not.
  form_->Config.SetBool("ToolWindow", "Visible", false);
  TFormToolbar& toolbar = Make();
  EXPECT_EQ(toolbar.GetLeft(), 120);
  EXPECT_EQ(toolbar.GetTop(), 80);
  EXPECT_FALSE(toolbar.GetVisible());
  EXPECT_FALSE(toolbar.WindowShown);
}

}  // namespace
}  // namespace tesk
