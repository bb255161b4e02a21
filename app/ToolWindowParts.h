// What the tool windows share: wheel turns over them act on the active
// document as over its canvas, the Tab key hides them and brings each
// back only when the user left it open, and their places are stored alike.
#pragma once

#include "core/CConfigFile.h"
#include "platform_qt/TForm.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWheelEvent>

#include <functional>
#include <utility>

namespace tesk {

// Watches a window's client while it lives: each wheel turn goes to the
// handler (down: towards the user) and no further.
class CWheelForwarder final : public QObject {
public:
  CWheelForwarder(QObject* watched, std::function<void(bool down)> turned)
      : watched_(watched), turned_(std::move(turned)) {
    watched_->installEventFilter(this);
  }
  ~CWheelForwarder() override {
    if (watched_) watched_->removeEventFilter(this);
  }
  CWheelForwarder(const CWheelForwarder&) = delete;
  CWheelForwarder& operator=(const CWheelForwarder&) = delete;

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return false;
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (delta != 0) turned_(delta < 0);
    return true;
  }

private:
  QPointer<QObject> watched_;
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

// A tool window's place and whether the user left it open, in its section.
inline void SaveToolWindowPlace(CConfigFile& config, const char* section, const TForm& window, bool leftOpen) {
  config.SetNum(section, "Left", window.GetLeft());
  config.SetNum(section, "Top", window.GetTop());
  config.SetBool(section, "Visible", leftOpen);
}

}  // namespace tesk
