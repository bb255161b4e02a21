// The Window menu: the document list, the tool-window toggles, the reset of
// the positions and the stored placement of new document windows.
#include "tests/app/MainWindowFixture.h"

#include "app/TFormAlign.h"
#include "app/TFormColor.h"
#include "app/TFormControl.h"
#include "app/TFormNavi.h"
#include "app/TFormToolbar.h"
#include "core/MessageTable.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace tesk {
namespace {

// Exercises the Window menu, the reset and storing of window places, and the test for which
// windows belong to the program. In the menu tests WindowItemClick stands for opening the menu: it
// brings captions, checks and enabled states up to date and has to run before they are read. Item
// clicks then act on the form's fields, on the tool windows, or on callbacks given to
// RegisterToolWindow. The last test builds its own main form and asks IsAppWindowActive about one
// window after another.
class WindowMenuTest : public testing::MainWindowFixture {
protected:
  // The tool windows have to exist before a test body runs, since the tests dereference FormNavi
  // and FormColor.
  WindowMenuTest() { form_->Windows().CreateWindows(); }
  // Refreshes the menu, skips the hidden items and adds " *" to a checked one, so comparing one
  // string covers both the caption and the check.
  std::vector<std::string> Listed() {
    form_->WindowItemClick();
    std::vector<std::string> captions;
    for (TMenuItem& item : form_->MDIChildItems) {
      if (item.GetVisible()) captions.push_back(item.GetCaption() + (item.GetChecked() ? " *" : ""));
    }
    return captions;
  }
};

TEST_F(WindowMenuTest, ListsTheFirstFiveDocumentsAndChecksTheActiveOne) {
  EXPECT_TRUE(Listed().empty());
  EXPECT_FALSE(form_->MDIChildSepalate.GetVisible());
  std::vector<TMDIChild*> children;
  // Six documents for five places: the sixth has to stay out of the list.
  for (int i = 0; i < 6; ++i) children.push_back(Open());
  // The second document is made active so that the star has to appear at index 1, inside the list.
  Activate(children[1]);
  const std::vector<std::string> listed = Listed();
  ASSERT_EQ(listed.size(), 5u);
  EXPECT_EQ(listed[0], "&1 Untitled");
  EXPECT_EQ(listed[1], "&2 Untitled *");
  EXPECT_TRUE(form_->MDIChildSepalate.GetVisible());
  // Index 3 has to lead to the fourth document opened, although another one was activated in
  // between.
  form_->MDIChildItems[3].OnClick();
  EXPECT_EQ(form_->ActiveChild(), children[3]);
}

TEST_F(WindowMenuTest, TheTabItemNamesWhatItWillDo) {
  form_->ToolWindowsShown = true;
  form_->WindowItemClick();
  // While the tool windows are shown the item offers to hide them for a time, otherwise to bring
  // them back. The captions are compared as Shift-JIS, so the literals are converted first.
  EXPECT_EQ(form_->WindowTabItem.GetCaption(), platform::Utf8ToSjis("ウィンドウを一時的に隠す(&T)\tTab")) << "the key once";
  form_->ToolWindowsShown = false;
  form_->WindowItemClick();
  EXPECT_EQ(form_->WindowTabItem.GetCaption(), platform::Utf8ToSjis("隠したウィンドウを戻す(&T)\tTab"));
}

TEST_F(WindowMenuTest, TogglesFlipTheWindowAndRememberTheChoice) {
  TFormNavi& navi = *form_->FormNavi;
  navi.Show();
  // NaviVisible holds the remembered choice, apart from whether the window is on screen. Both
  // start as on, and one click has to turn both off.
  navi.NaviVisible = true;
  form_->WindowNaviItem.OnClick();
  EXPECT_FALSE(navi.GetVisible());
  EXPECT_FALSE(navi.NaviVisible);
  form_->WindowItemClick();
  EXPECT_FALSE(form_->WindowNaviItem.GetChecked());
  // The colour window is tested the other way round, from hidden to shown, and remembers its
  // choice in WindowShown.
  form_->FormColor->Hide();
  form_->WindowColorItem.OnClick();
  EXPECT_TRUE(form_->FormColor->GetVisible());
  EXPECT_TRUE(form_->FormColor->WindowShown);
  // The windows of the later parts answer through the seams.
  std::vector<std::pair<TTabWindow, bool>> set;
  // The setVisible callback only records the request and leaves this flag alone, so the test
  // decides what the window answers next: false has to lead to a request for true, and true to a
  // request for false.
  bool paletteShown = false;
  form_->RegisterToolWindow(TTabWindow::kPalette,
                            {.visible = [&] { return paletteShown; },
                             .setVisible = [&](bool visible) { set.emplace_back(TTabWindow::kPalette, visible); }});
  form_->WindowPaletteItem.OnClick();
  paletteShown = true;
  form_->WindowPaletteItem.OnClick();
  EXPECT_EQ(set, (std::vector<std::pair<TTabWindow, bool>>{{TTabWindow::kPalette, true},
                                                             {TTabWindow::kPalette, false}}));
  form_->WindowItemClick();
  EXPECT_TRUE(form_->WindowPaletteItem.GetChecked());
  // Only the palette was registered here, and its check must not spill over to the layer item.
  EXPECT_FALSE(form_->WindowLayerItem.GetChecked());
}

TEST_F(WindowMenuTest, ResetAsksFirstThenPlacesEveryWindowAndTheNextDocument) {
  std::vector<TTabWindow> reset;
  for (int i = 0; i < kTabWindowCount; ++i) {
    const auto w = static_cast<TTabWindow>(i);
    // The value w belongs to one pass of the loop and is captured by copy; reset outlives the loop
    // and is captured by reference, so that all callbacks add to one list.
    form_->RegisterToolWindow(w, {.resetPosition = [&reset, w] { reset.push_back(w); }});
  }
  // These values differ from what a reset gives, 0 and 550, so both a reset and its absence can be
  // seen.
  form_->ChildLeft = 40;
  form_->ChildWidth = 300;
  form_->FormNavi->Hide();
  form_->FormNavi->NaviVisible = false;
  // The answer is queued before the click because the message box asks for it while
  // WindowInitItemClick is running.
  ui_.QueueAnswer(platform::msgbox::kAnswerCancel);
  form_->WindowInitItemClick();
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  EXPECT_EQ(ui_.messageBoxes[0].text, GetUiMessage(15));
  EXPECT_TRUE(reset.empty());
  EXPECT_EQ(form_->ChildLeft, 40);

  ui_.QueueAnswer(platform::msgbox::kAnswerOk);
  form_->WindowInitItemClick();
  // This fixes the order of the resets as well, and that each window is reset once.
  EXPECT_EQ(reset, (std::vector<TTabWindow>{TTabWindow::kLayer, TTabWindow::kObject, TTabWindow::kBrush,
                                             TTabWindow::kBrushControl, TTabWindow::kPalette}));
  EXPECT_TRUE(form_->FormNavi->GetVisible() && form_->FormNavi->NaviVisible);
  EXPECT_TRUE(form_->FormColor->GetVisible());
  EXPECT_EQ(form_->ChildLeft, 0);
  EXPECT_EQ(form_->ChildTop, 0);
  EXPECT_EQ(form_->ChildWidth, 550);
  EXPECT_EQ(form_->ChildHeight, 550);
}

TEST_F(WindowMenuTest, CanvasPlacementIsStoredFromANormalWindowThatDiffers) {
  form_->WindowItemClick();
  EXPECT_FALSE(form_->WindowCanvasFixItem.GetEnabled()) << "no document";
  TMDIChild* child = Open();
  child->SetBounds(30, 20, 400, 300);
  form_->WindowItemClick();
  ASSERT_TRUE(form_->WindowCanvasFixItem.GetEnabled());
  form_->WindowCanvasFixItem.OnClick();
  // The stored values are compared with what the child reports, not with 30, 20, 400 and 300, so
  // the test still holds if the window ends up with other bounds.
  EXPECT_EQ(form_->ChildLeft, child->GetLeft());
  EXPECT_EQ(form_->ChildTop, child->GetTop());
  EXPECT_EQ(form_->ChildWidth, child->GetWidth());
  EXPECT_EQ(form_->ChildHeight, child->GetHeight());
  form_->WindowItemClick();
  EXPECT_FALSE(form_->WindowCanvasFixItem.GetEnabled()) << "already stored";
  child->Widget()->showMaximized();
  // New bounds after maximising, so that a match with the stored place is not what keeps the item
  // off.
  child->SetBounds(0, 0, 100, 100);
  form_->WindowItemClick();
  EXPECT_FALSE(form_->WindowCanvasFixItem.GetEnabled()) << "maximised";
}

TEST_F(WindowMenuTest, ToolWindowsStayBelowTheMenuBar) {
  // A request of -10000 lies far above any allowed place, so the answer is the limit itself. A
  // request 300 below the limit comes back unchanged.
  const int lowest = form_->ToolWindowMinTop(-10000);
  EXPECT_GE(lowest, form_->Widget()->geometry().y() + 8);
  EXPECT_EQ(form_->ToolWindowMinTop(lowest + 300), lowest + 300);
  form_->FormNavi->SetDefaultPlacement();
  EXPECT_EQ(form_->FormNavi->GetTop(), lowest);
}

// Tab and the shortcuts without a document work while a tool window has
// the focus: the window fills its own answer to "is one of ours active".
using ProgramWindowTest = testing::FreshMainFormTest;

TEST_F(ProgramWindowTest, ToolWindowsCountAsTheProgramsButNotTheOptionWindowOrADialog) {
  form_ = std::make_unique<TMainForm>(startup_, DefaultShellSeams());
  TMainForm* form = form_.get();
  // The test makes the form itself, so it also has to create the tool windows and show the main
  // window before one of them can become active.
  form->Windows().CreateWindows();
  form->Show();
  // The main window is the dialog's parent, yet the dialog must not count as one of the program's
  // windows. As a local it is destroyed before form_, so its parent does not delete it.
  QDialog dialog(form->Widget());
  // A modal dialog blocks the other windows once it is shown, which is why it stands last in the
  // rows.
  dialog.setModal(true);
  const struct {
    const char* what;
    QWidget* window;
    bool ours;
  } rows[] = {
      {"main window", form->Widget(), true},
      {"navigator", form->FormNavi->Widget(), true},
      {"colour window", form->FormColor->Widget(), true},
      {"toolbar", form->FormToolbar->Widget(), true},
      {"snap window", form->FormAlign->Widget(), true},
      {"tool options", form->FormControl->Widget(), false},
      {"a dialog", &dialog, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // A hidden window cannot become active, so showing comes before activating.
    row.window->show();
    row.window->activateWindow();
    // A tool window counts as active with its owner: wait for the window itself.
    ASSERT_TRUE(QTest::qWaitFor([&row] { return QApplication::activeWindow() == row.window; }));
    EXPECT_EQ(form->IsAppWindowActive(), row.ours);
  }
  dialog.hide();
}

}  // namespace
}  // namespace tesk
