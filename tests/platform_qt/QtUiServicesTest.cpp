// The Qt UI services with real widgets, offscreen: message boxes answered by
// the dialog hook, the wait-cursor stack, key state from the events processed,
// the event pump, the folder dialog and the progress window.
#include "platform_qt/CQtUiServices.h"

#include "platform/CFolderBrowser.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform/VirtualKeys.h"
#include "platform_qt/WindowHandle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace tesk::platform_qt {
namespace {

using namespace platform::msgbox;
namespace vk = platform::vk;
using platform::kDefaultCursor;
using platform::kWaitCursor;

// Runs the Qt implementation of the UI services against real widgets, with code in the place of
// the user. The fixture installs the services, which then answer through platform::UiServices()
// until they are destroyed. A dialog hook, set before the call that opens a dialog, receives that
// dialog and presses, closes or inspects it; the call's return value is then compared. The key
// state tests send events to a widget instead and ask which keys are down. Derived fixtures add
// helpers for events and a temporary folder.
class QtUiServicesTest : public ::testing::Test {
protected:
  std::unique_ptr<CQtUiServices> services_ = InstallQtUiServices();
  CQtUiServices& ui_ = *services_;

  // The box shown next gets Escape, as a user would press it.
  void EscapeNext() {
    ui_.SetDialogHook([](QDialog& dialog) {
      // A real key press goes to the widget with the focus and climbs to its parents when
      // unhandled; the dialog itself stands in when nothing has the focus.
      QWidget* focus = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(focus, &escape);
      // A box that ignores Escape would keep its modal loop running and hang the test, so it is
      // recorded as a failure and closed by force.
      if (dialog.isVisible()) {
        ADD_FAILURE() << "Escape left the box open";
        dialog.done(0);
      }
    });
  }

  std::uint8_t Show(std::uint8_t buttons, std::uint8_t icon = kIconNone) {
    return ui_.ShowMessageBox(nullptr, "c", "t", icon, buttons);
  }
};

TEST_F(QtUiServicesTest, InstallingMakesThemTheServicesInForceUntilDestroyed) {
  EXPECT_EQ(&platform::UiServices(), &ui_);
  // ui_ refers to a destroyed object from here on, so the check goes through
  // platform::UiServices(), where the headless services are back.
  services_.reset();
  EXPECT_NE(dynamic_cast<platform::CHeadlessUiServices*>(&platform::UiServices()), nullptr);
}

TEST_F(QtUiServicesTest, MessageBoxesAnswerWithThePressedButton) {
  using B = QMessageBox;
  // Each row gives the set asked for, the buttons the box has to show, the default among them, the
  // one to press and the code expected back.
  const struct {
    std::uint8_t buttons;
    QMessageBox::StandardButtons offered;
    QMessageBox::StandardButton first;  // the default button
    QMessageBox::StandardButton pressed;
    std::uint8_t answer;
  } rows[] = {
      {kButtonsOk, B::Ok, B::Ok, B::Ok, kAnswerOk},
      {kButtonsOkCancel, B::Ok | B::Cancel, B::Ok, B::Ok, kAnswerOk},
      {kButtonsOkCancel, B::Ok | B::Cancel, B::Ok, B::Cancel, kAnswerCancel},
      {kButtonsYesNo, B::Yes | B::No, B::Yes, B::Yes, kAnswerYes},
      {kButtonsYesNo, B::Yes | B::No, B::Yes, B::No, kAnswerNo},
      {kButtonsYesNoCancel, B::Yes | B::No | B::Cancel, B::Yes, B::Yes, kAnswerYes},
      {kButtonsYesNoCancel, B::Yes | B::No | B::Cancel, B::Yes, B::No, kAnswerNo},
      {kButtonsYesNoCancel, B::Yes | B::No | B::Cancel, B::Yes, B::Cancel, kAnswerCancel},
      {kButtonsRetryCancel, B::Retry | B::Cancel, B::Retry, B::Retry, kAnswerRetry},
      {kButtonsRetryCancel, B::Retry | B::Cancel, B::Retry, B::Cancel, kAnswerCancel},
      {7, B::Ok, B::Ok, B::Ok, kAnswerOk},  // an unknown set shows OK alone
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << "buttons " << int(row.buttons) << ", pressed " << int(row.pressed));
    // Filled by the hook while the box exists and compared after the call, when the box may be
    // gone.
    QMessageBox::StandardButtons shown;
    QMessageBox::StandardButton byDefault = B::NoButton;
    ui_.SetDialogHook([&](QDialog& dialog) {
      auto& box = dynamic_cast<QMessageBox&>(dialog);
      shown = box.standardButtons();
      byDefault = box.standardButton(box.defaultButton());
      // button() gives null for a button the box does not have.
      if (QAbstractButton* pressed = box.button(row.pressed)) {
        pressed->click();
      } else {
        box.done(0);  // not offered: the row fails below
      }
    });
    EXPECT_EQ(Show(row.buttons), row.answer);
    EXPECT_EQ(shown, row.offered);
    EXPECT_EQ(byDefault, row.first);
  }
}

