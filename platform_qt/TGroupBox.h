// TGroupBox: a framed box with its caption in the frame's top edge, holding
// other controls; as in the VCL its client area is the whole box, the
// caption's band included, and the radio buttons in it form one group.
#pragma once

#include "platform_qt/TControl.h"

class QGroupBox;

namespace tesk {

class TGroupBox : public TControl {
public:
  explicit TGroupBox(TControl* parent);

protected:
  std::string ReadCaption() const override;
  void WriteCaption(const std::string& sjis) override;

private:
  QGroupBox* box_;
};

}  // namespace tesk
