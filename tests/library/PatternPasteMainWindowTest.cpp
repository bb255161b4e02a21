// The pattern paste under the program's main window: Edit's paste runs the
// dialog over the active document, pastes once on its button and not at all
// on Cancel, asks before a wide paste, and refuses a pattern that does not read.
#include "program/ProgramCommands.h"
#include "app/SettingsFolder.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "commands/CommandSeams.h"
#include "core/MessageTable.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "program/InstallLibrary.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "tests/app/FreshMainForm.h"
#include "tests/library/PatternFixtures.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>

namespace tesk {
namespace {

// Drives the paste command of a real main form and answers its modal dialog from a timer. A test
// calls Start to place the pattern file and build the form, then OpenPage for an active document,
// then Answer, and last the paste command. Answer has to come before the command, because the
// command does not return until the dialog has closed. Results are read from the undo list, the
// layer's pixels and the message boxes that were recorded.
class PatternPasteMainWindowTest : public testing::FreshMainFormTest {
protected:
  // The pattern file lies in the first group before the brush window lists it.
  void Start(const testing::TBytes& pattern, const char* name = "navy.bmp") {
    // The previous seams are kept and put back by the destructor, since they are shared by the
    // whole process.
    services_ = SetCommandSeams(ProgramCommandSeams());  // the real texture fills
    // The folder is worked out from the same startup values that the form receives, so the program
    // looks where the file was put.
    const std::string group =
        ChooseSettingsFolder(startup_.programFolder, startup_.xdgConfigHome, startup_.home) + "pattern/--/";
    std::filesystem::create_directories(group);
    testing::WriteFile(group + name, pattern);
    TShellSeams seams = DefaultShellSeams();
    // The library must be installed before the seams are moved into the form on the next line.
    InstallLibrary(seams);
    form_ = std::make_unique<TMainForm>(startup_, std::move(seams));
    form_->Windows().CreateWindows();
    form_->Show();
  }
  // Makes the new page the active window, because the paste goes to the active document. Returns
  // null if the engine cannot create the page, so callers assert before using it.
  TMDIChild* OpenPage(int width, int height) {
    form_->ChildWidth = 300;
    form_->ChildHeight = 200;
    TMDIChild* child = form_->CreateChildWindow("page");
    if (!child->Engine->Create(width, height, kLayerKind32)) return nullptr;
    form_->MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(child->Widget()));
    child->FormResize();
    return child;
  }
  static void Select(TMDIChild& child, int x, int y, int w, int h) {
    // Writes full coverage straight into the mask. This leaves no undo step, so the tests can
    // count from 0.
    CImageTile8& mask = child.Engine->GetSelection()->mask;
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) mask.SetPixel(i, j, 255);
    }
  }
  // Once the paste dialog shows, its button of that caption is pressed
  // (after meanwhile, when given). The timer is the fixture's: an answer no
  // dialog took goes with the test.
  void Answer(const char* caption, std::function<void()> meanwhile = nullptr) {
    // callOnTimeout adds a connection each time, so without this a second Answer in one test would
    // also run the first one's callback.
    QObject::disconnect(&answer_, nullptr, nullptr, nullptr);
    answer_.setSingleShot(true);
    answer_.callOnTimeout([this, caption, meanwhile] {
      // Runs while the command is waiting, before the button is looked for, so it can change the
      // state that the press will meet.
      if (meanwhile) meanwhile();
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowTitle() != QString::fromUtf8("パターン貼り付け")) continue;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
          if (button->text() == QString::fromUtf8(caption)) {
            shown_ = true;
            // Recorded before the press, since click() does nothing on a disabled button and the
            // dialog may be gone afterwards.
            pasteEnabled_ = pasteEnabled_ || (caption == std::string("貼り付け") && button->isEnabled());
            button->click();
            // Leaves both loops at once, because the press may close the dialog and make the lists
            // being walked out of date.
            return;
          }
        }
      }
    });
    // A delay of 0 fires as soon as events are processed, which is expected to be in the dialog's
    // own event loop.
    answer_.start(0);
  }
  ~PatternPasteMainWindowTest() override {
    // The form goes first, so that it is torn down while the seams it ran with are still in place.
    form_.reset();
    SetCommandSeams(std::move(services_));
  }
  TCommandSeams services_;
  QTimer answer_;
  bool shown_ = false;
  bool pasteEnabled_ = false;
};

