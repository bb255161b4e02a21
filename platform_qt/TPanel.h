// TPanel: a raised panel that holds other controls, its caption centred.
#pragma once

#include "platform_qt/TControl.h"

class QLabel;

namespace tesk {

enum class TPanelBevel { bvNone, bvLowered, bvRaised };

class TPanel : public TControl {
public:
  explicit TPanel(TControl* parent);
  void SetBevelOuter(TPanelBevel bevel);

protected:
  std::string ReadCaption() const override;
  void WriteCaption(const std::string& sjis) override;

private:
  QLabel* frame_;
};

}  // namespace tesk
