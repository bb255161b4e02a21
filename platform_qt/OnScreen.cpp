// Waiting for a window's first exposure.
#include "platform_qt/OnScreen.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace tesk::platform_qt {
namespace {

// Lives as a child of the window it watches, so it goes with it.
class COnScreenWatch final : public QObject {
public:
  COnScreenWatch(QWindow& window, std::function<void()> action) : QObject(&window), action_(std::move(action)) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Expose || !static_cast<QWindow*>(watched)->isExposed()) return false;
    watched->removeEventFilter(this);
    // Queued: the exposure paints the window first.
    QMetaObject::invokeMethod(
        this,
        [this] {
          std::function<void()> action = std::move(action_);
          deleteLater();  // before the action, which may close the window and so delete this
          action();
        },
        Qt::QueuedConnection);
    return false;
  }

private:
  std::function<void()> action_;
};

}  // namespace

void RunWhenOnScreen(QWidget& widget, std::function<void()> action) {
  QWidget* top = widget.window();
  top->winId();  // the window system's window exists from here on
  QWindow* window = top->windowHandle();
  if (window == nullptr) return;
  if (window->isExposed()) {
    QMetaObject::invokeMethod(top, std::move(action), Qt::QueuedConnection);
    return;
  }
  new COnScreenWatch(*window, std::move(action));
}

}  // namespace tesk::platform_qt
