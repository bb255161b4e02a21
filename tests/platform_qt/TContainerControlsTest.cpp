// The controls that hold others or sit at a form's edge: pages behind tabs,
// group boxes and the status bar — where their children and texts go, and
// which page switches fire OnChange.
#include "platform/TextConvert.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TGroupBox.h"
#include "platform_qt/TPageControl.h"
#include "platform_qt/TRadioButton.h"
#include "platform_qt/TStatusBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tesk {
namespace {

// Builds real forms with page controls, group boxes and status bars, then compares what the
// VCL-style properties say with the state of the Qt widgets beneath them. Captions go in as
// Shift-JIS text and must appear in Qt as the same Unicode text. Where geometry or visibility
// depends on layout, the test shows the form and runs the event loop before it looks. User actions
// are played on the Qt widgets directly, since changes made through the controls' own setters
// count as the program's.
class TContainerControlsTest : public ::testing::Test {
protected:
  TContainerControlsTest() { form_.SetClientSize(300, 200); }
  TForm form_;
};

TEST_F(TContainerControlsTest, TabSheetsArePagesThatHoldControls) {
  TPageControl pages(&form_);
  pages.SetBounds(5, 5, 280, 180);
  // Both sheets are added in this order, which gives their tab indexes 0 and 1.
  TTabSheet first(&pages), second(&pages);
  first.SetCaption(platform::Utf8ToSjis("一般(&G)"));
  second.SetCaption("Other");
  TButton button(&second);
  button.SetBounds(4, 6, 80, 24);
  form_.Show();
  // Showing and laying out take effect through events; sizes and visibility read before this could
  // be stale.
  QApplication::processEvents();
  auto* tabs = static_cast<QTabWidget*>(pages.Widget());
  // Stops the test here if a sheet is missing, since the checks below rely on both.
  ASSERT_EQ(pages.GetPageCount(), 2);
  EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("一般(&G)"));
  EXPECT_EQ(first.GetCaption(), platform::Utf8ToSjis("一般(&G)"));
  EXPECT_EQ(pages.GetActivePage(), &first) << "the first page is active";
  EXPECT_EQ(button.Widget()->parentWidget(), second.Client()) << "placed on its page";
  EXPECT_EQ(button.Widget()->geometry(), QRect(4, 6, 80, 24));
  EXPECT_FALSE(button.Widget()->isVisible()) << "shown on a page behind another";
  EXPECT_GT(first.GetClientWidth(), 200) << "the page is the sheet's client";

  int changes = 0;
  pages.OnChange = [&] { ++changes; };
  pages.SetActivePage(&second);
  EXPECT_EQ(pages.GetActivePageIndex(), 1);
  EXPECT_TRUE(button.Widget()->isVisible());
  pages.SetActivePageIndex(0);
  // Two switches were made, to the second page and back, and neither may count.
  EXPECT_EQ(changes, 0) << "program switches fired";
  // The user's switch fires, after the page changed.
  pages.OnChange = [&] {
    ++changes;
    EXPECT_EQ(pages.GetActivePage(), &second);
  };
  // Goes round TPageControl's setters to the Qt tab bar, which is how a user's click on a tab is
  // played.
  tabs->tabBar()->setCurrentIndex(1);
  EXPECT_EQ(changes, 1);

  // Moving a tab keeps the sheets' order of tabs and the active page.
  second.SetPageIndex(0);
  EXPECT_EQ(second.GetPageIndex(), 0);
  EXPECT_EQ(pages.GetPage(0), &second);
  EXPECT_EQ(pages.GetPage(1), &first);
  // An index past the last page gives null.
  EXPECT_EQ(pages.GetPage(2), nullptr);
  EXPECT_EQ(pages.GetActivePage(), &second);
  // Still 1 from the user's switch: reordering the tabs changes their indexes but not which page
  // is active.
  EXPECT_EQ(changes, 1);

  // Hiding the active page's tab moves to the other page without telling OnChange.
  second.SetTabVisible(false);
  EXPECT_FALSE(second.GetTabVisible());
  EXPECT_TRUE(first.GetTabVisible());
  // With the second tab hidden, the first is the one page left to show.
  EXPECT_EQ(pages.GetActivePage(), &first);
  second.SetTabVisible(true);
  EXPECT_TRUE(second.GetTabVisible());
  EXPECT_EQ(changes, 1);
}

// Both objects are held by pointers so the test can pick the order of destruction: first a sheet
// before its page control, then the page control before a sheet that still lives.
TEST_F(TContainerControlsTest, SheetsAndPageControlsGoInEitherOrder) {
  auto pages = std::make_unique<TPageControl>(&form_);
  auto sheet = std::make_unique<TTabSheet>(pages.get());
  TTabSheet kept(pages.get());
  int changes = 0;
  pages->OnChange = [&] { ++changes; };
  sheet.reset();
  EXPECT_EQ(pages->GetPageCount(), 1);
  // The deleted sheet was the first and so the active one; the remaining sheet takes its place.
  EXPECT_EQ(pages->GetActivePage(), &kept);
  EXPECT_EQ(changes, 0) << "a removed page counted as the user's switch";
  pages.reset();
  // The kept sheet is destroyed at the end of the test, after its page control, so it must hold no
  // pointer to the control or to its widget by then.
  EXPECT_EQ(kept.GetPageControl(), nullptr);
  EXPECT_EQ(kept.Widget(), nullptr);
  EXPECT_EQ(kept.GetPageIndex(), -1);
}

