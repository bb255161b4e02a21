// The brush window's two panes: the pane for the tool, layout, preview
// switches, the splitter, texts, the pointer-leave test and the routing of
// presses, keys, wheel turns and dropped files.
#include "library/TFormBrush.h"
#include "library/TFormPatternPreview.h"

#include "tests/library/BrushWindowFixture.h"

#include "brush/CMangaControl.h"
#include "core/CConfigFile.h"
#include "core/MessageTable.h"
#include "platform/TextConvert.h"
#include "platform/testing/CManualClock.h"
#include "platform/testing/CRecordingUiServices.h"
#include "tests/core/TestFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace tesk {
namespace {

using testing::CTempFolder;

// The pattern panel as the pane sees it: it records what it was asked.
class CFakePatternPanel final : public IPatternPanel {
public:
  void Place(int l, int t) override {
    left = l;
    top = t;
  }
  void Resize(int w, int h, int, int) override {
    width = w;
    height = h;
  }
  void Paint(platform::TWindowHandle) override { ++paints; }
  const CImageView& PreviewImage() const override { return preview; }
  void UpdatePreviewImage() override { ++previewUpdates; }
  void UpdateScrollBar() override {}
  // The press is logged as its x and button, so a right press at 127 adds "127r,". The reply is
  // whatever the test put into next beforehand, and it stays there for later presses until it is
  // replaced.
  TPatternListEvent MouseDown(int x, int, bool right) override {
    presses += std::to_string(x) + (right ? "r" : "l") + ",";
    return next;
  }
  TPatternListEvent MouseMove(int, int) override { return {}; }
  TPatternListEvent MouseUp(int, int, bool) override { return {}; }
  int HoverIndex() const override { return hover; }
  void SetHover(int i) override { hover = i; }
  int SelectedIndex() const override { return selected; }
  // Accepts 0 to 2, the indices FileName has names for, and turns anything else into -1 for no
  // selection. The limit doesn't depend on entries, so tests can select without filling that list.
  void SetSelected(int i) override { selected = i >= 0 && i < 3 ? i : -1; }
  int ViewMode() const override { return mode; }
  void SetViewMode(int m) override { mode = m; }
  const CTextureInfo* Entry(int i) const override {
    return i >= 0 && i < static_cast<int>(entries.size()) ? &entries[static_cast<std::size_t>(i)] : nullptr;
  }
  std::string FileName(int i) const override { return i >= 0 && i < 3 ? "p" + std::to_string(i) + ".png" : ""; }
  std::string ToneName(int i) const override { return i == 1 ? "tone" : ""; }

  CImageView preview;
  std::vector<CTextureInfo> entries;  // what the popup reads of the hovered pattern
  int left = -1, top = -1, width = 0, height = 0;
  int paints = 0, previewUpdates = 0;
  std::string presses;
  TPatternListEvent next;
  int hover = -1, selected = -1, mode = 0;
};

// Joins the form to a fake pattern panel and a host whose callbacks append short marks to log_, so
// one string shows which requests came out and in what order. A test sets confirm_ or pasteShown_
// before the step that reads them, because the callbacks look at the members when called.
class TFormBrushPanesTest : public testing::CBrushWindowTest {
protected:
  // The callbacks capture this and the form gets the address of panel_, so a form must not outlive
  // its fixture; the tests hold it in a local variable. The client is 300 x 300, the base for
  // layout numbers below such as 300 - 17 - 10.
  std::unique_ptr<TFormBrush> Make() {
    TBrushWindowSeams host = BaseHost();
    host.forwardKeyDown = [this](std::uint16_t key) { log_ += "d" + std::to_string(key) + ","; };
    host.forwardKeyUp = [this](std::uint16_t key) { log_ += "u" + std::to_string(key) + ","; };
    host.wheel = [this](bool down) { log_ += down ? "w+," : "w-,"; };
    host.confirmPendingTransform = [this] { return confirm_; };
    host.pastePattern = [this] { log_ += "paste,"; };
    host.rescanPatternGroup = [this](int e) { log_ += "rescan" + std::to_string(e) + ","; };
    host.importPatternFiles = [this](const std::vector<std::string>& paths) {
      log_ += "import" + std::to_string(paths.size()) + ",";
    };
    host.addBrushFromFile = [this](const std::string& path) { log_ += "brush:" + path + ","; };
    host.pasteDialogShown = [this] { return pasteShown_; };
    auto form = std::make_unique<TFormBrush>(std::move(host));
    form->SetClientSize(300, 300);
    form->SetPatternPanel(&panel_);
    return form;
  }
  // sub0 changes only for group 0, so a step to another group keeps the brush tool chosen last:
  // after 0/2, the row 1/0 leaves sub0 at 2 although its sub is 0.
  void Tool(int group, int sub) {
    tool_.group = static_cast<std::uint8_t>(group);
    tool_.sub0 = group == 0 ? static_cast<std::uint8_t>(sub) : tool_.sub0;
  }

