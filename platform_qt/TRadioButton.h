// TRadioButton: a radio button; the radio buttons of one parent exclude each
// other. OnClick fires when the button becomes checked, by the user or by
// the program, as in the VCL.
#pragma once

#include "platform_qt/TButtonControl.h"

namespace tesk {

class TRadioButton : public TButtonControl {
public:
  explicit TRadioButton(TControl* parent);
  bool GetChecked() const;
  void SetChecked(bool on);
};

}  // namespace tesk