TEST_F(PatternPasteMainWindowTest, PasteInsideTheSelectionOnceAndNothingOnCancel) {
  Start(testing::SolidBmp24(8, 8, 0x000000));
  TMDIChild* child = OpenPage(160, 120);
  ASSERT_NE(child, nullptr);
  // Selects x 20 to 59 and y 30 to 39, so (30, 35) is inside and (10, 10) outside.
  Select(*child, 20, 30, 40, 10);

  Answer("キャンセル");
  form_->MainSeams.pastePattern();
  EXPECT_TRUE(shown_);
  EXPECT_EQ(child->Undo.GetCount(), 0);
  EXPECT_EQ(child->Engine->GetCurrentLayer()->pixels32.GetPixel(30, 35), 0u);
  // The dialog may show a preview in the view, and it must be gone after Cancel just as after a
  // paste.
  EXPECT_FALSE(child->View.previewActive);

  // Cleared so that the second check proves the dialog opened again.
  shown_ = false;
  Answer("貼り付け");
  form_->MainSeams.pastePattern();
  EXPECT_TRUE(shown_);
  EXPECT_TRUE(pasteEnabled_);
  ASSERT_EQ(child->Undo.GetCount(), 1);
  EXPECT_EQ(child->Undo.PeekUndo()->label, "Fill (Texture)");
  const CMangaLayer& layer = *child->Engine->GetCurrentLayer();
  EXPECT_EQ(layer.pixels32.GetPixel(30, 35), 0xFF000000u);
  EXPECT_EQ(layer.pixels32.GetPixel(10, 10), 0u);  // outside the selection
  EXPECT_FALSE(child->View.previewActive);
  EXPECT_TRUE(ui_.messageBoxes.empty());
}

TEST_F(PatternPasteMainWindowTest, APasteRefusedWhileAnotherOperationRunsSaysSo) {
  Start(testing::SolidBmp24(8, 8, 0x000000));
  TMDIChild* child = OpenPage(160, 120);
  ASSERT_NE(child, nullptr);
  // The flag is raised only once the callback runs, so the command starts with a free engine and
  // the refusal comes at the button.
  Answer("貼り付け", [] { SetEngineBusy(true); });  // another operation takes the engine meanwhile
  form_->MainSeams.pastePattern();
  // The flag is global and would otherwise stay set for the tests that follow.
  SetEngineBusy(false);
  EXPECT_TRUE(shown_);
  EXPECT_EQ(child->Undo.GetCount(), 0);
  EXPECT_EQ(child->Engine->GetCurrentLayer()->pixels32.GetPixel(30, 35), 0u);
  ASSERT_EQ(ui_.messageBoxes.size(), 1u) << "the paste looked done";
  EXPECT_EQ(platform::SjisToUtf8(ui_.messageBoxes[0].text),
            "他の処理を実行中のため、パターンを貼り付けられませんでした");
}

TEST_F(PatternPasteMainWindowTest, AWidePasteAsksFirst) {
  Start(testing::SolidBmp24(8, 8, 0x000000));
  TMDIChild* child = OpenPage(2048, 2048);
  ASSERT_NE(child, nullptr);
  Select(*child, 0, 0, 2048, 2048);
  // The answer is queued before the command runs, because the question comes up inside it.
  // Refusing there must leave the document without an undo step.
  ui_.QueueAnswer(platform::msgbox::kAnswerCancel);
  Answer("貼り付け");
  form_->MainSeams.pastePattern();
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  const std::string text = ui_.messageBoxes[0].text;
  // The ending is 19 characters long: two line breaks and the 17 of "2048 * 2048 pixel". The words
  // before it are left unchecked.
  EXPECT_EQ(text.substr(text.size() - 19), "\n\n2048 * 2048 pixel");
  EXPECT_EQ(ui_.messageBoxes[0].buttons, platform::msgbox::kButtonsOkCancel);
  EXPECT_EQ(child->Undo.GetCount(), 0);
}

TEST_F(PatternPasteMainWindowTest, APatternThatDoesNotReadIsNotPastedInItsPlace) {
  Start({'n', 'o', 't'}, "broken.png");
  TMDIChild* child = OpenPage(160, 120);
  ASSERT_NE(child, nullptr);
  Answer("キャンセル");  // a dialog that wrongly opens is cancelled, not waited for
  form_->MainSeams.pastePattern();
  EXPECT_FALSE(shown_);
  ASSERT_EQ(ui_.messageBoxes.size(), 1u);
  // The message names the file without its folder. It must come instead of the dialog, which is
  // why shown_ has to stay false.
  EXPECT_EQ(ui_.messageBoxes[0].text, GetUiMessage(22) + "\n\nbroken.png");
  EXPECT_EQ(child->Undo.GetCount(), 0);
}

}  // namespace
}  // namespace tesk