  CFakePatternPanel panel_;
  bool confirm_ = true;
  bool pasteShown_ = false;
  std::string log_;
};

TEST_F(TFormBrushPanesTest, ThePaneFollowsTheTool) {
  auto form = Make();
  // All rows run on one form, so their order is part of the test. Group 1 expects pane 1 because
  // the stamp row left it there, and the selection row follows a brush row so that it has to
  // switch from 0 to 1.
  struct TCase {
    int group, sub;
    int pane;
  } cases[] = {
      {0, 2, 1},  // stamp
      {1, 0, 1},  // shapes leave it
      {2, 0, 1},  // text
      {0, 0, 0},  // brush
      {4, 0, 1},  // selection
      {6, 0, 1},  // hand or zoom
      {0, 1, 0},  // dot brush
      {0, 2, 1},
      {0, 3, 0},  // eraser
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.group) + "/" + std::to_string(c.sub));
    // A mark to be wiped: a switch has to empty the text. Rows that stay on their pane make no
    // demand on it, which is why the old pane is read before AutoPaneForTool.
    form->StatusBar.SetSimpleText("x");
    const int before = form->GetPaneMode();
    Tool(c.group, c.sub);
    form->AutoPaneForTool();
    EXPECT_EQ(form->GetPaneMode(), c.pane);
    EXPECT_EQ(form->GetCaption(), GetUiMessage(c.pane == 1 ? 68 : 47));
    EXPECT_EQ(form->PanelTexture.GetVisible(), c.pane == 1);
    EXPECT_EQ(form->PanelBrush.GetVisible(), c.pane == 0);
    EXPECT_EQ(form->TextureItem.GetVisible(), c.pane == 1);
    EXPECT_EQ(form->BrushItem.GetVisible(), c.pane == 0);
    EXPECT_EQ(form->ViewPatternItem.GetVisible(), c.pane == 1);
    EXPECT_EQ(form->ViewBrushItem.GetVisible(), c.pane == 0);
    EXPECT_EQ(form->TreeView.GetVisible(), c.pane == 1);
    if (before != c.pane) {
      EXPECT_EQ(form->StatusBar.GetSimpleText(), "") << "emptied by a switch";
    }
  }
  // The eraser row left pane 0, so this ties message 47 to its actual words; the loop alone would
  // pass with any text in the table.
  EXPECT_EQ(form->GetCaption(), platform::Utf8ToSjis("ブラシ"));
}

TEST_F(TFormBrushPanesTest, PreviewSwitchesMoveTheLists) {
  auto form = Make();
  ASSERT_TRUE(form->BrushPreview);
  // Each click flips the preview. The head panel is 80 high with it and 24 without, and the list
  // has to start exactly at that height.
  form->ViewBrushPreviewItem.OnClick();
  EXPECT_EQ(form->PanelBrush.GetHeight(), 24);
  EXPECT_EQ(form->BrushList->top, 24);
  form->ViewBrushPreviewItem.OnClick();
  EXPECT_EQ(form->PanelBrush.GetHeight(), 80);
  EXPECT_EQ(form->BrushList->top, 80);

  form->SetPaneMode(1);
  ASSERT_FALSE(form->PatternPreview);
  EXPECT_EQ(panel_.top, 24);
  form->ViewPatternPreviewItem.OnClick();
  EXPECT_EQ(form->PanelTexture.GetHeight(), 80);
  EXPECT_EQ(panel_.top, 80);
  form->ViewPatternCatalogueItem.OnClick();
  EXPECT_EQ(panel_.mode, 2);
  form->ViewPatternListItem.OnClick();
  EXPECT_EQ(panel_.mode, 1);
}