TEST_F(TContainerControlsTest, GroupBoxesHoldControlsFromTheirTopLeftAndGroupRadioButtons) {
  TGroupBox box(&form_);
  box.SetBounds(10, 10, 150, 100);
  box.SetCaption(platform::Utf8ToSjis("方向"));
  TRadioButton a(&box), b(&box);
  a.SetBounds(8, 20, 100, 20);
  TRadioButton outside(&form_);
  // Checked before the two in the box, so a group shared with them would uncheck it.
  outside.SetChecked(true);
  a.SetChecked(true);
  b.SetChecked(true);
  EXPECT_EQ(static_cast<QGroupBox*>(box.Widget())->title(), QString::fromUtf8("方向"));
  EXPECT_EQ(box.GetCaption(), platform::Utf8ToSjis("方向"));
  EXPECT_EQ(a.Widget()->parentWidget(), box.Widget());
  EXPECT_EQ(a.Widget()->geometry(), QRect(8, 20, 100, 20)) << "the box's client starts at its corner";
  // The full width of the box: the frame and title take nothing from the client, and children must
  // leave room for the title themselves.
  EXPECT_EQ(box.GetClientWidth(), 150);
  EXPECT_FALSE(a.GetChecked());
  EXPECT_TRUE(b.GetChecked());
  EXPECT_TRUE(outside.GetChecked()) << "the box's buttons excluded one outside it";
}

TEST_F(TContainerControlsTest, StatusBarSitsAtTheBottomAcrossTheFormAndShowsPanels) {
  TStatusBar status(&form_);
  TStatusPanel* left = status.Panels().Add();
  left->SetWidth(60);
  left->SetText(platform::Utf8ToSjis("倍率"));
  TStatusPanel* right = status.Panels().Add();
  right->SetText("100%");
  EXPECT_EQ(status.Panels().Count(), 2);
  EXPECT_EQ(status.Panels().Items(1), right);
  EXPECT_EQ(status.Panels().Items(2), nullptr);
  // Set again now that the bar exists: the 200 must go to the client alone, with the bar's height
  // added to the window.
  form_.SetClientSize(300, 200);
  form_.Show();
  QApplication::processEvents();
  QMainWindow* window = form_.MainWindow();
  // QRect's bottom() is the last row inside, not the one after it, hence the -1 and +1: a client
  // with its top at 0 and a height of 200 ends at row 199, and the bar starts at 200.
  const auto bottomAndAcross = [&] {
    EXPECT_EQ(status.Widget()->geometry().bottom(), window->height() - 1);
    EXPECT_EQ(status.GetWidth(), window->width());
    EXPECT_EQ(status.GetTop(), form_.Client()->geometry().bottom() + 1) << "below the client";
  };
  bottomAndAcross();
  EXPECT_EQ(form_.GetClientHeight(), 200) << "the client is the space above the bar";
  EXPECT_EQ(left->Label()->text(), QString::fromUtf8("倍率"));
  EXPECT_EQ(left->GetText(), platform::Utf8ToSjis("倍率"));
  EXPECT_EQ(left->Label()->width(), 60);
  // Of the 300 pixels the first panel takes 60; the limit of 150 leaves room for margins between
  // them.
  EXPECT_GT(right->Label()->width(), 150) << "the last panel takes the rest";
  // It follows the form's size.
  window->resize(420, 260);
  QApplication::processEvents();
  bottomAndAcross();
  // A panel with a width of its own keeps it when the window grows.
  EXPECT_EQ(left->Label()->width(), 60);
  // The simple panel covers the panels, an empty one too.
  status.SetSimplePanel(true);
  // isHidden reads the label's own flag, whereas isVisible would also depend on its parents.
  EXPECT_TRUE(left->Label()->isHidden());
  EXPECT_TRUE(status.Panels().Add()->Label()->isHidden()) << "a panel added while simple showed";
  status.SetSimpleText(platform::Utf8ToSjis("準備完了"));
  EXPECT_EQ(static_cast<QStatusBar*>(status.Widget())->currentMessage(), QString::fromUtf8("準備完了"));
  // A menu item's hint while the pointer is on it, then the simple text again.
  for (const auto& [tip, shown] : {std::pair{"hint", "hint"}, std::pair{"", "準備完了"}}) {
    // Qt sends this event when the pointer enters a menu item, and one with an empty tip when it
    // leaves. The empty one must bring the simple text back, not clear the bar.
    QStatusTipEvent event(QString::fromUtf8(tip));
    QApplication::sendEvent(window, &event);
    EXPECT_EQ(static_cast<QStatusBar*>(status.Widget())->currentMessage(), QString::fromUtf8(shown)) << tip;
  }
  status.SetSimplePanel(false);
  EXPECT_FALSE(left->Label()->isHidden());
  EXPECT_TRUE(static_cast<QStatusBar*>(status.Widget())->currentMessage().isEmpty());
  status.Panels().Clear();
  // Three panels were in the list: the two from the start and the one added in simple mode.
  EXPECT_EQ(status.Panels().Count(), 0);
}

}  // namespace
}  // namespace tesk
