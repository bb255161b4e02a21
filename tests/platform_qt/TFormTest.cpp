// Forms: client size, modal results and the close protocol, the user's close,
// MDI children, the application's main form, and the form's canvas.
#include "platform_qt/CImageView.h"
#include "platform_qt/TApplication.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TGroupBox.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPageControl.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TMemo.h"
#include "platform_qt/WindowHandle.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWindow>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace tesk {
namespace {

// Drives real Qt windows through TForm and checks both what the form reports and what the QWidget
// behind it shows. ShowModal does not return until the form closes, so a test that must act on a
// modal form first queues the action with a zero QTimer, and the action runs inside the modal
// loop. Event handlers record what happened in locals captured by reference, and the expectations
// read those once the call is back. Focus, activation and layout settle partly through queued
// events, so the tests call setActiveWindow or processEvents before they rely on them.
TEST(TForm, StartsHiddenAndTakesTheClientSizeAndCaption) {
  TForm form;
  EXPECT_FALSE(form.GetVisible());
  EXPECT_EQ(form.GetFormStyle(), TFormStyle::fsNormal);
  form.SetClientSize(230, 120);
  form.SetCaption("Options");
  form.Show();
  EXPECT_TRUE(form.GetVisible());
  EXPECT_EQ(form.GetClientWidth(), 230);
  EXPECT_EQ(form.GetClientHeight(), 120);
  EXPECT_EQ(form.GetCaption(), "Options");
  EXPECT_EQ(form.MainWindow()->windowTitle(), QString("Options"));
  // Setting one dimension must keep the other: the width stays at the 230 given earlier.
  form.SetClientHeight(90);
  EXPECT_EQ(form.GetClientWidth(), 230);
  EXPECT_EQ(form.GetClientHeight(), 90);
}

TEST(TForm, ShowModalReturnsTheResultOfTheButtonThatClosedIt) {
  TForm form;
  TButton ok(&form);
  ok.ModalResult = mrOk;
  std::vector<std::string> log;
  form.OnShow = [&] { log.push_back("show"); };
  form.OnClose = [&](TCloseAction& a) {
    log.push_back("close");
    // The handler receives the action already filled in with the default for a normal form and
    // could change it; left alone, the form is hidden.
    EXPECT_EQ(a, TCloseAction::caHide);
  };
  // Queued before ShowModal because the lines after that call run only once the form has closed.
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(form.IsModal());
    // A click on the Qt button takes the whole route from the widget to the button's ModalResult
    // and on to the form, which a direct SetModalResult would skip.
    static_cast<QAbstractButton*>(ok.Widget())->click();
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_FALSE(form.IsModal());
  EXPECT_FALSE(form.GetVisible());
  EXPECT_EQ(log, (std::vector<std::string>{"show", "close"}));
}

TEST(TForm, RefusedClosesKeepAModalFormOpenAndClearItsResult) {
  TForm form;
  int queries = 0;
  // The first query gives 1 > 1, so false and refused; the second and third give true.
  form.OnCloseQuery = [&](bool& canClose) { canClose = ++queries > 1; };
  int closes = 0;
  form.OnClose = [&](TCloseAction& a) {
    // OnClose is reached only after OnCloseQuery agreed, so the first count here belongs to the
    // second attempt to close.
    if (++closes == 1) a = TCloseAction::caNone;
  };
  QTimer::singleShot(0, [&] {
    form.SetModalResult(mrYes);  // refused by OnCloseQuery
    // Read straight after the assignment: a refusal has put the result back to mrNone by the time
    // SetModalResult returns, so the modal loop has nothing to end on.
    EXPECT_EQ(form.GetModalResult(), mrNone);
    EXPECT_TRUE(form.GetVisible());
    form.SetModalResult(mrNo);  // refused by OnClose's caNone
    EXPECT_EQ(form.GetModalResult(), mrNone);
    EXPECT_TRUE(form.GetVisible());
    // The third attempt passes both handlers, the query with queries at 3 and OnClose with closes
    // at 2, and its result is the one ShowModal returns.
    form.SetModalResult(mrRetry);
  });
  EXPECT_EQ(form.ShowModal(), mrRetry);
  EXPECT_EQ(queries, 3);
  EXPECT_EQ(closes, 2);
}

// A modal form with a read-only memo (which takes no key of its own), a
// default OK button and a Cancel button; key presses a key on the focused
// control and gives back the button it pressed (mrNone: none).
struct TOkCancelForm {
  // Declared first so that it exists when the controls take its address, and is destroyed after
  // them.
  TForm form;
  TMemo memo{&form};
  TButton ok{&form};
  TButton cancel{&form};

