// The page-number style dialog: live changes reach the project and redraw
// the page, Cancel puts the style back, OK keeps it and writes the file, a
// size of 10.5 pt and a face this system lacks survive an OK given for
// something else, and the hidden position greys the adjustments.
#include "app/TFormProjectExport.h"

#include "platform/CFontList.h"
#include "project/CMangaViewProject.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace tesk::projectstyletest {
namespace {

// Runs the page-number style dialog against a project in a temporary folder and compares the
// project's style during the dialog and after it. Run queues the test's actions for the dialog's
// event loop and then presses the button that ends it. Inside, setting a control only fills it;
// ApplyToProject carries the values over as a live change, and OK or Cancel settles what stays.
void Press(TButton& button) { static_cast<QAbstractButton*>(button.Widget())->click(); }

class StyleDialogTest : public ::testing::Test {
protected:
  StyleDialogTest() {
    fonts_.Add("FaceA", platform::TFontFamily{});
    fonts_.Add("FaceB", platform::TFontFamily{});
    project_.projectPath = folder_ / "book.vkps";
    project_.nombreInfo.nombreFont = "FaceB";
    project_.nombreInfo.nombreSize = 10.5;
    project_.nombreInfo.nombreEdgePixel = 4;
    project_.nombreInfo.nombreAdjustX = 7;
    dialog_.RefreshCurrentPage = [this] { ++refreshes_; };
  }
  // The dialog shown; while it is, during() acts, then end is pressed.
  bool Run(const std::function<void()>& during, TButton& end) {
    // The timer must be set before the call below, which returns only once the dialog is closed;
    // it fires in the dialog's own event loop. The references it captures hold, because it runs
    // before Run returns.
    QTimer::singleShot(0, [&] {
      during();
      Press(end);
    });
    return EditNombreStyle(dialog_, owner_, project_);
  }

  testing::CTempFolder folder_;
  CFontList fonts_;
  CMangaViewProject project_;
  TForm owner_;
  // Built from the font list, so fonts_ has to stay declared above; the faces are added in the
  // constructor's body, before the dialog is first shown.
  TFormProjectExport dialog_{fonts_};
  int refreshes_ = 0;
};

TEST_F(StyleDialogTest, AnOkForAnotherFieldKeepsTheSizeAndTheEdgeTruncates) {
  std::string shownSize;
  ASSERT_TRUE(Run([&] {
    shownSize = dialog_.ComboBoxPt.GetText();
    dialog_.ComboBoxEdge.SetText("2.5");
    dialog_.ApplyToProject();
    EXPECT_EQ(project_.nombreInfo.nombreEdgePixel, 4) << "a decimal width is no live change";
  }, dialog_.BitBtnOk));
  EXPECT_EQ(shownSize, "10.5");
  EXPECT_DOUBLE_EQ(project_.nombreInfo.nombreSize, 10.5);
  EXPECT_EQ(project_.nombreInfo.nombreEdgePixel, 2) << "the confirmed dialog truncates it";
  EXPECT_TRUE(std::filesystem::exists(project_.projectPath)) << "OK writes the project file";
}

TEST_F(StyleDialogTest, CancelPutsTheStyleBackAndRedrawsThePage) {
  // The call returns true after Cancel too, so its result does not tell which button ended the
  // dialog.
  ASSERT_TRUE(Run([&] {
    dialog_.ComboBoxAlign.SetItemIndex(2);
    dialog_.ComboBoxPt.SetText("22");
    dialog_.UpDownInside.SetPosition(-30);
    dialog_.ApplyToProject();
    EXPECT_EQ(project_.nombreInfo.nombrePos, 2) << "live";
    EXPECT_DOUBLE_EQ(project_.nombreInfo.nombreSize, 22.0);
    EXPECT_EQ(project_.nombreInfo.nombreAdjustX, -30);
  }, dialog_.BitBtnCancel));
  EXPECT_EQ(project_.nombreInfo.nombrePos, 0);
  EXPECT_DOUBLE_EQ(project_.nombreInfo.nombreSize, 10.5);
  EXPECT_EQ(project_.nombreInfo.nombreAdjustX, 7);
  EXPECT_EQ(refreshes_, 2) << "once for the live change, once for the restored style";
  EXPECT_FALSE(std::filesystem::exists(project_.projectPath)) << "Cancel writes nothing";
}

TEST_F(StyleDialogTest, ATextThatIsNoNumberLeavesItsFieldAndTheNextOne) {
  ASSERT_TRUE(Run([&] {
    // The fields are read in order and the reading stops at the size: the adjustment 3 before it
    // is taken, while the edge width 6 after it is dropped although it is a number.
    dialog_.ComboBoxPt.SetText("abc");
    dialog_.ComboBoxEdge.SetText("6");
    dialog_.UpDownUpper.SetPosition(3);
    dialog_.ApplyToProject();
  }, dialog_.BitBtnOk));
  EXPECT_DOUBLE_EQ(project_.nombreInfo.nombreSize, 10.5);
  EXPECT_EQ(project_.nombreInfo.nombreEdgePixel, 4);
  EXPECT_EQ(project_.nombreInfo.nombreAdjustY, 3) << "fields before the size still apply";
}

TEST_F(StyleDialogTest, AFaceThisSystemLacksKeepsItsNameUntilOneIsPicked) {
  project_.nombreInfo.nombreFont = "NotInstalled";
  ASSERT_TRUE(Run([] {}, dialog_.BitBtnOk));
  EXPECT_EQ(project_.nombreInfo.nombreFont, "NotInstalled");
  ASSERT_TRUE(Run([&] {
    dialog_.ComboBoxFont.SetItemIndex(0);
    // The handler is called by hand as a pick in the list would; item 0 is FaceA, the first face
    // added.
    dialog_.ComboBoxFont.OnClick();  // the user's choice
  }, dialog_.BitBtnOk));
  EXPECT_EQ(project_.nombreInfo.nombreFont, "FaceA");
}

TEST_F(StyleDialogTest, TheHiddenPositionGreysTheAdjustmentsAndKeepsThem) {
  bool adjustable = true, edgeOff = false;
  ASSERT_TRUE(Run([&] {
    EXPECT_EQ(dialog_.ComboBoxFont.GetText(), "FaceB") << "the project's face is chosen";
    dialog_.ComboBoxAlign.SetItemIndex(3);
    dialog_.UpdateEnabled();
    // Joined by "or", so a single adjustment control left enabled is enough to fail the check made
    // after the dialog.
    adjustable = dialog_.EditInsideMm.GetEnabled() || dialog_.UpDownUpper.GetEnabled();
    edgeOff = !dialog_.ComboBoxEdge.GetEnabled();
    dialog_.ApplyToProject();
  }, dialog_.BitBtnOk));
  EXPECT_FALSE(adjustable);
  EXPECT_TRUE(edgeOff) << "the white edge is off";
  EXPECT_EQ(project_.nombreInfo.nombrePos, 3);
  EXPECT_EQ(project_.nombreInfo.nombreAdjustX, 7);
}

}  // namespace
}  // namespace tesk::projectstyletest
