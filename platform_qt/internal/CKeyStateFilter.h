// Key and mouse-button state as of the last input event processed, kept by an
// application-wide event filter: X11 and Wayland cannot be asked for the live
// state of ordinary keys. User-interface thread only.
#pragma once

#include "platform/VirtualKeys.h"

#include "platform_qt/CApplicationEventFilter.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <unordered_map>

class QKeyEvent;

namespace tesk::platform_qt::internal {

// Watches every event of the application, when there is one.
class CKeyStateFilter final : public CApplicationEventFilter {
public:
  bool IsDown(std::uint16_t virtualKey) const;
  void Clear();

  // Observes only: every event goes on to its receiver.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void SyncModifiers(Qt::KeyboardModifiers modifiers);
  void SyncButtons(Qt::MouseButtons buttons);
  void OnKey(const QKeyEvent& event, bool down);

  std::array<bool, platform::vk::kCodeCount> down_{};
  // The code each held key was pressed under, by the key's scan code: the
  // character, and so the code, of a key can change while it is held (Shift
  // released first), and its release must still clear what its press set.
  std::unordered_map<std::uint32_t, std::uint16_t> heldByScanCode_;
};

}  // namespace tesk::platform_qt::internal