  TOkCancelForm() {
    memo.SetReadOnly(true);
    ok.ModalResult = mrOk;
    ok.SetDefault(true);
    cancel.ModalResult = mrCancel;
    cancel.SetLeft(100);
  }

  // The queued lambda uses this call's parameters and locals by reference, which holds because
  // ShowModal keeps the call on the stack until the form closes. The form is shown afresh for each
  // key, so one object can serve a whole table of rows.
  TModalResult Press(TControl& focus, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    TModalResult pressed = mrNone;
    QTimer::singleShot(0, [&] {
      // Qt gives a widget the keyboard focus only while its window is active, so the activation
      // comes before setFocus.
      QApplication::setActiveWindow(form.Widget());
      focus.Widget()->setFocus();
      QTest::keyClick(focus.Widget(), key, modifiers);
      // Read before the fallback below, so that mrAbort is not mistaken for the result of a
      // button.
      pressed = form.GetModalResult();
      // A key that pressed nothing leaves the form open; without this close ShowModal would not
      // return, and the rows that expect mrNone would hang.
      if (form.IsModal()) form.SetModalResult(mrAbort);
    });
    form.ShowModal();
    return pressed;
  }
};

TEST(TForm, EnterPressesTheFocusedButtonOrElseTheDefaultOne) {
  TOkCancelForm f;
  struct Row {
    // Says what has gone wrong when the row fails; SCOPED_TRACE adds it to the failure message.
    const char* fault;
    TControl* focus;
    Qt::KeyboardModifiers modifiers;
    bool okEnabled;
    TModalResult expected;  // mrNone: the key did nothing
  };
  // The same Key_Return is sent in each row, so the keypad's Enter is told apart by its modifier
  // alone. The third row focuses Cancel while OK is still the default, which sets the two rules
  // against each other.
  const std::vector<Row> rows = {
      {"the default button was not pressed", &f.memo, Qt::NoModifier, true, mrOk},
      {"the keypad's Enter was not taken", &f.memo, Qt::KeypadModifier, true, mrOk},
      {"the focused button lost to the default one", &f.cancel, Qt::NoModifier, true, mrCancel},
      {"a disabled default button was pressed", &f.memo, Qt::NoModifier, false, mrNone},
      {"Ctrl+Enter pressed a button", &f.memo, Qt::ControlModifier, true, mrNone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // The form is shared by the rows, so the state is set every time; otherwise the disabled OK of
    // the fourth row would also explain the mrNone of the fifth.
    f.ok.SetEnabled(row.okEnabled);
    EXPECT_EQ(f.Press(*row.focus, Qt::Key_Return, row.modifiers), row.expected);
  }
}

TEST(TForm, EscapePressesTheCancelButton) {
  TOkCancelForm f;
  struct Row {
    const char* fault;
    bool marked;
    bool enabled;
    Qt::KeyboardModifiers modifiers;
    TModalResult expected;  // mrNone: the key did nothing
  };
  // The first row is the working case, and each of the others changes one thing from it: the mark,
  // the enabled state or the modifier.
  const std::vector<Row> rows = {
      {"Escape did not press the Cancel button", true, true, Qt::NoModifier, mrCancel},
      {"a button not marked Cancel was pressed", false, true, Qt::NoModifier, mrNone},
      {"a disabled Cancel button was pressed", true, false, Qt::NoModifier, mrNone},
      {"Shift+Escape pressed the Cancel button", true, true, Qt::ShiftModifier, mrNone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    f.cancel.SetCancel(row.marked);
    f.cancel.SetEnabled(row.enabled);
    // The focus is on the memo, so the key has to find the Cancel button through the form rather
    // than through the focus.
    EXPECT_EQ(f.Press(f.memo, Qt::Key_Escape, row.modifiers), row.expected);
  }
}

TEST(TForm, TheUsersCloseGoesThroughOnCloseAndAModalFormAnswersCancel) {
  TForm form;
  int closes = 0;
  form.OnClose = [&](TCloseAction&) { ++closes; };
  // QWidget::close sends the window a close event, as its title bar's close button does, so this
  // stands for the user's close rather than the program's.
  QTimer::singleShot(0, [&] { form.Widget()->close(); });
  // No button gave a result here; mrCancel comes from the close itself.
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(closes, 1);
  // Refused, the user's close leaves the window open.
  form.OnClose = [&](TCloseAction& a) { a = TCloseAction::caNone; };
  form.Show();
  form.Widget()->close();
  EXPECT_TRUE(form.GetVisible());
}

TEST(TForm, MdiChildrenLiveInTheParentsAreaInCreationOrder) {
  TForm main(TFormStyle::fsMDIForm);
  // An ASSERT, because the lines below dereference the area.
  ASSERT_NE(main.MdiArea(), nullptr);
  main.SetClientSize(400, 300);
  main.Show();
  // Held by pointer so that it can be destroyed in the middle of the test while the parent and the
  // second child live on.
  auto first = std::make_unique<TForm>(TFormStyle::fsMDIChild, &main);
  TForm second(TFormStyle::fsMDIChild, &main);
  // QMdiArea keeps its subwindows as children of its viewport, not of the area itself.
  EXPECT_EQ(first->Widget()->parentWidget(), main.MdiArea()->viewport());
  // Both children are counted from construction on, before either has been shown.
  ASSERT_EQ(main.GetMDIChildCount(), 2);
  EXPECT_EQ(main.GetMDIChild(0), first.get());
  EXPECT_EQ(main.GetMDIChild(1), &second);
  first->Show();
  second.Show();
  second.SetCaption("Document 2");
  EXPECT_EQ(second.Widget()->windowTitle(), QString("Document 2"));
  // An MDI child's Widget is its QMdiSubWindow frame; the static_cast relies on that and checks
  // nothing.
  main.MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(first->Widget()));
  EXPECT_EQ(main.GetActiveMDIChild(), first.get());
  second.SetClientSize(120, 80);
  EXPECT_EQ(second.GetClientWidth(), 120);
  EXPECT_EQ(second.GetClientHeight(), 80);
  // An MDI child's close minimises it by default.
  second.Close();
  EXPECT_TRUE(second.Widget()->isMinimized());
  // Destroying a child takes it out of the parent's list, and the second form moves from index 1
  // to 0.
  first.reset();
  ASSERT_EQ(main.GetMDIChildCount(), 1);
  EXPECT_EQ(main.GetMDIChild(0), &second);
}

// The close box of a document window that refused to close, clicked again
// where the pointer still is: the question comes again.
TEST(TForm, AMaximisedMdiChildSeesItsNewClientSizeAndANewOneJoinsItMaximised) {
  TForm main(TFormStyle::fsMDIForm);
  main.SetClientSize(500, 400);
  main.Show();
  TForm first(TFormStyle::fsMDIChild, &main);
  first.SetBounds(10, 10, 200, 150);
  first.Show();
  // Lets the events of the first showing run before OnResize is assigned, so that what the handler
  // records comes from the maximising.
  QCoreApplication::processEvents();
  QSize seen;
  // Overwritten at each call, so it ends up holding what the last OnResize saw. If the handler
  // never ran, the default QSize of -1 by -1 would match no real client.
  first.OnResize = [&] { seen = first.Client()->size(); };
  first.Widget()->showMaximized();
  QCoreApplication::processEvents();
  // The frame was set 200 wide, so a wider client proves that the maximising took effect; without
  // it the comparison below would show little.
  ASSERT_GT(first.GetClientWidth(), 200);
  EXPECT_EQ(seen, first.Client()->size()) << "the last OnResize saw the client before it was laid out";

  // A window made while another is maximised takes the maximised place, with
  // the frame's state and size agreeing, and the other keeps its own place.
  TForm second(TFormStyle::fsMDIChild, &main);
  second.SetBounds(30, 30, 200, 150);
  second.Show();
  QCoreApplication::processEvents();
  const QRect area = main.MdiArea()->viewport()->rect();
  EXPECT_TRUE(second.Widget()->isMaximized());
  // State and geometry are checked apart, since a window can be flagged as maximised and still
  // have its 200 by 150 size.
  EXPECT_EQ(second.Widget()->geometry(), area) << "the new window is maximised in state only";
  EXPECT_FALSE(first.Widget()->isMaximized());
  // Giving up the maximised state must bring back the bounds set before it, not leave the window
  // at the area's size.
  EXPECT_EQ(first.Widget()->geometry(), QRect(10, 10, 200, 150));
}

TEST(TForm, AfterARefusedCloseTheCloseBoxAsksAgainAtTheNextClick) {
  TForm main(TFormStyle::fsMDIForm);
  main.SetClientSize(500, 400);
  main.Show();
  TForm child(TFormStyle::fsMDIChild, &main);
  child.SetClientSize(200, 150);
  child.Show();
  QApplication::setActiveWindow(main.MainWindow());
  QCoreApplication::processEvents();
  // The pointer is about to be placed over this window, so the test stops here if the window is
  // not on the screen.
  ASSERT_TRUE(main.MainWindow()->windowHandle()->isExposed());
  auto* frame = static_cast<QMdiSubWindow*>(child.Widget());
  // The close box of a subwindow is drawn by the style and is no widget of its own, so its place
  // is worked out by asking the style with options filled in from the frame.
  QStyleOptionTitleBar options;
  options.initFrom(frame);
  options.subControls = QStyle::SC_All;
  options.titleBarFlags = frame->windowFlags();
  options.titleBarState = frame->windowState();
  // The rectangle starts at the frame's own corner, so the box found in it is in frame coordinates
  // and its centre can be handed to mouseClick unchanged.
  options.rect = QRect(0, 0, frame->width(), frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &options, frame));
  const QRect box =
      frame->style()->subControlRect(QStyle::CC_TitleBar, &options, QStyle::SC_TitleBarCloseButton, frame);
  ASSERT_FALSE(box.isEmpty());
  int questions = 0;
  child.OnCloseQuery = [&](bool& canClose) {
    ++questions;
    // The question is a modal window over the pointer; the answer keeps the window.
    TForm question;
    question.SetClientSize(100, 50);
    // Queued before the nested ShowModal, which would otherwise wait for an answer that nobody
    // gives.
    QTimer::singleShot(0, [&] { question.SetModalResult(mrCancel); });
    question.ShowModal();
    canClose = false;
  };
  const QPoint at = box.center();
  QCursor::setPos(frame->mapToGlobal(at));  // moves the pointer there, as the user did
  QCoreApplication::processEvents();
  QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, at);
  // Proves that the computed point really hits the close box; if it did not, the second click
  // would say nothing.
  ASSERT_EQ(questions, 1);
  QCoreApplication::processEvents();
  // The same point again, with no pointer movement in between: the frame must still know that the
  // pointer is over its close box after the modal window has come and gone.
  QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(questions, 2) << "the second click on the close box did nothing";
  EXPECT_TRUE(child.GetVisible());
}