TEST_F(TFormBrushPanesTest, TheSplitterKeepsTheTreeWithinTheWindow) {
  auto form = Make();
  form->SetPaneMode(1);
  EXPECT_EQ(panel_.left, form->TreeWidth + TFormBrush::kSplitterWidth) << "right of the tree";
  // The width counts from the tree's edge and leaves out the 17 pixels of the scroll bar; the
  // splitter band is not subtracted. With a 97-pixel tree that is 300 - 17 - 97 = 186.
  EXPECT_EQ(panel_.width, 300 - 17 - form->TreeWidth);

  const int band = form->TreeWidth + 1;
  form->FormMouseDown(TMouseButton::mbLeft, band, 100);
  EXPECT_TRUE(form->SplitterDrag);
  EXPECT_EQ(panel_.presses, "") << "a press on the band selects nothing";
  // The drag takes the pointer's x as the new tree width, as the move to 100 further down shows,
  // but stops at 40 on the left side, so x 10 gives 40.
  form->FormMouseMove(10, 100);
  EXPECT_EQ(form->TreeWidth, 40);
  // Past the edge the drag gives client width - 20, and the layout then
  // keeps 10 pixels of list beside the scroll bar.
  form->FormMouseMove(1000, 100);
  EXPECT_EQ(form->TreeWidth, 300 - 17 - 10);
  form->FormMouseUp(TMouseButton::mbLeft, 1000, 100);
  EXPECT_FALSE(form->SplitterDrag);
  form->FormMouseMove(60, 100);
  EXPECT_EQ(form->TreeWidth, 273) << "no drag after the release";

  // Shrinking narrows the tree to the list width - 10, never below 20.
  form->FormMouseDown(TMouseButton::mbLeft, 274, 100);
  form->FormMouseMove(100, 100);
  form->FormMouseUp(TMouseButton::mbLeft, 100, 100);
  ASSERT_EQ(form->TreeWidth, 100);
  form->SetClientSize(120, 300);
  EXPECT_EQ(form->TreeWidth, 120 - 17 - 10);
  // The formula would give 40 - 17 - 10 = 13, so the floor of 20 takes over. It is lower than the
  // 40 that stops a drag.
  form->SetClientSize(40, 300);
  EXPECT_EQ(form->TreeWidth, 20);
}

TEST_F(TFormBrushPanesTest, PressesReachThePatternPanelAndItsResults) {
  auto form = Make();
  form->SetPaneMode(1);
  const int x = form->TreeWidth + 30;
  // The first number is the action the form carries out after the press: 1 updates the preview
  // image, 2 asks the host to paste. It has to be set before the press, since MouseDown returns
  // it.
  panel_.next = {1, 2};
  form->FormMouseDown(TMouseButton::mbRight, x, 100);
  form->FormMouseUp(TMouseButton::mbRight, x, 100);
  EXPECT_EQ(panel_.presses, std::to_string(x) + "r,");
  EXPECT_EQ(panel_.previewUpdates, 1) << "action 1 redraws the preview";
  panel_.next = {2, 2};
  form->FormMouseDown(TMouseButton::mbLeft, x, 100);
  EXPECT_EQ(log_, "paste,") << "action 2 pastes";

  // next still holds action 2, so a press that got through would add a second "paste,"; the
  // unchanged log shows that the question about the transform comes first.
  confirm_ = false;
  form->FormMouseDown(TMouseButton::mbLeft, x, 100);
  EXPECT_EQ(log_, "paste,") << "a cancelled transform ignores the press";
  form->SetPaneMode(0);
  const int selected = form->BrushList->selectedIndex;
  form->FormMouseDown(TMouseButton::mbLeft, 5, 200);
  EXPECT_EQ(form->BrushList->selectedIndex, selected);
}

