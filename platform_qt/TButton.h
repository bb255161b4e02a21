// TButton: a push button; OnClick fires for the mouse and the keyboard, and
// a button with a ModalResult sets it on its form (closing a modal form).
#pragma once

#include "platform_qt/TButtonControl.h"
#include "platform_qt/TForm.h"

namespace tesk {

class TButton : public TButtonControl {
public:
  explicit TButton(TControl* parent);
  TModalResult ModalResult = mrNone;
  // The button pressed by Enter in its form.
  void SetDefault(bool on);
  // The button pressed by Escape in its form.
  void SetCancel(bool on);
  // The name of the Qt property that marks a Cancel button for its form.
  static constexpr const char* kCancelProperty = "vclCancel";
};

}  // namespace tesk
