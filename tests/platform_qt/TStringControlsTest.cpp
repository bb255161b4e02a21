// The controls that hold lists of strings — combo boxes, list boxes and
// memos: their items and lines as Shift_JIS, the chosen index, and which
// changes fire OnChange and OnClick (the user's, not the program's).
#include "platform/TextConvert.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TListBox.h"
#include "platform_qt/TMemo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include <functional>
#include <string>
#include <vector>

namespace tesk {
namespace {

// Drives combo boxes, list boxes and memos on a shown form, telling a program's calls from a
// user's actions. Tests hook handlers that append to a local log or raise a counter, make program
// calls, then send key and mouse events straight to the Qt widget and compare what was recorded.
// sendEvent delivers before it returns, so the result can be read on the next line; processEvents
// is pumped where rows or scrolling must settle first. Strings pass through the controls as
// Shift_JIS, while checks on the Qt widget itself see Unicode.
void SendKey(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

// Qt's buttons value is the state after the event, so a release names the left button as its cause
// but holds none. The point is in w's own coordinates and is mapped to the screen because the
// event carries both.
void SendMouse(QWidget* w, QEvent::Type type, QPoint at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

// Copies the list out through Count and the index operator, so one comparison catches a wrong
// order, a missing string and an extra one.
std::vector<std::string> All(const TStrings& s) {
  std::vector<std::string> out;
  for (int i = 0; i < s.Count(); ++i) out.push_back(s[i]);
  return out;
}

// A fresh fixture is made for each test. Controls are locals of the test body, so they are gone
// before form_, their parent, is destroyed.
class TStringControlsTest : public ::testing::Test {
protected:
  TStringControlsTest() {
    form_.SetClientSize(300, 300);
    form_.Show();
  }
  TForm form_;
  // The literals are UTF-8 in the source; converted here, they are the bytes the controls must
  // take and give back.
  const std::string red_ = platform::Utf8ToSjis("赤");
  const std::string green_ = platform::Utf8ToSjis("緑");
  const std::string blue_ = platform::Utf8ToSjis("青");
};

// What every list of strings shares, on each control's list.
TEST_F(TStringControlsTest, ItemsAndLinesKeepShiftJisStringsInOrder) {
  TComboBox combo(&form_);
  TListBox list(&form_);
  TMemo memo(&form_);
  // Pointers to the controls' own lists, not copies, so the same steps act on each live control.
  const std::vector<std::pair<const char*, TStrings*>> lists = {
      {"combo items", &combo.Items()}, {"list items", &list.Items()}, {"memo lines", &memo.Lines()}};
  for (const auto& [name, s] : lists) {
    SCOPED_TRACE(name);
    EXPECT_EQ(s->Count(), 0);
    // Add returns the new string's index. Inserting at 1 then pushes blue_ from 1 to 2, which
    // IndexOf confirms.
    EXPECT_EQ(s->Add(red_), 0);
    EXPECT_EQ(s->Add(blue_), 1);
    s->Insert(1, green_);
    EXPECT_EQ(All(*s), (std::vector<std::string>{red_, green_, blue_}));
    EXPECT_EQ(s->IndexOf(blue_), 2);
    EXPECT_EQ(s->IndexOf("none"), -1);
    // Put replaces in place and Delete closes the gap: red, green, blue becomes x, green, blue and
    // then x, blue.
    s->Put(0, "x");
    s->Delete(1);
    EXPECT_EQ(All(*s), (std::vector<std::string>{"x", blue_}));
    // Out of range: nothing happens, nothing breaks.
    s->Insert(5, "bad");
    // With two strings left the valid indexes are 0 and 1, so Delete(2) tries the first one past
    // the end.
    s->Insert(-1, "bad");
    s->Delete(2);
    s->Put(-1, "bad");
    EXPECT_EQ(s->Get(7), "");
    EXPECT_EQ(All(*s), (std::vector<std::string>{"x", blue_}));
    s->Clear();
    EXPECT_EQ(s->Count(), 0);
  }
  // The loop compares only what went in with what came out, which a list showing raw Shift_JIS
  // bytes would also pass. This looks at the text the widget shows.
  combo.Items().Add(red_);
  EXPECT_EQ(static_cast<QComboBox*>(combo.Widget())->itemText(0), QString::fromUtf8("赤")) << "shown as UTF-8";
}

TEST_F(TStringControlsTest, ComboBoxChangesFireForTheUserOnly) {
  TComboBox combo(&form_);
  auto* qt = static_cast<QComboBox*>(combo.Widget());
  std::vector<std::string> log;
  combo.OnChange = [&] { log.push_back("change"); };
  combo.OnClick = [&] { log.push_back("click"); };
  EXPECT_EQ(combo.GetStyle(), TComboBoxStyle::csDropDown);
  // A bare QComboBox makes the first item added to an empty box current, so the control itself has
  // to keep the index at -1.
  combo.Items().Add(red_);
  combo.Items().Add(green_);
  EXPECT_EQ(combo.GetItemIndex(), -1) << "adding items chooses none";
  EXPECT_EQ(combo.GetText(), "");
  combo.SetItemIndex(1);
  EXPECT_EQ(combo.GetText(), green_);
  combo.SetText(red_);
  combo.SetItemIndex(-1);
  EXPECT_EQ(combo.GetText(), "");
  EXPECT_TRUE(log.empty()) << "program changes fired";

  // The user's choice (the next item, by key): click, then change.
  combo.SetItemIndex(0);
  // Starting from index 0 leaves a next item for the key to reach. The log was not cleared after
  // SetItemIndex(0), so a call that fired would show up in the comparison too.
  SendKey(qt, Qt::Key_Down);
  EXPECT_EQ(combo.GetItemIndex(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"click", "change"}));
  combo.SetItemIndex(0);
  // The user's typing changes the text, and the index no longer matches.
  log.clear();
  // The key goes to the line edit inside the combo, with the cursor behind red_. The result equals
  // no item, hence index -1, and no click is logged because nothing was picked.
  SendKey(qt->lineEdit(), Qt::Key_Z, "z");
  EXPECT_EQ(log, (std::vector<std::string>{"change"}));
  EXPECT_EQ(combo.GetText(), red_ + "z");
  EXPECT_EQ(combo.GetItemIndex(), -1);
  EXPECT_EQ(combo.Items().Count(), 2) << "typing added an item";

  // A pick list: its text is the chosen item's; a text of no item chooses none.
  combo.SetStyle(TComboBoxStyle::csDropDownList);
  combo.SetText(green_);
  EXPECT_EQ(combo.GetItemIndex(), 1);
  combo.SetText("nothing");
  EXPECT_EQ(combo.GetItemIndex(), -1);
  // Deleting the chosen item leaves none chosen, as the VCL does.
  combo.SetItemIndex(0);
  combo.Items().Delete(0);
  EXPECT_EQ(combo.GetItemIndex(), -1);
  // The single entry is the one left from typing; the log was not cleared since, so the style,
  // text, index and delete calls added nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"change"})) << "program changes fired";
}

TEST_F(TStringControlsTest, ComboBoxTellsWhetherItsListIsOpen) {
  TComboBox combo(&form_);
  auto* qt = static_cast<QComboBox*>(combo.Widget());
  combo.Items().Add(red_);
  combo.Items().Add(green_);
  EXPECT_FALSE(combo.GetDroppedDown());
  // The popup is opened on the Qt widget, not through the control, so the answer must come from
  // the real popup. Items are needed first, as an empty QComboBox has nothing to drop down.
  qt->showPopup();
  EXPECT_TRUE(combo.GetDroppedDown());
  qt->hidePopup();
  EXPECT_FALSE(combo.GetDroppedDown());
}

TEST_F(TStringControlsTest, ListBoxClicksForTheUsersSelectionOnly) {
  TListBox list(&form_);
  list.SetBounds(10, 10, 120, 200);
  auto* qt = static_cast<QListWidget*>(list.Widget());
  for (const char* s : {"a", "b", "c", "d"}) list.Items().Add(s);
  std::vector<std::string> log;
  list.OnClick = [&] { log.push_back("click"); };
  list.OnDblClick = [&] { log.push_back("dblclick"); };
  list.OnMouseDown = [&](TMouseButton, TShiftState, int x, int y) {
    log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
  };
  list.OnMouseUp = [&](TMouseButton, TShiftState, int, int) { log.push_back("up"); };
  EXPECT_EQ(list.GetItemIndex(), -1);
  list.SetItemIndex(2);
  EXPECT_EQ(list.GetItemIndex(), 2);
  EXPECT_TRUE(list.GetSelected(2));
  list.SetSelected(1, true);
  EXPECT_FALSE(list.GetSelected(2)) << "a single-selection list selects one";
  // Leaves b, c and d, so index 2 below is the last row.
  list.Items().Delete(0);
  EXPECT_TRUE(log.empty()) << "program changes clicked";

  // The user's click on the third row, in the items' own coordinates.
  list.SetItemIndex(-1);
  // Lets the list lay out its rows before their rectangles are asked for; the click position
  // depends on them.
  QApplication::processEvents();
  const QRect row = qt->visualItemRect(qt->item(2));
  // Item views take mouse events on their viewport, and visualItemRect answers in the viewport's
  // coordinates, so the handler's x and y can be compared without an offset.
  SendMouse(qt->viewport(), QEvent::MouseButtonPress, row.center());
  SendMouse(qt->viewport(), QEvent::MouseButtonRelease, row.center());
  EXPECT_EQ(list.GetItemIndex(), 2);
  const std::string down = "down " + std::to_string(row.center().x()) + "," + std::to_string(row.center().y());
  EXPECT_EQ(log, (std::vector<std::string>{down, "click", "up"}));
  // A double click on it: the second press gives the double click only.
  log.clear();
  // Qt sends the second press of a double click as its own event type, so neither a down nor
  // another click is logged.
  SendMouse(qt->viewport(), QEvent::MouseButtonDblClick, row.center());
  SendMouse(qt->viewport(), QEvent::MouseButtonRelease, row.center());
  EXPECT_EQ(log, (std::vector<std::string>{"dblclick", "up"}));
  // The keyboard moves the selection, and that is the user's too.
  log.clear();
  SendKey(qt, Qt::Key_Up);
  EXPECT_EQ(list.GetItemIndex(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"click"}));
}

TEST_F(TStringControlsTest, ListBoxMultiSelectAndTopIndex) {
  TListBox list(&form_);
  list.SetBounds(10, 10, 120, 60);
  // Forty rows in a box 60 high make the list scroll, with enough rows after 20 for it to stand at
  // the top.
  for (int i = 0; i < 40; ++i) list.Items().Add("item " + std::to_string(i));
  list.SetMultiSelect(true);
  EXPECT_TRUE(list.GetMultiSelect());
  list.SetSelected(3, true);
  list.SetSelected(5, true);
  list.SetSelected(7, true);
  list.SetSelected(5, false);
  EXPECT_TRUE(list.GetSelected(3));
  EXPECT_FALSE(list.GetSelected(5));
  EXPECT_TRUE(list.GetSelected(7));
  EXPECT_EQ(list.GetSelCount(), 2);
  EXPECT_FALSE(list.GetSelected(99));
  // In a multi-select list the item index is the focused row only: row 10 gets the focus, while 3
  // and 7 stay the selected ones.
  list.SetItemIndex(10);
  EXPECT_EQ(list.GetSelCount(), 2) << "the focus moved the selection of a multi-select list";
  QApplication::processEvents();
  list.SetTopIndex(0);
  EXPECT_EQ(list.GetTopIndex(), 0);
  list.SetTopIndex(20);
  QApplication::processEvents();
  EXPECT_EQ(list.GetTopIndex(), 20);
}

TEST_F(TStringControlsTest, MemoLinesAndTextWithCrLfAndItsChanges) {
  TMemo memo(&form_);
  int changes = 0;
  memo.OnChange = [&] { ++changes; };
  struct Row {
    const char* fault;
    std::string text;
    std::vector<std::string> lines;
    std::string readBack;
  };
  // Each kind of break is read and given back as CR LF. A final break ends its line and starts no
  // new one: "a\nb\n" is two lines, and "a\r\n\r\n" is "a" and one empty line.
  const std::vector<Row> rows = {
      {"CR LF not a break", "a\r\nb", {"a", "b"}, "a\r\nb"},
      {"LF alone not a break", "a\nb\n", {"a", "b"}, "a\r\nb\r\n"},
      {"CR alone not a break", "a\rb", {"a", "b"}, "a\r\nb"},
      {"an empty last line dropped", "a\r\n\r\n", {"a", ""}, "a\r\n\r\n"},
      {"an empty text gave a line", "", {}, ""},
  };
  // One memo serves all rows, so each text must replace the one before. The last row leaves it
  // empty, which the Add calls below rely on.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    memo.SetText(row.text);
    EXPECT_EQ(All(memo.Lines()), row.lines);
    EXPECT_EQ(memo.GetText(), row.readBack);
  }
  // Lines added end with a break, as the VCL leaves the text.
  memo.Lines().Add(red_);
  memo.Lines().Add("two");
  EXPECT_EQ(memo.GetText(), red_ + "\r\ntwo\r\n");
  // Qt's document separates lines with a bare LF; the CR appears only in what GetText returns.
  EXPECT_EQ(static_cast<QPlainTextEdit*>(memo.Widget())->toPlainText(), QString::fromUtf8("赤\ntwo\n"));
  // Program and user changes both fire; the same text again does not.
  changes = 0;
  memo.SetText("x");
  memo.SetText("x");
  EXPECT_EQ(changes, 1);
  SendKey(memo.Widget(), Qt::Key_Y, "y");
  EXPECT_EQ(changes, 2);
  memo.SetReadOnly(true);
  SendKey(memo.Widget(), Qt::Key_Z, "z");
  EXPECT_EQ(changes, 2) << "a read-only memo took the key";
  EXPECT_TRUE(memo.GetReadOnly());
  EXPECT_TRUE(memo.GetWordWrap());
  memo.SetWordWrap(false);
  EXPECT_FALSE(memo.GetWordWrap());
  // Wrapping is off by now, so a long line could call for a horizontal bar; the style must still
  // rule it out, not leave it to Qt's as-needed default.
  memo.SetScrollBars(TScrollStyle::ssVertical);
  auto* qt = static_cast<QPlainTextEdit*>(memo.Widget());
  EXPECT_EQ(qt->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(qt->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

}  // namespace
}  // namespace tesk
