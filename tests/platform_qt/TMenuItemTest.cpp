// Menus: items placed into the menu bar and submenus, captions with access
// keys and separators, checks and radio groups that change only when the
// program sets them, shortcut words as Qt key sequences, and pop-up menus
// chosen through the test chooser.
#include "platform/TextConvert.h"
#include "platform/VirtualKeys.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TMainMenu.h"
#include "platform_qt/TPopupMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace tesk {
namespace {

// Checks menus from both sides, the item that the program sets and the QAction that Qt shows, so
// that the two are held to agree. The fixture builds the same small menu bar afresh for each of
// its tests, and Texts turns a widget's actions into a list of strings so that contents and order
// are compared at once. The user's choice is imitated by triggering an action, by sending keys to
// the active window or, for pop-up menus, by a chooser that answers in place of a shown menu.
// Handlers append to a log, so the order of events can be compared as well.
std::vector<QString> Texts(const QWidget* holder) {
  std::vector<QString> out;
  for (const QAction* a : holder->actions()) out.push_back(a->isSeparator() ? QString("---") : a->text());
  return out;
}

// A form with File (Open, -, Exit) and View (Grid, Small, Large).
class TMenuItemTest : public ::testing::Test {
protected:
  TMenuItemTest() {
    form_.SetClientSize(240, 120);
    // Captions are handed over in Shift-JIS, while the tests compare the Qt texts as Unicode, so
    // the conversion is covered too.
    File.SetCaption(platform::Utf8ToSjis("ファイル(&F)"));
    Open.SetCaption(platform::Utf8ToSjis("開く(&O)..."));
    Line.SetCaption("-");
    Exit.SetCaption("E&xit");
    View.SetCaption("&View");
    for (TMenuItem* item : {&Open, &Line, &Exit}) File.Add(item);
    Small.SetCaption("Small");
    Large.SetCaption("Large");
    Grid.SetCaption("Grid");
    for (TMenuItem* item : {&Small, &Large}) {
      item->SetRadioItem(true);
      // One shared group number is what makes Small and Large exclude each other.
      item->SetGroupIndex(1);
    }
    View.Add(&Small);
    View.Add(&Large);
    // Inserted last but at index 0, so the order becomes Grid, Small, Large.
    View.Insert(0, &Grid);
    Menu.Items().Add(&File);
    Menu.Items().Add(&View);
  }

