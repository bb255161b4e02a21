// Mouse capture over Qt's mouse grab. Qt sends a grabbing widget the mouse
// events of all the application's windows and asks the window system for the
// pointer outside them; what it does not do is let go when the widget is
// hidden, so a watcher does that.
#include "platform_qt/MouseCapture.h"

#include "platform_qt/WindowHandle.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace tesk {
namespace {

class CCaptureWatch final : public QObject {
public:
  void Watch(QWidget* widget) {
    Stop();
    widget_ = widget;
    widget_->installEventFilter(this);
    widget_->grabMouse();
  }

  void Stop() {
    if (!widget_) return;
    widget_->removeEventFilter(this);
    if (QWidget::mouseGrabber() == widget_) widget_->releaseMouse();
    widget_ = nullptr;
  }

  // Null once the widget is gone: Qt's own grab ends with it.
  QWidget* Widget() const { return widget_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::Hide) Stop();
    return false;
  }

private:
  QPointer<QWidget> widget_;
};

// Made with the first capture, never destroyed: it must outlive every widget.
CCaptureWatch& Watch() {
  static auto* watch = new CCaptureWatch;
  return *watch;
}

bool HaveGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

platform::TWindowHandle SetCapture(platform::TWindowHandle window) {
  const platform::TWindowHandle previous = GetCapture();
  QWidget* widget = platform_qt::ToWidget(window);
  if (!widget || !widget->isVisible()) return previous;
  Watch().Watch(widget);
  return previous;
}

void ReleaseCapture() { Watch().Stop(); }

platform::TWindowHandle GetCapture() {
  QWidget* widget = Watch().Widget();
  // Qt's grab may have moved on (a popup menu takes it): then no one of ours has it.
  if (widget && QWidget::mouseGrabber() != widget) Watch().Stop();
  return platform_qt::ToWindowHandle(Watch().Widget());
}

bool GetCursorPos(int& x, int& y) {
  if (!HaveGui()) return false;
  const QPoint at = QCursor::pos();
  x = at.x();
  y = at.y();
  return true;
}

namespace {

// Maps the point through the widget's mapping in place; false for no widget.
bool MapPoint(platform::TWindowHandle window, int& x, int& y, QPoint (QWidget::*map)(const QPoint&) const) {
  const QWidget* widget = platform_qt::ToWidget(window);
  if (!widget) return false;
  const QPoint at = (widget->*map)(QPoint(x, y));
  x = at.x();
  y = at.y();
  return true;
}

}  // namespace

bool ScreenToClient(platform::TWindowHandle window, int& x, int& y) {
  return MapPoint(window, x, y, &QWidget::mapFromGlobal);
}

bool ClientToScreen(platform::TWindowHandle window, int& x, int& y) {
  return MapPoint(window, x, y, &QWidget::mapToGlobal);
}

}  // namespace tesk
