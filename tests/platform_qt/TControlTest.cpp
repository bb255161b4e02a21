// The controls' VCL events and properties: the order of mouse events for
// clicks and double clicks, shift states, virtual-key codes, property round
// trips, and when OnChange and OnClick fire for user and program changes.
#include "platform/TextConvert.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TPanel.h"
#include "platform_qt/TRadioButton.h"
#include "platform_qt/TTrackBar.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace tesk {
namespace {

// Sends made-up Qt mouse and key events straight to a control's widget and checks which VCL-style
// handlers run, in what order and with what arguments. sendEvent delivers before it returns, so a
// log or counter can be read on the next line without an event loop, and the widget needs neither
// focus nor a visible form. The fixture logs the paint box's events as text, while other tests
// count calls in local handlers. Program changes go through the controls' setters, and each test
// states whether those fire.
void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint at,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // Qt gives the buttons held after the event: a press includes its own button, and a release of
  // the sole button leaves none.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, modifiers);
  QApplication::sendEvent(w, &event);
}

// The text is what an edit inserts, so a key sent without it, such as F1, types nothing.
// autoRepeat marks the events Qt produces while a key is held down.
void SendKey(QWidget* w, QEvent::Type type, int key, const QString& text = {}, bool autoRepeat = false) {
  QKeyEvent event(type, key, Qt::NoModifier, text, autoRepeat);
  QApplication::sendEvent(w, &event);
}

std::string Name(TMouseButton b) {
  return b == TMouseButton::mbLeft ? "L" : b == TMouseButton::mbRight ? "R" : "M";
}

// A form with one control of each kind, and a log of the events.
class TControlTest : public ::testing::Test {
protected:
  TControlTest() {
    form_.SetClientSize(300, 200);
    box_.SetBounds(10, 10, 50, 40);
    box_.OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) {
      // The shift state is logged as a number that includes the pressed button: 8 for left, 16 for
      // right and 32 for middle.
      Log("down " + Name(b) + " " + std::to_string(s) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    box_.OnMouseUp = [this](TMouseButton b, TShiftState, int, int) { Log("up " + Name(b)); };
    box_.OnClick = [this] { Log("click"); };
    box_.OnDblClick = [this] { Log("dblclick"); };
  }
  void Log(const std::string& s) { log_.push_back(s); }

  TForm form_;
  // Declared after form_, so the parent exists when the box is made and is destroyed after it.
  TPaintBox box_{&form_};
  std::vector<std::string> log_;
};

TEST_F(TControlTest, DoubleClickArrivesDownUpDoubleClickUp) {
  QWidget* w = box_.Client();
  SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, {5, 6});
  SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 6});
  SendMouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton, {5, 6});
  SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 6});
  // The click comes before the up event of the same release. Qt replaces the second press with a
  // double-click event, so there is no second down, and the release after it gives no second
  // click.
  const std::vector<std::string> expected = {"down L 8 5,6", "click", "up L", "dblclick", "up L"};
  EXPECT_EQ(log_, expected);
}