TEST(TForm, AnMdiParentClosesOnlyWhenEveryChildAgrees) {
  TForm main(TFormStyle::fsMDIForm);
  TForm first(TFormStyle::fsMDIChild, &main);
  TForm second(TFormStyle::fsMDIChild, &main);
  std::vector<std::string> asked;
  bool secondAgrees = false;
  // Leaves canClose as it came, which counts as agreeing, as the second pass shows.
  first.OnCloseQuery = [&](bool&) { asked.push_back("first"); };
  second.OnCloseQuery = [&](bool& canClose) {
    asked.push_back("second");
    canClose = secondAgrees;
  };
  main.OnCloseQuery = [&](bool&) { asked.push_back("main"); };
  int closes = 0;
  main.OnClose = [&](TCloseAction&) { ++closes; };
  main.Show();
  main.Close();
  // The children are asked in creation order, and the refusal stops the round before the parent's
  // own OnCloseQuery.
  EXPECT_EQ(asked, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(closes, 0) << "a refusing child keeps the parent open";
  EXPECT_TRUE(main.Widget()->isVisible());
  // Emptied so that the second list shows the second pass alone; the children are asked again
  // rather than remembered.
  asked.clear();
  secondAgrees = true;
  main.Close();
  EXPECT_EQ(asked, (std::vector<std::string>{"first", "second", "main"}));
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(main.Widget()->isVisible());
}

TEST(TForm, AModalFormStaysAboveItsOpenerWhichKeepsItsDocumentAndGetsTheKeyboardBack) {
  int argc = 1;
  // A writable array, since argv holds char* and a string literal would not convert; the null
  // entry ends the list as it does for main.
  char name[] = "test";
  char* argv[] = {name, nullptr};
  TApplication app(argc, argv);
  TForm main(TFormStyle::fsMDIForm);
  app.SetMainForm(&main);
  TForm first(TFormStyle::fsMDIChild, &main);
  TForm second(TFormStyle::fsMDIChild, &main);
  main.Show();
  first.Show();
  second.Show();
  QApplication::setActiveWindow(main.Widget());
  // qobject_cast gives null if the widget is no subwindow, and the ASSERT on the active child
  // would then stop the test.
  main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second.Widget()));
  ASSERT_EQ(main.GetActiveMDIChild(), &second);

  TForm tool;  // a window of the program's own, shown beside the main window
  tool.Show();
  // A widget has a window handle only once its native window has been created, which Show has done
  // here.
  ASSERT_NE(tool.Widget()->windowHandle(), nullptr);
  // The transient parent is how Qt tells the window system which window another one belongs to and
  // stays above.
  EXPECT_EQ(tool.Widget()->windowHandle()->transientParent(), main.Widget()->windowHandle())
      << "a window of its own is not kept above the main window";

  TForm dialog;
  TForm* activeDuring = nullptr;
  QWindow* ownerDuring = nullptr;
  // Records the values while the dialog is open, since they describe that moment; they are
  // compared after ShowModal returns.
  QTimer::singleShot(0, [&] {
    QApplication::setActiveWindow(dialog.Widget());
    activeDuring = main.GetActiveMDIChild();
    ownerDuring = dialog.Widget()->windowHandle()->transientParent();
    dialog.SetModalResult(mrOk);
  });
  // The opener is taken from the window active at the call, so the main window is made active
  // again after the tool window was shown.
  QApplication::setActiveWindow(main.Widget());
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(activeDuring, &second) << "the active document was lost while the dialog had the keyboard";
  EXPECT_EQ(ownerDuring, main.Widget()->windowHandle()) << "the dialog is not kept above the window that opened it";
  // Handing the activation back may take queued events, so they run before the active window is
  // read.
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), main.Widget()) << "the opener did not get the keyboard back";
  EXPECT_EQ(main.GetActiveMDIChild(), &second);

  // An opener named by the caller wins over the window that happens to be active.
  QTimer::singleShot(0, [&] {
    ownerDuring = dialog.Widget()->windowHandle()->transientParent();
    dialog.SetModalResult(mrOk);
  });
  // Makes the tool window the one that would be picked by default, so that only the argument can
  // explain the main window as owner.
  QApplication::setActiveWindow(tool.Widget());
  dialog.ShowModal(&main);
  EXPECT_EQ(ownerDuring, main.Widget()->windowHandle());
}

