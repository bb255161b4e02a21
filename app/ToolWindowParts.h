// What the tool windows share: wheel turns over them act on the active
// document as over its canvas, and the Tab key hides them and brings each
// back only when the user left it open.
#pragma once

#include "platform_qt/TForm.h"

#include <QEvent>
#include <QObject>
#include <QWheelEvent>

#include <functional>
#include <utility>

namespace tesk {

// Installed on a window's client: each wheel turn goes to the handler (down:
// towards the user) and no further.
class CWheelForwarder final : public QObject {
public:
  explicit CWheelForwarder(std::function<void(bool down)> turned) : turned_(std::move(turned)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return false;
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (delta != 0) turned_(delta < 0);
    return true;
  }

private:
  std::function<void(bool down)> turned_;
};

// Hiding takes every window; showing brings back one the user left open.
inline void ShowFromTabKey(TForm& window, bool leftOpen, bool show) {
  if (!show) {
    window.Hide();
  } else if (leftOpen) {
    window.Show();
  }
}

}  // namespace tesk
