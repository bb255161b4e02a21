// TButtonControl: what buttons, check boxes and radio buttons share — the
// caption ("&" marks the access key) on a Qt button, whose own clicks (mouse
// and keyboard) are the OnClick events.
#pragma once

#include "platform_qt/TControl.h"

class QAbstractButton;

namespace tesk {

class TButtonControl : public TControl {
protected:
  TButtonControl(TControl* parent, QAbstractButton* button);
  QAbstractButton* Button() const { return button_; }

  std::string ReadCaption() const override;
  void WriteCaption(const std::string& sjis) override;
  bool ClicksFromMouse() const override { return false; }

private:
  QAbstractButton* button_;
};

}  // namespace tesk
