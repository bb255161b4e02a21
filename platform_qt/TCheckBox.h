// TCheckBox: a check box; as in the VCL, OnClick fires whenever Checked
// changes, by the user or by the program.
#pragma once

#include "platform_qt/TButtonControl.h"

namespace tesk {

class TCheckBox : public TButtonControl {
public:
  explicit TCheckBox(TControl* parent);
  bool GetChecked() const;
  void SetChecked(bool on);
};

}  // namespace tesk