TEST_F(TFormBrushPanesTest, PatternNamesAndStatusText) {
  auto form = Make();
  form->SetPaneMode(1);
  panel_.selected = 0;
  panel_.hover = 1;
  form->UpdateNameAndStatus();
  EXPECT_EQ(form->LabelTextureName.GetCaption(), "p0.png");
  EXPECT_EQ(form->StatusBar.GetSimpleText(), "p1.png / tone");
  // Hover 2 has the name p2.png, so the old text staying put shows that mode 1 skips the update,
  // not that the names happen to agree.
  panel_.hover = 2;
  panel_.mode = 1;
  form->UpdateNameAndStatus();
  EXPECT_EQ(form->StatusBar.GetSimpleText(), "p1.png / tone") << "list view leaves the text";
  panel_.hover = -1;
  panel_.selected = -1;
  form->UpdateNameAndStatus();
  EXPECT_EQ(form->StatusBar.GetSimpleText(), "");
  EXPECT_EQ(form->LabelTextureName.GetCaption(), "");
}

// The pattern pane tests the area of its own panel, right of the tree, not
// the brush list's image.
TEST_F(TFormBrushPanesTest, LeavingThePatternListClearsTheHover) {
  auto form = Make();
  form->SetPaneMode(1);
  const int listX = form->TreeWidth + 30;
  form->CheckPointerAt(listX, 100);
  EXPECT_TRUE(form->PointerInside);
  panel_.hover = 1;
  form->StatusBar.SetSimpleText("p1.png");
  form->CheckPointerAt(10, 100);  // over the tree
  EXPECT_FALSE(form->PointerInside);
  EXPECT_EQ(panel_.hover, -1);
  EXPECT_EQ(form->StatusBar.GetSimpleText(), "");

  // The pointer goes back in first so that the next check is again a step from inside to outside,
  // this time over the upper edge: y 10 is less than the head's 24.
  form->CheckPointerAt(listX, 100);
  panel_.hover = 1;
  form->CheckPointerAt(listX, 10);  // over the head panel
  EXPECT_EQ(panel_.hover, -1);

  form->SetPaneMode(0);
  form->CheckPointerAt(10, 100);
  EXPECT_TRUE(form->PointerInside) << "the brush list starts at x 0";
  form->CheckPointerAt(10, 50);
  EXPECT_FALSE(form->PointerInside) << "the preview head is 80 high";
}

TEST_F(TFormBrushPanesTest, TheGroupBoxesGiveKeysAndWheelToTheWindow) {
  auto form = Make();
  form->SelectGroup(2);
  for (TComboBox* combo : {&form->ComboBoxBrush, &form->ComboBoxTexture}) {
    QWidget* widget = combo->Widget();
    const int before = combo->GetItemIndex();
    // An angle of +120 is one notch away from the user, which the host gets as down = false and
    // logs as "w-,". sendEvent delivers before it returns, so log_ is complete without an event
    // loop.
    QWheelEvent turn(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &turn);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
    EXPECT_EQ(combo->GetItemIndex(), before);
  }
  EXPECT_EQ(log_, "w-,d40,u40,w-,d40,u40,");
}

TEST_F(TFormBrushPanesTest, DroppedFilesGoToThePaneShown) {
  auto form = Make();
  const std::string a = folder_ / "a.png";
  const std::string b = folder_ / "b.png";
  testing::WriteBytes(a, "x");
  testing::WriteBytes(b, "x");
  form->DropFiles({folder_ / "missing.png", a, b});
  EXPECT_EQ(log_, "brush:" + a + ",") << "the first file becomes a brush";
  log_.clear();
  form->SetPaneMode(1);
  form->DropFiles({a, folder_.Path(), b});
  EXPECT_EQ(log_, "import2,") << "every file is imported; folders are skipped";
  log_.clear();
  // With no file left the host isn't called at all; an import of an empty list would have logged
  // "import0,".
  form->DropFiles({folder_ / "missing.png"});
  EXPECT_EQ(log_, "");
}

TEST_F(TFormBrushPanesTest, EachPatternEntryKeepsItsSelection) {
  auto form = Make();
  form->SetPaneMode(1);
  form->SelectPatternEntry(1);
  // The test changes the panel directly, so SavePatternGroupState has to store the 2 under entry 1
  // before the next entry replaces the selection.
  panel_.selected = 2;
  form->SavePatternGroupState();
  form->SelectPatternEntry(3);
  EXPECT_EQ(panel_.selected, 0) << "a fresh entry starts at its first pattern";
  form->SelectPatternEntry(1);
  EXPECT_EQ(panel_.selected, 2);
  EXPECT_EQ(log_, "rescan1,rescan3,rescan1,");
  form->UpdatePatternMoveItems();
  EXPECT_FALSE(form->TextureMoveItems[1].GetEnabled());
  EXPECT_TRUE(form->TextureMoveItems[0].GetEnabled());
}

