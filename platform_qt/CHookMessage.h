// Sends chosen input events of one control to another instead: the wheel and
// key presses over a list or a preview reach the control that should react.
// The owning window holds one as a member beside both controls.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>

namespace tesk {

class CHookMessage final : public QObject {
public:
  // Which events are redirected; combinable.
  static constexpr std::uint8_t kWheel = 1;
  static constexpr std::uint8_t kKeyDown = 2;
  static constexpr std::uint8_t kKeyUp = 4;

  CHookMessage();
  // Leaves the control as it was before Install; harmless when never installed
  // and when the control is already gone.
  ~CHookMessage() override;
  CHookMessage(const CHookMessage&) = delete;
  CHookMessage& operator=(const CHookMessage&) = delete;

  // From now on the control's events named by flags go to target and are not
  // seen by the control; all others reach it as before. A second call moves
  // the hook to the new control.
  void Install(QWidget* target, QWidget* control, std::uint8_t flags);

  // The hooked control's events pass here first.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Uninstall();

  QPointer<QWidget> target_;
  QPointer<QWidget> control_;
  QPointer<QWidget> viewport_;  // a scroll area's viewport, which gets its mouse events
  std::uint8_t flags_ = 0;
};

}  // namespace tesk
