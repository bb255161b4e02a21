// TLabel: a text label. With AutoSize (on, as in the VCL) it takes the
// size of its caption whenever the caption changes.
#pragma once

#include "platform_qt/TCanvas.h"
#include "platform_qt/TControl.h"

class QLabel;

namespace tesk {

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

class TLabel : public TControl {
public:
  explicit TLabel(TControl* parent);
  bool GetAutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  void SetAlignment(TAlignment alignment);
  void SetFontColor(TColor color);

protected:
  std::string ReadCaption() const override;
  void WriteCaption(const std::string& sjis) override;

private:
  QLabel* label_;
  bool autoSize_ = true;
};

}  // namespace tesk
