// The common control: geometry and state over the widget, and the event
// filter that turns Qt's mouse, key and resize events into the VCL's.
#include "platform_qt/TControl.h"

#include "platform_qt/CWindowSurface.h"
#include "platform_qt/QtVirtualKeys.h"
#include "platform_qt/internal/FramePosition.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace tesk {
namespace platform_qt {

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (modifiers & Qt::ShiftModifier) s |= ssShift;
  if (modifiers & Qt::AltModifier) s |= ssAlt;
  if (modifiers & Qt::ControlModifier) s |= ssCtrl;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

// Watches the client widget (mouse, keys, paint, resize) and the outer one.
// A form resizes with its client: the client may take its new size only
// after the frame's (a document window's maximising lays it out later), and
// the handlers lay their controls out by the client's size.
class CControlEvents final : public QObject {
public:
  explicit CControlEvents(TControl& control) : control_(control) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    TControl& c = control_;
    const bool onClient = watched == c.Client();
    const bool onMouse = watched == c.mouse_;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease:
        if (onMouse) Mouse(*static_cast<QMouseEvent*>(event));
        break;
      case QEvent::MouseMove:
        if (onMouse && c.OnMouseMove) {
          const auto& m = *static_cast<QMouseEvent*>(event);
          const QPoint p = m.position().toPoint();
          c.OnMouseMove(ShiftStateOf(m.modifiers(), m.buttons()), p.x(), p.y());
        }
        break;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (onClient) return Key(*static_cast<QKeyEvent*>(event));
        break;
      case QEvent::Paint:
        if (onClient) c.Paint();
        break;
      case QEvent::Resize:
        if (watched == c.Client() && c.OnResize) c.OnResize();
        break;
      default:
        break;
    }
    return false;
  }

private:
  static bool ToButton(Qt::MouseButton qt, TMouseButton& out) {
    if (qt == Qt::LeftButton) out = TMouseButton::mbLeft;
    else if (qt == Qt::RightButton) out = TMouseButton::mbRight;
    else if (qt == Qt::MiddleButton) out = TMouseButton::mbMiddle;
    else return false;
    return true;
  }

  void Mouse(const QMouseEvent& m) {
    TControl& c = control_;
    TMouseButton button{};
    if (!ToButton(m.button(), button)) return;
    const QPoint p = m.position().toPoint();
    const TShiftState shift = ShiftStateOf(m.modifiers(), m.buttons());
    const bool left = button == TMouseButton::mbLeft;
    if (m.type() == QEvent::MouseButtonPress) {
      if (left) clicked_ = true;
      if (c.OnMouseDown) c.OnMouseDown(button, shift, p.x(), p.y());
    } else if (m.type() == QEvent::MouseButtonDblClick) {
      if (left && c.OnDblClick) c.OnDblClick();
    } else {
      const bool click = left && clicked_ && c.ClicksFromMouse() && c.mouse_->rect().contains(p);
      if (left) clicked_ = false;
      if (click) c.Click();
      if (c.OnMouseUp) c.OnMouseUp(button, shift, p.x(), p.y());
    }
  }

  bool Key(const QKeyEvent& k) {
    TControl& c = control_;
    // A held key repeats as presses alone, as the windows expect; X sends a
    // release before each repeated press.
    if (k.type() == QEvent::KeyRelease && k.isAutoRepeat()) return false;
    const auto& handler = k.type() == QEvent::KeyPress ? c.OnKeyDown : c.OnKeyUp;
    if (!handler) return false;
    std::uint16_t key = VirtualKeyFromQtKey(k.key(), k.modifiers());
    if (key == 0) return false;
    handler(key, ShiftStateOf(k.modifiers(), Qt::NoButton));
    return key == 0;
  }

  TControl& control_;
  bool clicked_ = false;  // a left press began here and has not been released
};

}  // namespace platform_qt

TControl::TControl(TControl* parent, QWidget* widget, QWidget* client, bool withSurface)
    : parent_(parent), widget_(widget), client_(client ? client : widget), mouse_(client_),
      events_(std::make_unique<platform_qt::CControlEvents>(*this)) {
  if (parent) {
    if (!widget->parentWidget()) widget->setParent(parent->Client());
    widget->show();  // controls are visible unless hidden; forms start hidden
  }
  if (withSurface) platform_qt::CWindowSurface::Of(client_);
  client_->installEventFilter(events_.get());
  if (widget_ != client_) widget_->installEventFilter(events_.get());
}

TControl::~TControl() {
  // A Qt parent may have deleted the widget already.
  if (client_) client_->removeEventFilter(events_.get());
  if (widget_) widget_->removeEventFilter(events_.get());
  if (mouse_) mouse_->removeEventFilter(events_.get());
  delete widget_.data();
}

void TControl::TakeMouseFrom(QWidget* widget) {
  if (mouse_ && mouse_ != client_ && mouse_ != widget_) mouse_->removeEventFilter(events_.get());
  mouse_ = widget;
  widget->installEventFilter(events_.get());
}

int TControl::GetLeft() const { return widget_->x(); }
int TControl::GetTop() const { return widget_->y(); }
int TControl::GetWidth() const { return widget_->width(); }
int TControl::GetHeight() const { return widget_->height(); }
void TControl::SetLeft(int v) { platform_qt::internal::MoveFrame(*widget_, QPoint(v, widget_->y())); }
void TControl::SetTop(int v) { platform_qt::internal::MoveFrame(*widget_, QPoint(widget_->x(), v)); }
void TControl::SetWidth(int v) { platform_qt::internal::ResizeKeepingFrame(*widget_, QSize(v, widget_->height())); }
void TControl::SetHeight(int v) { platform_qt::internal::ResizeKeepingFrame(*widget_, QSize(widget_->width(), v)); }
void TControl::SetBounds(int left, int top, int width, int height) {
  platform_qt::internal::ResizeKeepingFrame(*widget_, QSize(width, height));
  platform_qt::internal::MoveFrame(*widget_, QPoint(left, top));
}
int TControl::GetClientWidth() const { return client_->width(); }
int TControl::GetClientHeight() const { return client_->height(); }

bool TControl::GetEnabled() const { return widget_->isEnabled(); }
void TControl::SetEnabled(bool on) { widget_->setEnabled(on); }
bool TControl::GetVisible() const { return !widget_->isHidden(); }
void TControl::SetVisible(bool on) { widget_->setVisible(on); }

void TControl::SetFocus() { client_->setFocus(Qt::OtherFocusReason); }
void TControl::Repaint() { client_->repaint(); }
void TControl::Invalidate() { client_->update(); }

}  // namespace tesk