TEST(TForm, ADialogGrowsToItsTextsPushingAlongWhatFollowsThemOnTheirRows) {
  TForm form;
  // Set before Show, because Qt hides a widget whose window flags are changed.
  form.Widget()->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  form.SetClientSize(200, 190);
  TLabel label(&form);  // sized to its caption, it runs under the edit
  label.SetCaption("A caption far too long for twenty pixels");
  label.SetTop(12);
  TLabel fixed(&form);  // not sized to its caption: cut off as designed
  fixed.SetAutoSize(false);
  // Ends at 8 + 20 = 28, just left of the edit that starts at 30, so growing to its caption must
  // push that edit along.
  fixed.SetBounds(8, 160, 20, 13);
  fixed.SetCaption("Another caption too long");
  TEdit beside(&form);
  // Its top differs from the label's, but 156 to 177 overlaps 160 to 173, and that makes them one
  // row.
  beside.SetBounds(30, 156, 60, 21);
  TEdit edit(&form);
  edit.SetBounds(32, 8, 100, 21);  // right of the label, on its row
  TLabel below(&form);
  below.SetBounds(40, 52, 60, 24);  // on another row: stays
  below.SetCaption("ok");
  TGroupBox group(&form);
  // Reaches from 8 to 128, with the pages starting at 140. The check box inside has to widen the
  // group box, the group box has to push the pages, and the pages have to widen the client.
  group.SetBounds(8, 80, 120, 60);
  TCheckBox check(&group);
  check.SetBounds(8, 20, 30, 17);
  check.SetCaption("A check box whose caption is long");
  TPageControl pages(&form);
  pages.SetBounds(140, 80, 50, 60);
  // Declared after the page control, so the sheets are destroyed before the control they belong
  // to.
  std::vector<std::unique_ptr<TTabSheet>> sheets;
  for (const char* caption : {"First page", "Second page", "Third page"}) {
    sheets.push_back(std::make_unique<TTabSheet>(&pages));
    sheets.back()->SetCaption(caption);
  }
  form.Show();

  const QWidget* client = label.Widget()->parentWidget();
  for (const TControl* c : std::initializer_list<const TControl*>{&label, &fixed, &check}) {
    // The size hint is the width Qt reckons the text needs in the current font, so no pixel counts
    // are written down here.
    EXPECT_GE(c->Widget()->width(), c->Widget()->sizeHint().width()) << c->GetCaption();
  }
  EXPECT_GE(edit.GetLeft(), label.GetLeft() + label.GetWidth()) << "the edit covers the label";
  EXPECT_GE(beside.GetLeft(), fixed.GetLeft() + fixed.GetWidth()) << "the edit covers the grown label";
  EXPECT_EQ(edit.GetWidth(), 100);
  EXPECT_EQ(below.GetLeft(), 40) << "a control of another row moved";
  EXPECT_EQ(below.GetTop(), 52);
  EXPECT_GE(group.GetWidth(), check.GetLeft() + check.GetWidth()) << "the group box cuts its check box";
  const auto* tabs = static_cast<const QTabWidget*>(pages.Widget());
  EXPECT_GE(tabs->width(), tabs->tabBar()->sizeHint().width()) << "the tabs need scroll arrows";
  EXPECT_GE(pages.GetLeft(), group.GetLeft() + group.GetWidth()) << "the grown group box covers the pages";
  // The check box is left out because its geometry is relative to the group box, not to the
  // client.
  for (const TControl* c :
       std::initializer_list<const TControl*>{&label, &fixed, &edit, &beside, &below, &group, &pages}) {
    EXPECT_TRUE(client->rect().contains(c->Widget()->geometry())) << "a control lies outside the client";
  }

  // Texts that fit change nothing.
  TForm fits;
  fits.Widget()->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  fits.SetClientSize(200, 100);
  TLabel small(&fits);
  small.SetAutoSize(false);
  small.SetBounds(8, 8, 150, 30);
  small.SetCaption("ok");
  fits.Show();
  EXPECT_EQ(fits.GetClientWidth(), 200);
  EXPECT_EQ(fits.GetClientHeight(), 100);
  // The label must not shrink to its short caption either: growing is the only change a text may
  // cause.
  EXPECT_EQ(small.Widget()->geometry(), QRect(8, 8, 150, 30));
}