TEST_F(TControlTest, ClicksNeedTheLeftButtonReleasedInside) {
  struct Row {
    const char* fault;
    Qt::MouseButton button;
    QPoint release;
    std::vector<std::string> expected;
  };
  // The box is 50 pixels wide, so a release at x 60 is outside it. The release still goes to the
  // box, as Qt sends it to the widget that took the press.
  const std::vector<Row> rows = {
      {"a right click clicked", Qt::RightButton, {5, 5}, {"down R 16 5,5", "up R"}},
      {"a release outside clicked", Qt::LeftButton, {60, 5}, {"down L 8 5,5", "up L"}},
      {"a middle click clicked", Qt::MiddleButton, {5, 5}, {"down M 32 5,5", "up M"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // Each row expects the whole log, so entries of the row before must go.
    log_.clear();
    SendMouse(box_.Client(), QEvent::MouseButtonPress, row.button, {5, 5});
    SendMouse(box_.Client(), QEvent::MouseButtonRelease, row.button, row.release);
    EXPECT_EQ(log_, row.expected);
  }
}

TEST_F(TControlTest, MouseMoveGivesModifiersAndHeldButtonsAsShiftState) {
  TShiftState got = 0;
  // Values that the event cannot give, so a handler that never ran is noticed.
  int gx = -1, gy = -1;
  box_.OnMouseMove = [&](TShiftState s, int x, int y) {
    got = s;
    gx = x;
    gy = y;
  };
  // A move has no button of its own; the ones held come in the separate set, here left and right
  // together.
  QMouseEvent move(QEvent::MouseMove, QPointF(7, 8), QPointF(7, 8), Qt::NoButton,
                   Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  QApplication::sendEvent(box_.Client(), &move);
  EXPECT_EQ(got, ssShift | ssCtrl | ssAlt | ssLeft | ssRight);
  EXPECT_EQ(gx, 7);
  EXPECT_EQ(gy, 8);
}

TEST_F(TControlTest, KeysArriveAsVirtualKeysAndAZeroedKeyIsKeptFromTheControl) {
  TEdit edit(&form_);
  std::vector<std::uint16_t> downs, ups;
  edit.OnKeyDown = [&](std::uint16_t& key, TShiftState) {
    downs.push_back(key);
    // The key is passed by reference, and setting it to 0 stops the edit from seeing the press:
    // 'a' never reaches the text, which ends as "b".
    if (key == 0x41) key = 0;  // 'A' swallowed
  };
  edit.OnKeyUp = [&](std::uint16_t& key, TShiftState) { ups.push_back(key); };
  SendKey(edit.Client(), QEvent::KeyPress, Qt::Key_A, "a");
  SendKey(edit.Client(), QEvent::KeyRelease, Qt::Key_A, "a");
  SendKey(edit.Client(), QEvent::KeyPress, Qt::Key_B, "b");
  SendKey(edit.Client(), QEvent::KeyPress, Qt::Key_F1);
  // Held, F1 repeats: X sends a release before each repeated press; the control sees the presses alone.
  SendKey(edit.Client(), QEvent::KeyRelease, Qt::Key_F1, {}, true);
  // The repeated press reaches the handler as a second 0x70, while the repeated release before it
  // is dropped.
  SendKey(edit.Client(), QEvent::KeyPress, Qt::Key_F1, {}, true);
  SendKey(edit.Client(), QEvent::KeyRelease, Qt::Key_F1);
  EXPECT_EQ(downs, (std::vector<std::uint16_t>{0x41, 0x42, 0x70, 0x70}));
  // A's release is reported although its press was swallowed. B is missing because the test sends
  // no release for it, and F1 appears once, for the real release.
  EXPECT_EQ(ups, (std::vector<std::uint16_t>{0x41, 0x70}));
  EXPECT_EQ(edit.GetText(), "b");
}

TEST_F(TControlTest, PropertiesRoundTripOnEveryKindOfControl) {
  TButton button(&form_);
  TCheckBox check(&form_);
  TRadioButton radio(&form_);
  TEdit edit(&form_);
  TLabel label(&form_);
  // Keeps the label at the size it is given, as the other controls do, instead of the size of its
  // caption.
  label.SetAutoSize(false);
  TPanel panel(&form_);
  TTrackBar track(&form_);
  const std::vector<std::pair<const char*, TControl*>> controls = {
      {"button", &button}, {"check box", &check}, {"radio button", &radio}, {"edit", &edit},
      {"label", &label},   {"panel", &panel},     {"track bar", &track},   {"paint box", &box_},
  };
  const std::string caption = platform::Utf8ToSjis("印刷オプション&A");
  // If the conversion gave back its input, the comparisons with this caption would hold without
  // showing that any conversion took place.
  ASSERT_NE(caption, "印刷オプション&A") << "the caption is engine text, not UTF-8";
  for (const auto& [name, c] : controls) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(c->GetVisible()) << "controls start visible";
    EXPECT_EQ(c->GetParent(), &form_);
    EXPECT_EQ(c->Widget()->parentWidget(), form_.Client()) << "placed in the form's client";
    c->SetBounds(3, 4, 55, 26);
    // Changes one value at a time after SetBounds, so the others must survive: (3, 4, 55, 26)
    // becomes (7, 4, 55, 27).
    c->SetLeft(7);
    c->SetHeight(27);
    EXPECT_EQ(c->GetLeft(), 7);
    EXPECT_EQ(c->GetTop(), 4);
    EXPECT_EQ(c->GetWidth(), 55);
    EXPECT_EQ(c->GetHeight(), 27);
    EXPECT_EQ(c->Widget()->geometry(), QRect(7, 4, 55, 27));
    c->SetEnabled(false);
    EXPECT_FALSE(c->GetEnabled());
    EXPECT_FALSE(c->Widget()->isEnabled());
    c->SetVisible(false);
    EXPECT_FALSE(c->GetVisible());
    c->Show();
    EXPECT_TRUE(c->GetVisible()) << "the own setting, though the form is hidden";
    c->SetCaption(caption);
    EXPECT_EQ(c->GetCaption(), caption);
  }
  // Read through Qt's property system, which needs no cast to the button's class. The & stays in
  // the text, where Qt takes it as the shortcut marker.
  EXPECT_EQ(button.Widget()->property("text").toString(), QString::fromUtf8("印刷オプション&A"));
  EXPECT_EQ(static_cast<QLineEdit*>(edit.Widget())->text(), QString::fromUtf8("印刷オプション&A"));
  EXPECT_EQ(edit.GetText(), caption) << "an edit's caption is its text";
}

TEST_F(TControlTest, LabelsTakeTheSizeOfTheirCaptionUnlessAutoSizeIsOff) {
  TLabel label(&form_);
  // Starts far too narrow for the caption, so a width above 40 can come only from the automatic
  // size.
  label.SetBounds(0, 0, 5, 5);
  label.SetCaption("A long caption");
  EXPECT_GT(label.GetWidth(), 40);
  label.SetAutoSize(false);
  // Set after the automatic size is off; the next caption must then leave it alone.
  label.SetWidth(5);
  label.SetCaption("Another long caption");
  EXPECT_EQ(label.GetWidth(), 5);
}

TEST_F(TControlTest, TrackBarChangesFireForProgramChangesButNotForTheSamePosition) {
  TTrackBar track(&form_);
  EXPECT_EQ(track.GetMin(), 0);
  EXPECT_EQ(track.GetMax(), 10);
  EXPECT_EQ(track.GetPosition(), 0);
  EXPECT_EQ(track.GetFrequency(), 1);
  int changes = 0;
  track.OnChange = [&] { ++changes; };
  struct Row {
    const char* fault;
    // The steps run in order on one track bar, each starting from the state the last one left, and
    // the changes column is a running total.
    std::function<void()> step;
    int position, changes;
  };
  const std::vector<Row> rows = {
      {"program change silent", [&] { track.SetPosition(4); }, 4, 1},
      {"same position fired", [&] { track.SetPosition(4); }, 4, 1},
      {"position past Max not held", [&] { track.SetPosition(99); }, 10, 2},
      {"range moving the position silent", [&] { track.SetMax(6); }, 6, 3},
      {"range keeping the position fired", [&] { track.SetMin(2); }, 6, 3},
      {"min above max not carrying max", [&] { track.SetMin(8); }, 8, 4},
  };
  // The position goes 4, 4, then 99 held to 10, then down to 6 with the new Max. Min 2 leaves it
  // at 6, and Min 8 lifts Max and position to 8, which makes four changes in all.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    row.step();
    EXPECT_EQ(track.GetPosition(), row.position);
    EXPECT_EQ(changes, row.changes);
  }
  EXPECT_EQ(track.GetMax(), 8);
  // The user's key press moves it too, and fires.
  track.SetRange(0, 10);
  track.SetPosition(5);
  // Taken after the range and position are set up, since the move from 8 to 5 may fire too.
  const int before = changes;
  // The right arrow moves by one step, from 5 to 6.
  SendKey(track.Client(), QEvent::KeyPress, Qt::Key_Right);
  EXPECT_EQ(track.GetPosition(), 6);
  EXPECT_EQ(changes, before + 1);
}

TEST_F(TControlTest, EditChangeAndCheckBoxClickFireForProgramChanges) {
  TEdit edit(&form_);
  int changes = 0;
  edit.OnChange = [&] { ++changes; };
  edit.SetText("abc");
  edit.SetText("abc");
  EXPECT_EQ(changes, 1) << "only a different text fires";
  // Typing goes through the widget instead of SetText and must fire as well.
  SendKey(edit.Client(), QEvent::KeyPress, Qt::Key_D, "d");
  EXPECT_EQ(changes, 2);
  edit.SetMaxLength(2);
  EXPECT_EQ(edit.GetMaxLength(), 2);
  // 0 means no limit in the VCL and has to read back as 0, although Qt's line edit has a numeric
  // limit of its own, 32767 by default.
  edit.SetMaxLength(0);
  EXPECT_EQ(edit.GetMaxLength(), 0);

  TCheckBox check(&form_);
  int clicks = 0;
  check.OnClick = [&] { ++clicks; };
  check.SetChecked(true);
  check.SetChecked(true);
  // The second call sets the state it already has, so it does not click.
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(check.GetChecked());
  // The user's click toggles it and clicks once, not twice (mouse and toggle).
  check.SetBounds(0, 0, 80, 20);
  // Inside the 80 by 20 box and near its left edge, where the check mark is drawn.
  SendMouse(check.Client(), QEvent::MouseButtonPress, Qt::LeftButton, {5, 10});
  SendMouse(check.Client(), QEvent::MouseButtonRelease, Qt::LeftButton, {5, 10});
  EXPECT_FALSE(check.GetChecked());
  EXPECT_EQ(clicks, 2);
}

TEST_F(TControlTest, RadioButtonsOfOneParentExcludeEachOtherAndClickWhenChecked) {
  TPanel group(&form_);
  TRadioButton a(&group), b(&group);
  TRadioButton other(&form_);
  std::vector<std::string> clicks;
  a.OnClick = [&] { clicks.push_back("a"); };
  b.OnClick = [&] { clicks.push_back("b"); };
  // Checked first, so it would lose its mark to a or b if the form's and the panel's buttons
  // shared one group.
  other.SetChecked(true);
  a.SetChecked(true);
  b.SetChecked(true);
  EXPECT_FALSE(a.GetChecked());
  EXPECT_TRUE(b.GetChecked());
  EXPECT_TRUE(other.GetChecked()) << "another parent's button is a group of its own";
  // Checking b unchecks a; a's single entry comes from its own SetChecked.
  EXPECT_EQ(clicks, (std::vector<std::string>{"a", "b"})) << "unchecking does not click";
}

TEST_F(TControlTest, ButtonClicksOnceForTheMouseAndSetsItsFormsModalResult) {
  TButton button(&form_);
  button.SetBounds(0, 0, 80, 24);
  int clicks = 0;
  button.OnClick = [&] { ++clicks; };
  SendMouse(button.Client(), QEvent::MouseButtonPress, Qt::LeftButton, {10, 10});
  SendMouse(button.Client(), QEvent::MouseButtonRelease, Qt::LeftButton, {10, 10});
  // Press and release together make one click; handling both the mouse release and Qt's clicked
  // signal would give 2.
  EXPECT_EQ(clicks, 1);
  TPanel panel(&form_);
  TButton ok(&panel);
  ok.ModalResult = mrOk;
  // Clicks through Qt without mouse events, so the button needs no size or position.
  static_cast<QAbstractButton*>(ok.Widget())->click();
  // The button's parent is the panel, not the form, so the result has to travel up the chain of
  // parents.
  EXPECT_EQ(form_.GetModalResult(), mrOk) << "reached through the panel";
}

TEST_F(TControlTest, ControlsDeletedByTheirQtParentFirstAreNotDeletedTwice) {
  // Held by a pointer so that it can be destroyed while the button inside it still exists, the
  // reverse of the usual order for locals.
  auto panel = std::make_unique<TPanel>(&form_);
  TButton inner(panel.get());
  panel.reset();  // deletes the button's widget with its own
  // The button must notice that its widget has gone. Its own destructor runs at the end of the
  // test, and a pointer left behind would be deleted a second time there.
  EXPECT_EQ(inner.Widget(), nullptr);
}

}  // namespace
}  // namespace tesk
