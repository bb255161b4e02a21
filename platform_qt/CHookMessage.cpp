// The control hook, as an event filter on the control.
#include "platform_qt/CHookMessage.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

namespace tesk {

CHookMessage::CHookMessage() = default;

CHookMessage::~CHookMessage() { Uninstall(); }

void CHookMessage::Uninstall() {
  if (control_) control_->removeEventFilter(this);
  if (viewport_) viewport_->removeEventFilter(this);
  control_ = nullptr;
  viewport_ = nullptr;
}

void CHookMessage::Install(QWidget* target, QWidget* control, std::uint8_t flags) {
  Uninstall();
  target_ = target;
  control_ = control;
  flags_ = flags;
  if (!control) return;
  control->installEventFilter(this);
  // A list or preview that scrolls receives the mouse in its viewport, a
  // widget of its own; the hook covers the control as one window.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
    viewport_ = area->viewport();
    if (viewport_) viewport_->installEventFilter(this);
  }
}

namespace {

// The controls whose events are being sent on right now, innermost last. A
// hook whose target is among them would send the event back round the loop
// (two controls hooked to each other): the control then takes it itself.
std::vector<const QObject*>& ForwardingNow() {
  static std::vector<const QObject*> controls;
  return controls;
}

class CForwarding {
public:
  explicit CForwarding(const QObject* control) { ForwardingNow().push_back(control); }
  ~CForwarding() { ForwardingNow().pop_back(); }
  CForwarding(const CForwarding&) = delete;
  CForwarding& operator=(const CForwarding&) = delete;
};

bool IsForwarding(const QObject* control) {
  const auto& now = ForwardingNow();
  return std::find(now.begin(), now.end(), control) != now.end();
}

}  // namespace

bool CHookMessage::eventFilter(QObject*, QEvent* event) {
  std::uint8_t flag = 0;
  switch (event->type()) {
    case QEvent::Wheel: flag = kWheel; break;
    case QEvent::KeyPress: flag = kKeyDown; break;
    case QEvent::KeyRelease: flag = kKeyUp; break;
    default: return false;
  }
  if (!(flags_ & flag) || !target_ || IsForwarding(target_)) return false;
  const CForwarding forwarding(control_);

  if (flag == kWheel) {
    // The target reads the wheel at the same place on the screen.
    const auto& wheel = *static_cast<QWheelEvent*>(event);
    QWheelEvent moved(target_->mapFromGlobal(wheel.globalPosition()), wheel.globalPosition(),
                      wheel.pixelDelta(), wheel.angleDelta(), wheel.buttons(), wheel.modifiers(),
                      wheel.phase(), wheel.inverted(), wheel.source(), wheel.pointingDevice());
    QCoreApplication::sendEvent(target_, &moved);
  } else {
    QCoreApplication::sendEvent(target_, event);
  }
  // Taken: neither the control nor its parents see it.
  event->accept();
  return true;
}

}  // namespace tesk