TEST(TApplication, ClosingTheMainFormEndsRun) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  TApplication app(argc, argv);
  EXPECT_EQ(TApplication::Instance(), &app);
  TForm main, other;
  app.SetMainForm(&main);
  app.SetMainForm(&other);
  EXPECT_EQ(app.GetMainForm(), &main) << "the first form stays the main form";
  // Runs inside the loop that Run starts. Closing the other form first shows that a secondary
  // window does not end the program; if closing the main form did not either, Run would not
  // return.
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(main.GetVisible()) << "Run shows the main form";
    other.Show();
    other.Close();
    EXPECT_FALSE(app.GetTerminated());
    main.Close();
  });
  app.Run();
  EXPECT_TRUE(app.GetTerminated());
  app.Run();  // returns at once once terminated
}

TEST(TForm, CanvasDrawingOutsidePaintStaysAndOnPaintDrawsIntoTheGrab) {
  TForm form;
  form.SetClientSize(60, 40);
  form.Show();
  form.Canvas().Brush.Color = clRed;
  // Drawn outside a paint event, so the form has to keep these pixels for the paints that follow.
  form.Canvas().FillRect({0, 0, 10, 10});
  form.OnPaint = [&] {
    form.Canvas().Brush.Color = clBlue;
    form.Canvas().FillRect({20, 20, 30, 30});
  };
  form.Client()->repaint();
  QCoreApplication::processEvents();
  // The grab renders the client anew into a picture, so it must contain both the kept drawing and
  // what OnPaint adds.
  const QImage shot = form.Client()->grab().toImage();
  // Pixels read as 0xAARRGGBB. The point (5,5) lies in the red square and (25,25) in the blue one,
  // while (15,15) lies in neither.
  EXPECT_EQ(shot.pixel(5, 5), 0xFFFF0000u);
  EXPECT_EQ(shot.pixel(25, 25), 0xFF0000FFu);
  EXPECT_NE(shot.pixel(15, 15), 0xFFFF0000u);
}

