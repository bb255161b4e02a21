// "流線": speed lines in a direction typed or picked on a compass, with two
// presets, previewed on the canvas at two speeds and drawn onto the current
// layer in the foreground colour as one undo step; on a 1-bit layer the
// result may go through a 70-line halftone screen so that the tapered ends
// fade out in dots. The form is made once and keeps its controls between
// openings; the seed is new for each. User-interface thread only.
#pragma once

#include "core/MathUtil.h"
#include "filters/EffectLineDialog.h"
#include "image/CImage32.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TPaintBox.h"

namespace tesk {

struct SpeedLineGenerator;
class TMainForm;

// The halftone screen's ruling, lines per inch.
inline constexpr int kSpeedLineHalftoneLines = 70;

class TFormFilterRyusen : public TFormEffectLine {
public:
  explicit TFormFilterRyusen(TMainForm& mainForm);

  // The command's start: the seed and the check boxes' enabling by depth.
  void Prepare();
  // The angle box's whole degrees in radians; false for text that is no integer.
  bool GetAngle(double& radians) const;
  void ReadParams(SpeedLineGenerator& g) const;
  void ApplyFilter() override;
  void DrawPaintBox();
  // The preset of ComboBoxType's item applied, then one full preview.
  void ButtonResetClick();

  TPaintBox PaintBox{this};
  TLabel LabelRad{this};
  TComboBox ComboBoxRad{this};
  TLabel LabelDegree{this};
  TCheckBox CheckBoxNuki{this};
  TCheckBox CheckBoxHalftone{this};
  TComboBox ComboBoxType{this};

private:
  void Generate(const TUseGenerator& use) const override;
  double Key() const override;
  void PaintBoxMouseMove(TShiftState shift, int x, int y);
  void AngleChanged();

  CImage32 backBuffer_;
  double angle_ = kHalfPi;  // the last angle whose text was an integer
};

// The Filter menu's 流線 command.
void ExecuteFilterRyusen(TMainForm& mainForm, TFormFilterRyusen& dialog);

}  // namespace tesk
