// The control hook: which of a control's input events go to the target instead.
#include "platform_qt/CHookMessage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QWheelEvent>

#include <memory>
#include <vector>

namespace tesk {
namespace {

// Takes and records the wheel and key events it is sent.
class CRecorder : public QWidget {
public:
  using QWidget::QWidget;
  std::vector<QEvent::Type> seen;
  QPointF wheelAt;

protected:
  // Accepting the event and returning true ends its way here. Qt offers ignored key and wheel
  // events to the parent widget, and as the recorders are often children of another recorder, one
  // event could otherwise be counted twice.
  bool event(QEvent* e) override {
    const QEvent::Type type = e->type();
    if (type != QEvent::Wheel && type != QEvent::KeyPress && type != QEvent::KeyRelease) {
      return QWidget::event(e);
    }
    seen.push_back(type);
    if (type == QEvent::Wheel) wheelAt = static_cast<QWheelEvent*>(e)->position();
    e->accept();
    return true;
  }
};

// The screen position is computed from the local one so that the two agree; a hook can then work
// out the place in another widget. The angle of 120 is one notch of a usual wheel.
QWheelEvent WheelAt(QWidget& over, QPointF local) {
  return QWheelEvent(local, over.mapToGlobal(local), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
}

// sendEvent delivers before it returns and does not take ownership, so the events can live on the
// stack and callers can check the recorders right afterwards.
void SendWheelKeyDownKeyUp(QWidget& control) {
  QWheelEvent wheel = WheelAt(control, {3, 4});
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
  QCoreApplication::sendEvent(&control, &wheel);
  QCoreApplication::sendEvent(&control, &press);
  QCoreApplication::sendEvent(&control, &release);
}

using Types = std::vector<QEvent::Type>;
constexpr QEvent::Type kWheel = QEvent::Wheel;
constexpr QEvent::Type kDown = QEvent::KeyPress;
constexpr QEvent::Type kUp = QEvent::KeyRelease;

TEST(CHookMessage, FlagsChooseWhatGoesToTheTarget) {
  // The flags are bits: 1 is the wheel, 2 key-down and 4 key-up, so 6 moves both key events. In
  // each row the two lists together hold all three events once, which shows that a moved event is
  // not also left with the control.
  const struct {
    std::uint8_t flags;
    Types toTarget;
    Types toControl;
    const char* fault;
  } rows[] = {
      {1, {kWheel}, {kDown, kUp}, "flags 1: the wheel moves, the keys stay"},
      {6, {kDown, kUp}, {kWheel}, "flags 6: the keys move, the wheel stays"},
      {2, {kDown}, {kWheel, kUp}, "key-down alone"},
      {4, {kUp}, {kWheel, kDown}, "key-up alone"},
      {7, {kWheel, kDown, kUp}, {}, "everything"},
      {0, {}, {kWheel, kDown, kUp}, "nothing"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    CRecorder window;
    auto* target = new CRecorder(&window);
    auto* control = new CRecorder(&window);
    // Declared after the window, the hook is destroyed before it and so lets go while the control
    // still exists. The widgets made with new are deleted by their parent window.
    CHookMessage hook;
    hook.Install(target, control, row.flags);
    SendWheelKeyDownKeyUp(*control);
    EXPECT_EQ(target->seen, row.toTarget);
    EXPECT_EQ(control->seen, row.toControl);
  }
}

TEST(CHookMessage, ARedirectedEventDoesNotClimbToTheControlsParents) {
  CRecorder window;
  auto* panel = new QWidget(&window);  // does not take keys: they would climb to window
  auto* control = new QWidget(panel);
  // A plain QWidget leaves key and wheel events unaccepted. If the hook passed that result back,
  // Qt would go on from the control to panel and then to window, whose recorder would show it.
  QWidget target;  // elsewhere, and ignores keys
  CHookMessage hook;
  hook.Install(&target, control, CHookMessage::kKeyDown | CHookMessage::kWheel);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QCoreApplication::sendEvent(control, &press);
  QWheelEvent wheel = WheelAt(*control, {1, 1});
  QCoreApplication::sendEvent(control, &wheel);
  EXPECT_EQ(window.seen, Types{}) << "the target ignored them; the control's window must not get them";
}

TEST(CHookMessage, TheTargetReadsTheWheelAtTheSameScreenPlace) {
  CRecorder window;
  window.setGeometry(0, 0, 300, 200);
  auto* control = new CRecorder(&window);
  control->setGeometry(10, 10, 50, 50);
  auto* target = new CRecorder(&window);
  target->setGeometry(100, 60, 100, 100);
  CHookMessage hook;
  hook.Install(target, control, CHookMessage::kWheel);
  QWheelEvent wheel = WheelAt(*control, {5, 7});
  QCoreApplication::sendEvent(control, &wheel);
  ASSERT_EQ(target->seen, Types{kWheel});
  // The point (5, 7) in the control is (15, 17) in the window and so (-85, -43) in the target.
  // Negative coordinates are right here: the pointer is not over the target.
  EXPECT_EQ(target->wheelAt, QPointF(10 + 5 - 100, 10 + 7 - 60));
}

TEST(CHookMessage, AScrollingListIsHookedAcrossItsViewport) {
  CRecorder window;
  auto* list = new QListWidget(&window);
  auto* target = new CRecorder(&window);
  CHookMessage hook;
  hook.Install(target, list, CHookMessage::kWheel);
  // The viewport is a separate child widget of the list, and Qt sends the wheel to the widget
  // under the pointer. A hook watching just the list itself would not be asked about this event
  // first.
  QWheelEvent wheel = WheelAt(*list->viewport(), {2, 2});
  QCoreApplication::sendEvent(list->viewport(), &wheel);
  EXPECT_EQ(target->seen, Types{kWheel}) << "the list's wheel arrives at its viewport";
}

TEST(CHookMessage, UnhookingLeavesTheControlAsBefore) {
  CRecorder window;
  auto* target = new CRecorder(&window);
  auto* first = new CRecorder(&window);
  auto* second = new CRecorder(&window);
  {
    CHookMessage never;  // destroyed without Install
  }
  {
    CHookMessage hook;
    hook.Install(target, first, 7);
    hook.Install(target, second, 7);  // moves the hook
    // The hook is still alive at this point, so it is the second Install, not the destructor, that
    // released the first control.
    SendWheelKeyDownKeyUp(*first);
    EXPECT_EQ(first->seen, (Types{kWheel, kDown, kUp})) << "the old control is let go";
  }
  SendWheelKeyDownKeyUp(*second);
  EXPECT_EQ(second->seen, (Types{kWheel, kDown, kUp})) << "destroying the hook lets go";
  // Neither control was hooked when its events were sent, so the target must have received nothing
  // in the whole test.
  EXPECT_EQ(target->seen, Types{});
}

TEST(CHookMessage, OutlivingTheControlOrTheTargetIsHarmless) {
  // The window is held by pointer so that it can be destroyed before the hook, against the usual
  // reverse order of declaration.
  auto window = std::make_unique<CRecorder>();
  auto* target = new CRecorder(window.get());
  auto* control = new CRecorder(window.get());
  CHookMessage hook;
  hook.Install(target, control, 7);
  // The hook still holds its place on the control but has lost its target. It must notice this and
  // let events through, neither using the dead pointer nor swallowing them.
  delete target;
  SendWheelKeyDownKeyUp(*control);
  EXPECT_EQ(control->seen, (Types{kWheel, kDown, kUp})) << "with the target gone, the control keeps its events";
  // Deleting the window deletes the control. The hook's own destructor runs after this, at the end
  // of the test, and must not touch the deleted control.
  window.reset();  // the control goes before the hook
}

TEST(CHookMessage, TwoControlsHookedToEachOtherDoNotLoop) {
  CRecorder window;
  auto* tool = new CRecorder(&window);
  auto* view = new CRecorder(&window);
  CHookMessage toView;
  CHookMessage toTool;
  // An event for tool goes to view, where the second hook would send it back to tool, where the
  // first would catch it again. The guard has to let it through at the view.
  toView.Install(view, tool, 7);
  toTool.Install(tool, view, 7);  // without a guard each would send it back, without end
  SendWheelKeyDownKeyUp(*tool);
  EXPECT_EQ(view->seen, (Types{kWheel, kDown, kUp})) << "sent once across, then taken there";
  EXPECT_EQ(tool->seen, Types{});
  // A second batch, sent from the other side, also shows that the guard is lifted after each
  // event; if it stayed set, view would keep these events and tool would stay empty.
  SendWheelKeyDownKeyUp(*view);
  EXPECT_EQ(tool->seen, (Types{kWheel, kDown, kUp})) << "the other way round as well";
}

TEST(CHookMessage, AChainPassesAnEventOnToItsEnd) {
  CRecorder window;
  auto* tool = new CRecorder(&window);
  auto* document = new CRecorder(&window);
  auto* main = new CRecorder(&window);
  CHookMessage first;
  CHookMessage second;
  // The event sent to tool is redirected to document and there, still inside the first delivery,
  // caught by the second hook and sent to main. A guard that blocked all nested redirection would
  // leave it at document, so the guard has to tell a loop from a longer path.
  first.Install(document, tool, CHookMessage::kKeyDown);
  second.Install(main, document, CHookMessage::kKeyDown);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QCoreApplication::sendEvent(tool, &press);
  EXPECT_EQ(main->seen, Types{kDown}) << "the loop guard must not stop a chain without a loop";
  EXPECT_EQ(document->seen, Types{});
}

}  // namespace
}  // namespace tesk