// A paint handler that draws an image view into its own window (as the
// brush, palette and brush control windows do) is run once per paint: the
// drawing asks for no further paint, which would repaint the window forever.
TEST(TForm, APaintHandlerDrawingAViewIntoItsWindowAsksForNoFurtherPaint) {
  TForm form;
  form.SetClientSize(60, 40);
  // Drawn at (5,5), the 20 by 20 view covers the pixel (10,10) that is read at the end.
  CImageView view(20, 20);
  view.FillRect(0, 0, 20, 20, 0xFF00FF00u);
  int paints = 0;
  form.OnPaint = [&] {
    ++paints;
    view.DrawToWindowAt(platform_qt::ToWindowHandle(form.Client()), 5, 5);
  };
  form.Show();
  form.Client()->repaint();
  // Gives the paints that showing and repainting asked for time to finish before the count is
  // taken; twenty more rounds must then add none.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  const int settled = paints;
  ASSERT_GE(settled, 1);
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(paints, settled) << "the window keeps repainting itself";
  // Comes after the comparison of counts, because the grab renders the client again and may run
  // the handler once more.
  EXPECT_EQ(form.Client()->grab().toImage().pixel(10, 10), 0xFF00FF00u) << "what the handler drew is shown";
}

}  // namespace
}  // namespace tesk