TEST_F(QtUiServicesTest, ButtonsCarryJapaneseCaptions) {
  QStringList captions;
  ui_.SetDialogHook([&](QDialog& dialog) {
    auto& box = dynamic_cast<QMessageBox&>(dialog);
    for (QAbstractButton* button : box.buttons()) captions << button->text();
    box.button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(Show(kButtonsYesNoCancel), kAnswerYes);
  // The order of the buttons follows the platform's layout, so the captions are sorted; the
  // expected list is in sorted order too.
  captions.sort();
  EXPECT_EQ(captions, (QStringList{QString::fromUtf8("いいえ(&N)"), QString::fromUtf8("はい(&Y)"),
                                   QString::fromUtf8("キャンセル")}));
}

TEST_F(QtUiServicesTest, EscapeAnswersCancelOrOkAndNothingOnYesNo) {
  const struct {
    std::uint8_t buttons;
    std::uint8_t answer;
    const char* fault;
  } rows[] = {
      {kButtonsOk, kAnswerOk, "an OK box closes with OK"},
      {kButtonsOkCancel, kAnswerCancel, "Escape is Cancel"},
      {kButtonsYesNo, kAnswerNone, "Escape on Yes/No is neither: Qt alone would say No"},
      {kButtonsYesNoCancel, kAnswerCancel, "Escape is Cancel"},
      {kButtonsRetryCancel, kAnswerCancel, "Escape is Cancel"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    EscapeNext();
    EXPECT_EQ(Show(row.buttons), row.answer);
  }
}

TEST_F(QtUiServicesTest, ClosingAYesNoBoxAnswersNothing) {
  ui_.SetDialogHook([](QDialog& dialog) {
    // Closing goes through the window's close event and not through a key, and must give the same
    // empty answer as Escape on this set.
    dialog.close();
    if (dialog.isVisible()) {
      ADD_FAILURE() << "the box refused to close";
      dialog.done(0);
    }
  });
  EXPECT_EQ(Show(kButtonsYesNo), kAnswerNone);
}

TEST_F(QtUiServicesTest, MessageBoxesShowEngineTextWithTheirIcon) {
  const struct {
    std::uint8_t icon;
    QMessageBox::Icon shown;
  } rows[] = {
      {kIconNone, QMessageBox::NoIcon},
      {kIconInformation, QMessageBox::Information},
      {kIconWarning, QMessageBox::Warning},
      {kIconQuestion, QMessageBox::Question},
      {5, QMessageBox::NoIcon},  // an unknown icon shows none
  };
  const std::string caption = platform::Utf8ToSjis("確認");
  // In Shift-JIS the second byte of 表 is 0x5C, the backslash, and the tags would turn bold if the
  // box took the text as markup; both have to come through unchanged.
  const std::string text = platform::Utf8ToSjis("保存しますか？ <b>表</b>");
  for (const auto& row : rows) {
    SCOPED_TRACE(int(row.icon));
    QString title, body;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Starts at a value other than the expected one, so PlainText can only have been read from the
    // box.
    Qt::TextFormat format = Qt::AutoText;
    ui_.SetDialogHook([&](QDialog& dialog) {
      auto& box = dynamic_cast<QMessageBox&>(dialog);
      title = box.windowTitle();
      body = box.text();
      icon = box.icon();
      format = box.textFormat();
      box.button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(ui_.ShowMessageBox(nullptr, caption, text, row.icon, kButtonsOk), kAnswerOk);
    EXPECT_EQ(icon, row.shown);
    EXPECT_EQ(title.toStdString(), "確認");
    EXPECT_EQ(body.toStdString(), "保存しますか？ <b>表</b>");
    EXPECT_EQ(format, Qt::PlainText) << "engine text is shown as it is, never as markup";
  }
}

TEST_F(QtUiServicesTest, AMessageBoxIsModalOverItsOwner) {
  QWidget owner;
  owner.show();
  QWidget* parent = nullptr;
  bool modal = false;
  ui_.SetDialogHook([&](QDialog& dialog) {
    parent = dialog.parentWidget();
    // Read inside the hook because the box is the active modal widget only while it runs.
    modal = dialog.isModal() && QApplication::activeModalWidget() == &dialog;
    dynamic_cast<QMessageBox&>(dialog).button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(ui_.ShowMessageBox(ToWindowHandle(&owner), "c", "t", 0, kButtonsOk), kAnswerOk);
  EXPECT_EQ(parent, &owner);
  EXPECT_TRUE(modal);
  // Without an owner the box stays above the window the user is in.
  QApplication::setActiveWindow(&owner);
  // Cleared so that the owner seen in the first call cannot satisfy the second check.
  parent = nullptr;
  EXPECT_EQ(ui_.ShowMessageBox(nullptr, "c", "t", 0, kButtonsOk), kAnswerOk);
  EXPECT_EQ(parent, &owner) << "a box without an owner may hide under the program's windows";
}

TEST_F(QtUiServicesTest, AnOwnerDestroyedUnderItsBoxAnswersNothing) {
  auto* owner = new QWidget;
  owner->show();
  // The box is a child of the owner and dies with it inside its own modal loop, so after the hook
  // there is no box left to read an answer from.
  ui_.SetDialogHook([&](QDialog&) { delete owner; });  // takes the box with it
  EXPECT_EQ(ui_.ShowMessageBox(ToWindowHandle(owner), "c", "t", 0, kButtonsYesNo), kAnswerNone);
}

TEST_F(QtUiServicesTest, WaitCursorsNestAndRestoreTheCursorBefore) {
  // Qt keeps override cursors on a stack. This entry lies below those of the services, has to
  // survive them, and keeps top() from reading a null cursor.
  QGuiApplication::setOverrideCursor(Qt::CrossCursor);  // someone else's
  const auto top = [] { return QGuiApplication::overrideCursor()->shape(); };

  // Each begin answers the cursor before it, and the matching end is given that value back. The
  // first answers the default although a cross is showing: cursors set by others are not counted.
  const auto outer = ui_.BeginWaitCursor();
  const auto inner = ui_.BeginWaitCursor();
  EXPECT_EQ(outer, kDefaultCursor);
  EXPECT_EQ(inner, kWaitCursor);
  EXPECT_EQ(top(), Qt::WaitCursor);
  // inner holds the wait cursor, so this end takes off one level only; outer holds the default,
  // and the end with it removes the last. Both answer the cursor in force before the call.
  EXPECT_EQ(ui_.EndWaitCursor(inner), kWaitCursor);
  EXPECT_EQ(top(), Qt::WaitCursor) << "the outer pair still runs";
  EXPECT_EQ(ui_.EndWaitCursor(outer), kWaitCursor);
  EXPECT_EQ(top(), Qt::CrossCursor);

  // An end that asks for the ordinary cursor takes every wait cursor off.
  ui_.BeginWaitCursor();
  ui_.BeginWaitCursor();
  // A single end takes off both levels begun above, because it asks for the default cursor.
  EXPECT_EQ(ui_.EndWaitCursor(kDefaultCursor), kWaitCursor);
  EXPECT_EQ(top(), Qt::CrossCursor);
  EXPECT_EQ(ui_.EndWaitCursor(kDefaultCursor), kDefaultCursor);
  EXPECT_EQ(top(), Qt::CrossCursor) << "ending more than began leaves others' cursors alone";

  ui_.BeginWaitCursor();
  services_.reset();
  EXPECT_EQ(top(), Qt::CrossCursor) << "destroyed services take their cursors with them";
  // Takes off the cross set at the start; the null check after it shows that the stack is empty
  // again for the tests that follow.
  QGuiApplication::restoreOverrideCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Feeds key and mouse events to a widget that is never shown. sendEvent delivers at once through
// QApplication, so the state can be asked right after, with no window focus needed. Modifiers are
// passed by hand and must be those a real event would carry, since the state follows them.
class QtKeyStateTest : public QtUiServicesTest {
protected:
  QWidget widget_;

  void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint32 scanCode = 0,
           bool autoRepeat = false) {
    QKeyEvent event(type, key, modifiers, scanCode, 0, 0, QString(), autoRepeat);
    QCoreApplication::sendEvent(&widget_, &event);
  }
  void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, QPointF(1, 1), QPointF(1, 1), button, held, modifiers);
    QCoreApplication::sendEvent(&widget_, &event);
  }
  // Asks through the global access, as the rest of the program does, and not through ui_.
  bool Down(std::uint16_t code) { return platform::UiServices().IsKeyDown(code); }
};

TEST_F(QtKeyStateTest, KeysFollowTheirPressesAndReleases) {
  EXPECT_FALSE(Down('A'));
  Key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  EXPECT_TRUE(Down('A'));
  // While a key is held, its repeats can arrive as pairs of release and press, marked as
  // auto-repeat; taking such a release at its word would make a held key flicker.
  Key(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 0, true);
  EXPECT_TRUE(Down('A')) << "an auto-repeat release is no release";
  Key(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
  EXPECT_FALSE(Down('A'));

  // Qt reports the same Key_5 for both keys; only the keypad modifier tells them apart.
  Key(QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier);
  EXPECT_TRUE(Down(vk::kNumpad0 + 5));
  EXPECT_FALSE(Down('5')) << "the keypad key is not the digit key";

  // Qt sends this event ahead of the press, and when a shortcut takes the key, no KeyPress
  // follows; the press has to be noticed here.
  Key(QEvent::ShortcutOverride, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(Down('S')) << "a key that triggers a shortcut is held all the same";
  EXPECT_TRUE(Down(vk::kControl));

  // Codes past 255 answer false instead of being looked up.
  EXPECT_FALSE(Down(0xFFFF));
  EXPECT_FALSE(Down(256));
}

TEST_F(QtKeyStateTest, ModifiersFollowTheStateEventsCarry) {
  Key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_TRUE(Down(vk::kShift));
  Key(QEvent::KeyPress, Qt::Key_Alt, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_TRUE(Down(vk::kMenu));
  // Shift goes up because this event no longer carries it, while Alt, still carried, stays down.
  Key(QEvent::KeyRelease, Qt::Key_Shift, Qt::AltModifier);
  EXPECT_FALSE(Down(vk::kShift));
  EXPECT_TRUE(Down(vk::kMenu));
  // Ctrl pressed while another program had the focus shows on the next event.
  Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
  EXPECT_TRUE(Down(vk::kControl));
  // Alt never had a release event; the move carries Ctrl alone, and that is enough to take Alt
  // back.
  EXPECT_FALSE(Down(vk::kMenu));
}

TEST_F(QtKeyStateTest, AKeyIsReleasedUnderTheCodeItWasPressedUnder) {
  // Shift+2 on a Japanese keyboard is '"'; Shift let go first, the key's
  // release reports '2'. Without the scan code '"' would stay down for good.
  Key(QEvent::KeyPress, Qt::Key_QuoteDbl, Qt::ShiftModifier, 11);
  EXPECT_TRUE(Down(vk::kOem7));
  Key(QEvent::KeyRelease, Qt::Key_2, Qt::NoModifier, 11);
  EXPECT_FALSE(Down(vk::kOem7));
  EXPECT_FALSE(Down('2'));
}

TEST_F(QtKeyStateTest, MouseButtonsAreKeysToo) {
  // The first button is the one that changed, the set after it those held once the event is over;
  // the release of the left button below therefore lists only the right.
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
  EXPECT_TRUE(Down(vk::kLButton));
  EXPECT_TRUE(Down(vk::kRButton));
  EXPECT_FALSE(Down(vk::kMButton));
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::RightButton);
  EXPECT_FALSE(Down(vk::kLButton));
  EXPECT_TRUE(Down(vk::kRButton));
  Mouse(QEvent::MouseButtonPress, Qt::MiddleButton, Qt::RightButton | Qt::MiddleButton);
  EXPECT_TRUE(Down(vk::kMButton));
}

TEST_F(QtKeyStateTest, LosingTheFocusReleasesEverything) {
  // The loss of focus can be reported by either event, so each has to clear keys, modifiers and
  // mouse buttons by itself. The loop presses everything anew before each one.
  QEvent deactivate(QEvent::ApplicationDeactivate);
  QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
  QEvent* const losses[] = {&deactivate, &inactive};
  for (QEvent* loss : losses) {
    SCOPED_TRACE(int(loss->type()));
    Key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    // Makes sure that something is down first; otherwise the checks after the loss would pass
    // without proving anything.
    ASSERT_TRUE(Down(vk::kSpace));
    QCoreApplication::sendEvent(qApp, loss);
    EXPECT_FALSE(Down(vk::kSpace));
    EXPECT_FALSE(Down(vk::kControl));
    EXPECT_FALSE(Down(vk::kLButton));
  }
}

TEST_F(QtKeyStateTest, KeyStateIsAsOfTheLastEventProcessed) {
  // Posted, not sent: the event waits in the queue, which takes ownership of it, until
  // PumpMessages runs.
  QCoreApplication::postEvent(&widget_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier));
  EXPECT_FALSE(Down('Z')) << "a waiting event has not happened yet";
  ui_.PumpMessages();
  EXPECT_TRUE(Down('Z'));
}

TEST_F(QtUiServicesTest, PumpRunsWhatWaitsAndReturnsWhenNothingDoes) {
  QObject receiver;
  int ran = 0;
  // A queued call waits as an event for the receiver, so it runs in the pump and not here.
  QMetaObject::invokeMethod(&receiver, [&] { ++ran; }, Qt::QueuedConnection);
  EXPECT_EQ(ran, 0);
  ui_.PumpMessages();
  EXPECT_EQ(ran, 1);
  ui_.PumpMessages();  // an empty queue: returns without waiting
  EXPECT_EQ(ran, 1);
}

class QtFolderDialogTest : public QtUiServicesTest {
protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place with a unique ending, so it needs a writable string;
    // pattern then holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "kwfolderXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // The folder name is not ASCII, so the path returned by the browser is also checked for its
    // encoding.
    folder_ = root_ / std::filesystem::u8path("絵の具");
    std::filesystem::create_directory(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::filesystem::path root_;
  std::filesystem::path folder_;
};

TEST_F(QtFolderDialogTest, TheChosenFolderComesBackAsAPathEndingInASeparator) {
  QString title;
  ui_.SetDialogHook([&](QDialog& dialog) {
    auto& files = dynamic_cast<QFileDialog&>(dialog);
    title = files.windowTitle();
    // Nothing is selected in the dialog; accepting takes the directory it stands in.
    files.setDirectory(QString::fromStdString(folder_.string()));
    dialog.accept();  // QFileDialog's own accept, through QDialog's public one
    // accept() may refuse and leave the dialog open, which would hang the test in its modal loop;
    // reject() ends it after noting the failure.
    if (files.isVisible()) {
      ADD_FAILURE() << "the dialog did not take the folder";
      files.reject();
    }
  });
  EXPECT_EQ(CFolderBrowser().Browse(nullptr), folder_.string() + "/");
  EXPECT_EQ(title.toStdString(), "フォルダを選択してください");
}

TEST_F(QtFolderDialogTest, CancellingGivesNothing) {
  ui_.SetDialogHook([](QDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(CFolderBrowser().Browse(nullptr), "");
}

TEST_F(QtUiServicesTest, ProgressAnswersFalseOnceCancelledUntilTheNextBegin) {
  // A QPointer becomes null when its object is destroyed, which is how the test sees that
  // EndProgress removed the window.
  QPointer<QProgressDialog> window;
  // The hook only remembers the window and leaves it open, so the test can work on it between the
  // calls that follow.
  ui_.SetDialogHook([&](QDialog& dialog) { window = dynamic_cast<QProgressDialog*>(&dialog); });
  ProgressInfo half;
  half.percent = 50.0;

  ui_.BeginProgress(true);
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(ui_.UpdateProgress(half));
  EXPECT_EQ(window->value(), 50);
  // Cancel is looked up as the window's only push button.
  QPushButton* cancel = window->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  EXPECT_FALSE(ui_.UpdateProgress(half));
  EXPECT_FALSE(ui_.UpdateProgress(half)) << "cancel holds until the next begin";
  ui_.EndProgress();
  EXPECT_FALSE(window) << "the window is gone";

  ui_.BeginProgress(false);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->findChild<QPushButton*>(), nullptr) << "no Cancel for work that cannot stop";
  window->close();
  // Also shows that the cancel of the first run does not carry over: the second BeginProgress has
  // cleared it.
  EXPECT_TRUE(ui_.UpdateProgress(half)) << "closing the window does not stop such work";
  ui_.EndProgress();
}

TEST_F(QtUiServicesTest, ProgressShowsEachKindOfRecord) {
  QPointer<QProgressDialog> window;
  ui_.SetDialogHook([&](QDialog& dialog) { window = dynamic_cast<QProgressDialog*>(&dialog); });
  ui_.BeginProgress(false);
  ASSERT_TRUE(window);
  // kind decides which fields count: 0 uses percent, 1 uses done and total, 2 a running count. The
  // others are left at zero.
  const auto record = [](std::uint8_t kind, double percent, int done, int total, int step) {
    ProgressInfo info;
    info.kind = kind;
    info.percent = percent;
    info.done = done;
    info.total = total;
    info.step = step;
    return info;
  };
  // The percentage is cut, not rounded: 33.9 gives 33, and 1 of 3 gives 33 too. Two billion times
  // 100 does not fit in 32 bits, so the large row fails if the product is formed in an int. A
  // maximum of 0 is how Qt shows a busy bar without an end.
  const struct {
    ProgressInfo info;
    int value;
    int maximum;
    const char* fault;
  } rows[] = {
      {record(0, 33.9, 0, 0, 0), 33, 100, "a percentage"},
      {record(0, 250.0, 0, 0, 0), 100, 100, "more than done is full"},
      {record(0, -5.0, 0, 0, 0), 0, 100, "below zero is empty"},
      {record(0, std::nan(""), 0, 0, 0), 0, 100, "not a number is empty"},
      {record(1, 0.0, 1, 3, 0), 33, 100, "done out of total"},
      {record(1, 0.0, 2000000000, 2000000000, 0), 100, 100, "large counts do not overflow"},
      {record(1, 0.0, 5, 0, 0), 0, 100, "a zero total is empty"},
      {record(2, 0.0, 0, 0, 7), -1, 0, "a running count has no end"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    EXPECT_TRUE(ui_.UpdateProgress(row.info));
    EXPECT_EQ(window->maximum(), row.maximum);
    // The -1 marks a row whose value is not compared, because a bar without an end has none to
    // expect.
    if (row.value >= 0) {
      EXPECT_EQ(window->value(), row.value);
    }
  }
  ui_.EndProgress();
}

}  // namespace
}  // namespace tesk::platform_qt
