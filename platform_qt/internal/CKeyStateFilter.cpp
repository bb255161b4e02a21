// The application-wide key-state filter.
#include "platform_qt/internal/CKeyStateFilter.h"

#include "platform/VirtualKeys.h"
#include "platform_qt/QtVirtualKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace tesk::platform_qt::internal {

namespace vk = platform::vk;

bool CKeyStateFilter::IsDown(std::uint16_t virtualKey) const {
  return virtualKey < down_.size() && down_[virtualKey];
}

void CKeyStateFilter::Clear() {
  down_.fill(false);
  heldByScanCode_.clear();
}

bool CKeyStateFilter::eventFilter(QObject*, QEvent* event) {
  // A key event passes through the filter once per receiver it is offered to
  // (window, widget, parents); setting the same state again is harmless.
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:  // a key that triggers a shortcut sends no KeyPress
      OnKey(*static_cast<QKeyEvent*>(event), true);
      break;
    case QEvent::KeyRelease:
      OnKey(*static_cast<QKeyEvent*>(event), false);
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      const auto& mouse = *static_cast<QMouseEvent*>(event);
      SyncModifiers(mouse.modifiers());
      SyncButtons(mouse.buttons());
      break;
    }
    case QEvent::Wheel:
      SyncModifiers(static_cast<QWheelEvent*>(event)->modifiers());
      break;
    case QEvent::ApplicationDeactivate:
      // Keys released in another program never reach this one.
      Clear();
      break;
    case QEvent::ApplicationStateChange:
      if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() !=
          Qt::ApplicationActive) {
        Clear();
      }
      break;
    default:
      break;
  }
  return false;
}

// The modifiers an input event carries are the state after it, so they also
// catch a Shift or Ctrl pressed while another program had the focus.
void CKeyStateFilter::SyncModifiers(Qt::KeyboardModifiers modifiers) {
  down_[vk::kShift] = modifiers.testFlag(Qt::ShiftModifier);
  down_[vk::kControl] = modifiers.testFlag(Qt::ControlModifier);
  down_[vk::kMenu] = modifiers.testFlag(Qt::AltModifier);
}

void CKeyStateFilter::SyncButtons(Qt::MouseButtons buttons) {
  down_[vk::kLButton] = buttons.testFlag(Qt::LeftButton);
  down_[vk::kRButton] = buttons.testFlag(Qt::RightButton);
  down_[vk::kMButton] = buttons.testFlag(Qt::MiddleButton);
  down_[vk::kXButton1] = buttons.testFlag(Qt::BackButton);
  down_[vk::kXButton2] = buttons.testFlag(Qt::ForwardButton);
}

void CKeyStateFilter::OnKey(const QKeyEvent& event, bool down) {
  SyncModifiers(event.modifiers());
  // Held keys repeat as release-press pairs; the key stays down throughout.
  if (!down && event.isAutoRepeat()) return;
  const std::uint32_t scanCode = event.nativeScanCode();
  std::uint16_t code = VirtualKeyFromQtKey(event.key(), event.modifiers());
  if (scanCode != 0) {
    if (down) {
      if (code != 0) heldByScanCode_[scanCode] = code;
    } else if (const auto held = heldByScanCode_.find(scanCode); held != heldByScanCode_.end()) {
      code = held->second;
      heldByScanCode_.erase(held);
    }
  }
  if (code != 0 && code < down_.size()) down_[code] = down;
}

}  // namespace tesk::platform_qt::internal