// An entry with a tone picture of w x h, each pixel of the value given.
CTextureInfo ToneEntry(const char* name, int w, int h, std::uint8_t value = 0) {
  CTextureInfo entry;
  entry.FileName = name;
  entry.ToneImage.Resize(w, h);
  entry.ToneImage.Fill(value);
  return entry;
}

// Where the popup counts the pointer as over a pattern: a 300 x 300 client
// with the 97-pixel tree and the 24-pixel head panel, pattern 0 hovered.
TEST_F(TFormBrushPanesTest, ThePopupCountsOnlyAHoveredPatternInTheList) {
  struct TCase {
    const char* where;
    int x, y;
    bool over;
    int hover = 0;
    int pane = 1;
    bool treeShown = true;
    bool listOpen = false;
    bool pasteShown = false;
  };
  // The rows pin the edges: x 97 is in and 96 out, 299 in and 300 out, y 24 in and 23 out. Rows
  // that expect a refusal for a reason other than position reuse 150, 100, a point that counts by
  // itself, so only the changed state can turn the answer to false.
  const TCase cases[] = {
      {"in the list", 150, 100, true},
      {"on the splitter band", 97, 100, true},
      {"over the scroll bar at the right edge", 299, 100, true},
      {"on the list's first row", 150, 24, true},
      {"over the tree", 96, 100, false},
      {"past the right edge", 300, 100, false},
      {"over the head panel", 150, 23, false},
      {"over the status bar", 150, 300, false},
      {"no pattern hovered", 150, 100, false, -1},
      {"a tone picture 1 pixel wide", 150, 100, false, 1},
      {"a tone picture 1 pixel high", 150, 100, false, 2},
      {"the brush page", 150, 100, false, 0, 0},
      {"the tree hidden: the list from the left edge", 0, 100, true, 0, 1, false},
      {"the group list open", 150, 100, false, 0, 1, true, true},
      {"the paste dialog shown", 150, 100, false, 0, 1, true, false, true},
  };
  auto form = Make();
  form->SetClientSize(300, 300);
  form->Show();
  panel_.entries = {ToneEntry("a.tq2", 16, 16), ToneEntry("b.tq2", 1, 16), ToneEntry("c.tq2", 16, 1)};
  auto* groups = static_cast<QComboBox*>(form->ComboBoxTexture.Widget());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.where);
    // The pane goes first, because switching it sets the tree's visibility and could undo the
    // row's own choice.
    form->SetPaneMode(c.pane);
    form->TreeView.SetVisible(c.treeShown);
    panel_.hover = c.hover;
    pasteShown_ = c.pasteShown;
    if (c.listOpen) groups->showPopup();
    // Checks that the setup took hold: with the list still closed, its row would not test the
    // refusal it names, and another head height would shift the edge between y 23 and 24.
    ASSERT_EQ(form->ComboBoxTexture.GetDroppedDown(), c.listOpen);
    ASSERT_EQ(form->PanelTexture.GetHeight(), 24);
    EXPECT_EQ(form->IsOverPatternAt(c.x, c.y), c.over);
    groups->hidePopup();
  }
}

