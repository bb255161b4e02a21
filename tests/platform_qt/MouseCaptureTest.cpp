// Mouse capture: the capturing window gets the moves and the release over
// other windows, and loses the capture when hidden or destroyed; the pointer
// position and the screen <-> window mapping.
#include "platform_qt/MouseCapture.h"

#include "platform_qt/WindowHandle.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

namespace tesk {
namespace {

using platform_qt::ToWindowHandle;

// Sends mouse events to one window and checks which of two recording widgets gets them while a
// capture is held, replaced, released or lost. Each recorder appends the type and local position
// of every press, move and release it receives, so a test reads the routing from the two lists.
// The fixture waits until both windows are exposed before a test starts. Capture is global to the
// program, so TearDown releases it and no test inherits the holder of the one before.
struct TSeen {
  QEvent::Type type;
  QPoint at;
};

class CMouseRecorder : public QWidget {
public:
  CMouseRecorder(int x, int y) {
    // With a frame, the client area would start below and right of the given position, and the
    // coordinate sums in the tests would be off.
    setWindowFlag(Qt::FramelessWindowHint);
    // Without tracking, Qt delivers moves only while a button is held, and the moves here come
    // with none down.
    setMouseTracking(true);
    setGeometry(x, y, 100, 80);
    show();
  }
  std::vector<TSeen> seen;

protected:
  void mouseMoveEvent(QMouseEvent* e) override { seen.push_back({e->type(), e->position().toPoint()}); }
  void mousePressEvent(QMouseEvent* e) override { seen.push_back({e->type(), e->position().toPoint()}); }
  void mouseReleaseEvent(QMouseEvent* e) override { seen.push_back({e->type(), e->position().toPoint()}); }
};

class MouseCapture : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  }
  void TearDown() override { ReleaseCapture(); }

  // The two areas do not overlap: canvas spans x 0 to 99, other starts at x 300.
  CMouseRecorder canvas{0, 0};
  CMouseRecorder other{300, 50};
};

TEST_F(MouseCapture, TheCapturingWindowGetsTheMovesAndTheReleaseOverAnotherWindow) {
  EXPECT_EQ(SetCapture(ToWindowHandle(&canvas)), nullptr);
  EXPECT_EQ(GetCapture(), ToWindowHandle(&canvas));
  QTest::mouseMove(other.windowHandle(), {10, 20});
  QTest::mouseRelease(other.windowHandle(), Qt::LeftButton, {}, {10, 20});
  ASSERT_EQ(canvas.seen.size(), 2u) << "both went to the capturing window";
  EXPECT_EQ(canvas.seen[0].type, QEvent::MouseMove);
  // other stands at (300, 50), so its point (10, 20) is (310, 70) on the screen; canvas at the
  // origin reads the same numbers, far outside its own 100 by 80.
  EXPECT_EQ(canvas.seen[0].at, QPoint(310, 70)) << "in the capturing window's own points";
  EXPECT_EQ(canvas.seen[1].type, QEvent::MouseButtonRelease);
  EXPECT_EQ(canvas.seen[1].at, QPoint(310, 70));
  EXPECT_TRUE(other.seen.empty());

  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  QTest::mouseMove(other.windowHandle(), {30, 20});
  ASSERT_EQ(other.seen.size(), 1u) << "after the release the pointer's own window has its moves";
  EXPECT_EQ(other.seen[0].at, QPoint(30, 20));
}

TEST_F(MouseCapture, ANewCaptureAnswersThePreviousAndAHiddenWindowTakesNone) {
  SetCapture(ToWindowHandle(&canvas));
  EXPECT_EQ(SetCapture(ToWindowHandle(&other)), ToWindowHandle(&canvas));
  EXPECT_EQ(GetCapture(), ToWindowHandle(&other));
  QWidget hidden;
  EXPECT_EQ(SetCapture(ToWindowHandle(&hidden)), ToWindowHandle(&other));
  EXPECT_EQ(GetCapture(), ToWindowHandle(&other)) << "a hidden window cannot take the mouse";
  // A null handle answers the holder and leaves it in place; ending a capture takes
  // ReleaseCapture.
  EXPECT_EQ(SetCapture(nullptr), ToWindowHandle(&other));
  EXPECT_EQ(GetCapture(), ToWindowHandle(&other));
}

TEST_F(MouseCapture, HidingOrDestroyingTheWindowEndsTheCapture) {
  SetCapture(ToWindowHandle(&canvas));
  canvas.hide();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "Qt's grab would keep the pointer from the other windows";

  auto* child = new CMouseRecorder(0, 0);
  auto parent = std::make_unique<QWidget>();
  parent->show();
  // setParent hides the widget and turns it from a window into a child, hence the second show().
  child->setParent(parent.get());
  child->show();
  SetCapture(ToWindowHandle(child));
  parent->hide();
  EXPECT_EQ(GetCapture(), nullptr) << "hidden with its parent";

  parent->show();
  SetCapture(ToWindowHandle(child));
  ASSERT_EQ(GetCapture(), ToWindowHandle(child));
  // Deletes child too, so the pointer must not be used from here on.
  parent.reset();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  QTest::mouseMove(other.windowHandle(), {5, 5});
  EXPECT_FALSE(other.seen.empty()) << "the moves reach the window under the pointer again";
}

TEST_F(MouseCapture, ThePointerPositionAndTheMappingBetweenScreenAndWindow) {
  QCursor::setPos(345, 67);
  int x = 0;
  int y = 0;
  ASSERT_TRUE(GetCursorPos(x, y));
  EXPECT_EQ(x, 345);
  EXPECT_EQ(y, 67);
  // x and y are both input and output: 345 - 300 = 45 and 67 - 50 = 17, and mapping back restores
  // them.
  ASSERT_TRUE(ScreenToClient(ToWindowHandle(&other), x, y));
  EXPECT_EQ(x, 45);
  EXPECT_EQ(y, 17);
  ASSERT_TRUE(ClientToScreen(ToWindowHandle(&other), x, y));
  EXPECT_EQ(x, 345);
  EXPECT_EQ(y, 67);
  x = 1;
  EXPECT_FALSE(ScreenToClient(nullptr, x, y));
  EXPECT_FALSE(ClientToScreen(nullptr, x, y));
  EXPECT_EQ(x, 1) << "untouched for no window";
}

}  // namespace
}  // namespace tesk
