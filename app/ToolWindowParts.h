// What the tool windows share: wheel turns over them act on the active
// document as over its canvas, the Tab key hides them and brings each
// back only when the user left it open, and their places are stored alike.
#pragma once

#include "app/ToolWindowPlace.h"
#include "core/CConfigFile.h"
#include "platform_qt/TForm.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWheelEvent>

#include <functional>
#include <optional>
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

// Puts the window at the place its section keeps and tells in leftOpen
// whether the user left it open; false, neither touched, when the section
// keeps no place. A stored client size is set even when only one side of it
// is stored.
inline bool LoadToolWindowPlace(const CConfigFile& config, const char* section, TPlaceSize size, TForm& window,
                                bool& leftOpen) {
  const std::optional<TToolWindowPlace> place = ReadToolWindowPlace(config, section, size);
  if (!place) return false;
  window.SetLeft(place->left);
  if (place->top) window.SetTop(*place->top);
  if (size == TPlaceSize::kClient) {
    window.SetClientSize(place->width.value_or(window.GetClientWidth()),
                         place->height.value_or(window.GetClientHeight()));
  } else {
    if (place->width) window.SetWidth(*place->width);
    if (place->height) window.SetHeight(*place->height);
  }
  leftOpen = place->visible;
  return true;
}

// The window's place, the size its section keeps, and whether the user left it open.
inline void SaveToolWindowPlace(CConfigFile& config, const char* section, TPlaceSize size, const TForm& window,
                                bool leftOpen) {
  const bool client = size == TPlaceSize::kClient;
  WriteToolWindowPlace(config, section, size,
                       {window.GetLeft(), window.GetTop(), client ? window.GetClientWidth() : window.GetWidth(),
                        client ? window.GetClientHeight() : window.GetHeight(), leftOpen});
}

// The outer place and size of a window, as the windows that place themselves
// beside another one read it.
inline void ReadBounds(const TForm& form, int& left, int& top, int& width, int& height) {
  left = form.GetLeft();
  top = form.GetTop();
  width = form.GetWidth();
  height = form.GetHeight();
}

}  // namespace tesk