  TForm form_;
  TMainMenu Menu{&form_};
  // Members are destroyed in reverse order, so the child items go before File and View, and those
  // before the menu and the form that hold them.
  TMenuItem File, Open, Line, Exit, View, Grid, Small, Large;
};

TEST_F(TMenuItemTest, ItemsGoIntoTheBarAndTheirSubmenusInOrder) {
  QMenuBar* bar = form_.MainWindow()->menuBar();
  ASSERT_EQ(bar, Menu.MenuBar());
  EXPECT_EQ(Texts(bar), (std::vector<QString>{QString::fromUtf8("ファイル(&F)"), "&View"}));
  // An item has a Qt submenu only while it has children; asserted because the next line
  // dereferences it.
  ASSERT_NE(File.Action()->menu(), nullptr);
  EXPECT_EQ(Texts(File.Action()->menu()), (std::vector<QString>{QString::fromUtf8("開く(&O)..."), "---", "E&xit"}));
  EXPECT_EQ(Texts(View.Action()->menu()), (std::vector<QString>{"Grid", "Small", "Large"}));
  EXPECT_TRUE(Line.IsLine());
  EXPECT_EQ(File.Count(), 3);
  EXPECT_EQ(File.Items(2), &Exit);
  // File holds indexes 0 to 2, and an index past the end gives null.
  EXPECT_EQ(File.Items(3), nullptr);
  EXPECT_EQ(Exit.GetParent(), &File);
  EXPECT_EQ(Menu.Items().IndexOf(&View), 1);
  form_.Show();
  QApplication::processEvents();
  // The client height was set before the bar had any items, so the window has to grow by the bar's
  // height instead of giving up part of the 120.
  EXPECT_EQ(form_.GetClientHeight(), 120) << "the bar's items came off the client";
  EXPECT_GT(bar->height(), 10);

  // Moving an item takes it out of its old place; deleting keeps it alive.
  View.Insert(1, &Exit);
  EXPECT_EQ(File.Count(), 2);
  EXPECT_EQ(Texts(View.Action()->menu()), (std::vector<QString>{"Grid", "E&xit", "Small", "Large"}));
  // Takes out Exit, which the insertion put at index 1; the item still exists, as the next line
  // asks for its parent.
  View.Delete(1);
  EXPECT_EQ(Exit.GetParent(), nullptr);
  EXPECT_EQ(View.Count(), 3);
  // An item cannot hold its own parent.
  Grid.Add(&View);
  // Grid sits inside View, so the call had to be ignored: accepting it would have closed a loop in
  // the tree.
  EXPECT_EQ(View.GetParent(), &Menu.Items());
  // The last child gone, the item is a command again.
  while (File.Count() > 0) File.Delete(0);
  EXPECT_EQ(File.Action()->menu(), nullptr);
  // A destroyed item leaves its parent.
  {
    TMenuItem temporary;
    temporary.SetCaption("Temporary");
    View.Add(&temporary);
    EXPECT_EQ(View.Count(), 4);
  }
  EXPECT_EQ(View.Count(), 3);
  // The count above comes from the item and this one from the Qt menu, so an action left behind
  // would show here.
  EXPECT_EQ(Texts(View.Action()->menu()).size(), 3u);
}

TEST_F(TMenuItemTest, ASeparatorIsALineWithoutText) {
  // The styles draw a separator's text as a section title: a "-" would show.
  EXPECT_TRUE(Line.Action()->isSeparator());
  EXPECT_TRUE(Line.Action()->text().isEmpty()) << Line.Action()->text().toStdString();
  // Only the action's text is emptied; the program still reads back the caption it set.
  EXPECT_EQ(Line.GetCaption(), "-");
  // Drawn as the toolkit's own separator is.
  QMenu* menu = File.Action()->menu();
  ASSERT_NE(menu, nullptr);
  // The reference menu has the same two texts around its separator, so both menus should come out
  // equally wide.
  QMenu plain;
  plain.addAction(Open.Action()->text());
  plain.addSeparator();
  plain.addAction(Exit.Action()->text());
  // Lays the menus out without showing them, so that the row geometry below is valid.
  for (QMenu* m : {menu, &plain}) m->adjustSize();
  const QRect row = menu->actionGeometry(Line.Action());
  ASSERT_EQ(row, plain.actionGeometry(plain.actions()[1]));
  // The rows have equal rectangles by now, so a difference between the pictures can come only from
  // what is drawn in them.
  EXPECT_EQ(menu->grab(row).toImage(), plain.grab(row).toImage()) << "the separator row shows more than a line";
  // A line given a caption again is an item with that text.
  Line.SetCaption("Again");
  EXPECT_FALSE(Line.Action()->isSeparator());
  EXPECT_EQ(Line.Action()->text(), "Again");
}

TEST_F(TMenuItemTest, AMenuClicksAsItOpensSoItsItemsCanBeSetFirst) {
  int opened = 0;
  File.OnClick = [&] {
    ++opened;
    Open.SetEnabled(false);
  };
  // Qt emits this signal just before a menu opens; emitting it directly leaves out the pop-up
  // window.
  Q_EMIT File.Action()->menu()->aboutToShow();
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(Open.Action()->isEnabled());
}

TEST_F(TMenuItemTest, ChecksChangeOnlyByTheProgramAndRadioItemsExcludeInTheirGroup) {
  std::vector<std::string> log;
  Grid.OnClick = [&] { log.push_back("grid"); };
  Grid.Action()->trigger();  // the user's choice
  EXPECT_FALSE(Grid.GetChecked()) << "the user's choice toggled the check";
  // A checkable QAction toggles itself when triggered, so the action's state is read as well as
  // the item's.
  EXPECT_FALSE(Grid.Action()->isChecked());
  Grid.SetChecked(true);
  // Chosen again from the checked state, to catch a toggle in the other direction.
  Grid.Action()->trigger();
  EXPECT_TRUE(Grid.GetChecked());
  EXPECT_TRUE(Grid.Action()->isChecked());
  EXPECT_EQ(log, (std::vector<std::string>{"grid", "grid"}));

  Small.SetChecked(true);
  Large.SetChecked(true);
  EXPECT_FALSE(Small.GetChecked()) << "a radio item of the same group stayed checked";
  EXPECT_FALSE(Small.Action()->isChecked());
  EXPECT_TRUE(Large.GetChecked());
  EXPECT_TRUE(Grid.GetChecked()) << "a plain item was unchecked by a radio item";
  // Small is now alone in group 2, so checking it has no claim on Large in group 1.
  Small.SetGroupIndex(2);
  Small.SetChecked(true);
  EXPECT_TRUE(Large.GetChecked()) << "another group's radio item unchecked it";
}

TEST_F(TMenuItemTest, ShortCutsBecomeKeySequencesAndChooseTheItem) {
  namespace vk = platform::vk;
  struct Row {
    const char* fault;
    TShortCut shortCut;
    QKeySequence expected;
  };
  const std::vector<Row> rows = {
      {"Ctrl lost", ShortCut('O', ssCtrl), QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"Shift lost beside Ctrl", ShortCut('S', ssShift | ssCtrl), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S)},
      {"Alt or a function key lost", ShortCut(vk::kF1 + 3, ssAlt), QKeySequence(Qt::ALT | Qt::Key_F4)},
      {"a key of the table not found", ShortCut(vk::kDelete, 0), QKeySequence(Qt::Key_Delete)},
      {"the keypad's plus lost", ShortCut(vk::kAdd, 0), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)},
      {"no shortcut left a key", scNone, QKeySequence()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // The rows share one item, so the last one also shows that scNone removes the shortcut set
    // before it.
    Open.SetShortCut(row.shortCut);
    EXPECT_EQ(Open.GetShortCut(), row.shortCut);
    EXPECT_EQ(Open.Action()->shortcut(), row.expected);
  }
  // Ctrl is the bit 0x4000 above the key code: with 'O' at 0x4F the word is 0x404F.
  EXPECT_EQ(ShortCut('O', ssCtrl), 0x4000 | 'O') << "the VCL's shortcut word";
  // Pressed in the form, the shortcut chooses the item.
  int clicks = 0;
  Open.OnClick = [&] { ++clicks; };
  Open.SetShortCut(ShortCut('O', ssCtrl));
  form_.Show();
  // Qt matches a window's shortcuts only while that window is active.
  QApplication::setActiveWindow(form_.MainWindow());
  QTest::keyClick(form_.MainWindow(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(clicks, 1);
  Open.SetEnabled(false);
  QTest::keyClick(form_.MainWindow(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(clicks, 1) << "a disabled item was chosen";
}

TEST_F(TMenuItemTest, AShortCutLetsTheMenusAboveSetTheItemsStateFirst) {
  // The menu sets its items as it opens; its shortcuts see the state of now,
  // not the one left from the last time it opened.
  TMenuItem Sub, Deep;
  Sub.SetCaption("Sub");
  Deep.SetCaption("Deep");
  File.Add(&Sub);
  Sub.Add(&Deep);
  Deep.SetShortCut(ShortCut('D', ssCtrl));
  Open.SetShortCut(ShortCut('O', ssCtrl));
  std::vector<std::string> log;
  bool allowed = false;
  File.OnClick = [&] {
    log.push_back("file");
    // Open's state is decided afresh here from the current row, as a program would do when its
    // menu opens.
    Open.SetEnabled(allowed);
  };
  Sub.OnClick = [&] { log.push_back("sub"); };
  // No row expects "view": a shortcut clicks the menus above its own item and leaves the others
  // alone.
  View.OnClick = [&] { log.push_back("view"); };
  Open.OnClick = [&] { log.push_back("open"); };
  Deep.OnClick = [&] { log.push_back("deep"); };
  form_.Show();
  QApplication::setActiveWindow(form_.MainWindow());
  struct Row {
    const char* fault;
    bool allowed;
    Qt::Key key;
    std::vector<std::string> expected;
  };
  // The order matters: the first row leaves Open disabled, and the second needs its key to get
  // through all the same. In the third, Deep lies two levels down, so File is clicked before Sub.
  const std::vector<Row> rows = {
      {"the menu's state was not asked for", false, Qt::Key_O, {"file"}},
      {"a state left disabled kept the key from the item", true, Qt::Key_O, {"file", "open"}},
      {"the menus above were not clicked outermost first", true, Qt::Key_D, {"file", "sub", "deep"}},
      {"a key of no item clicked a menu", true, Qt::Key_K, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    log.clear();
    allowed = row.allowed;
    QTest::keyClick(form_.MainWindow(), row.key, Qt::ControlModifier);
    EXPECT_EQ(log, row.expected);
  }
  // Another window's keys are its own.
  TForm other;
  other.Show();
  QApplication::setActiveWindow(other.MainWindow());
  log.clear();
  QTest::keyClick(other.MainWindow(), Qt::Key_O, Qt::ControlModifier);
  // Ctrl+O belongs to an item of the first form, which is still shown but not active, so not even
  // its File menu may be clicked.
  EXPECT_TRUE(log.empty());
}

TEST(TPopupMenu, TheChooserPicksAnItemAfterOnPopupWithoutAMenuShown) {
  TPopupMenu popup;
  TMenuItem snapNone, line, snapGrid, sub, subItem;
  snapNone.SetCaption(platform::Utf8ToSjis("スナップしない(&1)\tN"));
  line.SetCaption("-");
  snapGrid.SetCaption("Grid");
  sub.SetCaption("More");
  subItem.SetCaption("Deep");
  for (TMenuItem* item : {&snapNone, &line, &snapGrid, &sub}) popup.Items().Add(item);
  sub.Add(&subItem);
  // The submenu counts as one entry here; the item inside it belongs to the submenu's own list.
  EXPECT_EQ(Texts(popup.Menu()).size(), 4u);
  std::vector<std::string> log;
  popup.OnPopup = [&] {
    log.push_back("popup");
    snapGrid.SetChecked(true);  // set up for the moment, before the choice
  };
  snapNone.OnClick = [&] { log.push_back("none"); };
  // The logged text depends on the check that OnPopup sets, so "grid checked" proves that OnPopup
  // ran before the choice.
  snapGrid.OnClick = [&] { log.push_back(snapGrid.GetChecked() ? "grid checked" : "grid"); };
  subItem.OnClick = [&] { log.push_back("deep"); };
  // Added to no menu, so the pop-up has to turn it down although the chooser returns it.
  TMenuItem foreign;
  foreign.OnClick = [&] { log.push_back("foreign"); };

  struct Row {
    const char* fault;
    TMenuItem* chosen;
    std::vector<std::string> expected;
  };
  int gx = 0, gy = 0;
  const std::vector<Row> rows = {
      {"the chosen item's OnClick missing", &snapGrid, {"popup", "grid checked"}},
      {"a submenu's item not reached", &subItem, {"popup", "deep"}},
      {"dismissing chose something", nullptr, {"popup"}},
      {"a separator chosen", &line, {"popup"}},
      {"an item of no such menu chosen", &foreign, {"popup"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    log.clear();
    // The chooser is set on the class and not on one menu, which is why it is handed the menu
    // being popped up. It is replaced in each turn, as it refers to the current row.
    TPopupMenu::SetChooser([&](TPopupMenu& menu, int x, int y) {
      EXPECT_EQ(&menu, &popup);
      gx = x;
      gy = y;
      // Null stands for a menu dismissed without a choice.
      return row.chosen;
    });
    popup.Popup(300, 200);
    EXPECT_EQ(log, row.expected);
  }
  EXPECT_EQ(gx, 300);
  EXPECT_EQ(gy, 200);
  // A disabled item, or one in a hidden submenu, cannot be chosen.
  snapNone.SetEnabled(false);
  // The item inside stays enabled and visible itself; its hidden parent alone must bar it.
  sub.SetVisible(false);
  for (TMenuItem* item : {&snapNone, &subItem}) {
    log.clear();
    TPopupMenu::SetChooser([item](TPopupMenu&, int, int) { return item; });
    popup.Popup(0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"popup"}));
  }
  // Clears the chooser, which is shared by the whole class and would otherwise still answer for
  // pop-up menus in later tests.
  TPopupMenu::SetChooser({});
}

}  // namespace
}  // namespace tesk
