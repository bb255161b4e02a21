// TControl: what every control of the VCL-like layer shares — the bounds in
// the parent's client coordinates, Enabled, Visible, the caption, and the
// mouse, key, resize and click events with the VCL's arguments and order.
// A control owns its Qt widget (deleted with the control, unless a Qt parent
// deleted it first) and gives it the parent control's client area as its Qt
// parent. Texts (Caption, Text, items) are engine text, Shift_JIS, as the
// engine holds them; the layer converts them to and from Qt's strings.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QPointer>
#include <QWidget>


namespace tesk {

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// The VCL's shift state as a set of bits.
using TShiftState = std::uint32_t;
inline constexpr TShiftState ssShift = 1u << 0;
inline constexpr TShiftState ssAlt = 1u << 1;
inline constexpr TShiftState ssCtrl = 1u << 2;
inline constexpr TShiftState ssLeft = 1u << 3;
inline constexpr TShiftState ssRight = 1u << 4;
inline constexpr TShiftState ssMiddle = 1u << 5;
inline constexpr TShiftState ssDouble = 1u << 6;

namespace platform_qt {
class CControlEvents;
}

class TControl {
public:
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  int GetLeft() const;
  int GetTop() const;
  int GetWidth() const;
  int GetHeight() const;
  void SetLeft(int v);
  void SetTop(int v);
  void SetWidth(int v);
  void SetHeight(int v);
  void SetBounds(int left, int top, int width, int height);
  // The client area's size (the whole control but for forms).
  int GetClientWidth() const;
  int GetClientHeight() const;

  bool GetEnabled() const;
  void SetEnabled(bool on);
  // The control's own setting, as the VCL keeps it: true even while a hidden
  // parent keeps the control off the screen.
  bool GetVisible() const;
  void SetVisible(bool on);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

  // Shift_JIS. Controls without a caption of their own keep it unshown.
  std::string GetCaption() const { return ReadCaption(); }
  void SetCaption(const std::string& sjis) { WriteCaption(sjis); }

  TControl* GetParent() const { return parent_; }
  void SetFocus();
  void Repaint();
  void Invalidate();

  // The widget that is placed and sized, and the one children and mouse
  // events live in (the same widget for all but forms).
  QWidget* Widget() const { return widget_.data(); }
  QWidget* Client() const { return client_.data(); }

  // Left-button click: after the down and before the up event, when the up
  // event is inside the control; buttons and check boxes also click from
  // the keyboard and from their program changes, as their VCL classes do.
  std::function<void()> OnClick;
  // A double click arrives as down, up, double-click, up: the second press
  // gives OnDblClick only, and its release OnMouseUp (no click).
  std::function<void()> OnDblClick;
  std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseDown;
  std::function<void(TShiftState, int x, int y)> OnMouseMove;
  std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseUp;
  // Virtual-key codes; a handler that sets key to 0 keeps the key from the
  // control.
  std::function<void(std::uint16_t& key, TShiftState)> OnKeyDown;
  std::function<void(std::uint16_t& key, TShiftState)> OnKeyUp;
  // The client's size changed (a form's client is laid out after its frame:
  // a maximised document window's client takes its size only then).
  std::function<void()> OnResize;

protected:
  // Takes the widget (and the client widget inside it, or null for the same)
  // and puts it into the parent's client area. withSurface gives the client
  // a backing image, made before the events are hooked so that OnPaint runs
  // before the image is copied out.
  TControl(TControl* parent, QWidget* widget, QWidget* client = nullptr, bool withSurface = false);

  virtual std::string ReadCaption() const { return caption_; }
  virtual void WriteCaption(const std::string& sjis) { caption_ = sjis; }
  // Whether the left button's press and release make a click (false where
  // the Qt widget tells its own clicks).
  virtual bool ClicksFromMouse() const { return true; }
  // A paint event of the client, before its backing image is shown.
  virtual void Paint() {}
  // Takes the mouse events from this widget inside the control (a scroll
  // area's viewport) in place of the client; positions are the widget's.
  void TakeMouseFrom(QWidget* widget);
  // Fires a click the Qt widget told.
  void Click() const {
    if (OnClick) OnClick();
  }

private:
  friend class platform_qt::CControlEvents;

  TControl* parent_;
  QPointer<QWidget> widget_;
  QPointer<QWidget> client_;
  QPointer<QWidget> mouse_;  // where the mouse events are read: the client, or a widget inside it
  std::unique_ptr<platform_qt::CControlEvents> events_;
  std::string caption_;
};

}  // namespace tesk