// The hovered pattern's picture goes into the popup at once, also while it
// is hidden: the timer shows it while the pointer rests, and no move draws
// it then.
TEST_F(TFormBrushPanesTest, AHoveredPatternIsDrawnIntoThePopupBesideTheWindow) {
  platform::testing::CManualClock clock(5000);
  TPatternPreviewSeams popupHost;
  popupHost.overPattern = [] { return true; };
  TFormPatternPreview popup(popupHost);
  auto form = Make();
  form->SetLeft(10);
  form->SetTop(40);
  form->SetPatternPopup(&popup);
  form->SetPaneMode(1);
  CTextureInfo tn1 = ToneEntry("dots.TN1", 6, 3);
  tn1.ToneImage.SetPixel(0, 0, 255);
  tn1.ToneImage.SetPixel(1, 0, 128);
  tn1.LoopImage.Resize(6, 4);
  tn1.LoopImage.Fill(0xFFFF0000u);
  // This entry has a loop image too, far larger than its tone picture, so a height of 2 later
  // shows that the file's extension decides and not the presence of a loop.
  CTextureInfo tq2 = ToneEntry("plain.tq2", 3, 2, 255);
  tq2.LoopImage.Resize(256, 128);
  tq2.LoopImage.Fill(0xFFFF0000u);
  panel_.entries = {tn1, tq2};

  panel_.hover = 0;
  form->FormMouseMove(150, 100);
  const CImage32& image = popup.Image;
  ASSERT_EQ(image.GetWidth(), 6);
  ASSERT_EQ(image.GetHeight(), 3 + 4) << "a .tn1 file in capitals shows its loop image below";
  EXPECT_EQ(popup.GetLeft(), 10 + form->GetWidth() + 1);
  EXPECT_EQ(popup.GetTop(), 40);
  // Each colour channel is 255 minus the tone: 255 gives 0, 0 gives 255 and 128 gives 127, where
  // one step is allowed for rounding.
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF000000u) << "tone 255 is black ink";
  EXPECT_EQ(image.GetPixel(2, 0), 0xFFFFFFFFu) << "tone 0 leaves white";
  const std::uint32_t half = image.GetPixel(1, 0);
  EXPECT_NEAR(static_cast<int>(half & 0xFF), 127, 1);
  // Rows 0 to 2 are the tone picture and 3 to 6 the loop, so 2, 4 is in the loop's second row,
  // inside its frame, while 0, 3 is the corner of that frame. There red 255 under half black comes
  // to about 127.
  EXPECT_EQ(image.GetPixel(2, 4), 0xFFFF0000u) << "the loop image inside its frame";
  const std::uint32_t frame = image.GetPixel(0, 3);
  EXPECT_NEAR(static_cast<int>(frame >> 16 & 0xFF), 127, 1) << "the frame: black at half opacity over the loop";
  EXPECT_EQ(frame & 0xFFFF, 0u);
  EXPECT_FALSE(popup.GetVisible());
  EXPECT_TRUE(popup.Timer.GetEnabled()) << "the move starts the popup's ticks";

  panel_.hover = 1;
  form->FormMouseMove(150, 100);
  ASSERT_EQ(image.GetWidth(), 3);
  ASSERT_EQ(image.GetHeight(), 2) << "no loop image for another file";
  EXPECT_TRUE(image.IsAll(0xFF000000u));
  // The ticks are run by hand after moving the clock on. No further mouse move happens, so the
  // picture shown must be the one drawn while the popup was hidden.
  for (int tick = 0; tick < 2; ++tick) {
    clock.Advance(TFormPatternPreview::kTickMs);
    popup.TimerTimer();
  }
  EXPECT_TRUE(popup.GetVisible());
  EXPECT_TRUE(image.IsAll(0xFF000000u)) << "shown by the timer with the picture drawn";
}

TEST(PatternPopup, SizeAndPlace) {
  // The window ends at 400 + 200 = 600 and the popup starts one pixel further, at 601. It needs
  // 601 + 64 = 665, so a screen of 664 sends it to the left side at 400 - 64 - 1 = 335. A .tn1
  // name in either case adds the loop image's 16 to the height of 32; the bare name tn1 has no
  // extension and adds nothing.
  struct TCase {
    const char* name;
    int screenWidth;
    TPatternPopupPlace expected;
  } cases[] = {
      {"a.png", 2000, {601, 50, 64, 32}},
      {"A.TN1", 2000, {601, 50, 64, 32 + 16}},
      {"b.tn1", 2000, {601, 50, 64, 48}},
      {"tn1", 2000, {601, 50, 64, 32}},
      {"a.png", 665, {601, 50, 64, 32}},  // just fits
      {"a.png", 664, {400 - 64 - 1, 50, 64, 32}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.screenWidth));
    const TPatternPopupPlace place = PlacePatternPopup(c.name, 64, 32, 16, 400, 50, 200, c.screenWidth);
    EXPECT_EQ(place.left, c.expected.left);
    EXPECT_EQ(place.top, c.expected.top);
    EXPECT_EQ(place.width, c.expected.width);
    EXPECT_EQ(place.height, c.expected.height);
  }
}

}  // namespace
}  // namespace tesk
