// "流線": speed lines in a direction typed or picked on a compass, with two
// presets, previewed on the canvas at two speeds and drawn onto the current
// layer in the foreground colour as one undo step; on a 1-bit layer the
// result may go through a 70-line halftone screen so that the tapered ends
// fade out in dots. The form is made once and keeps its controls between
// openings; the seed is new for each. User-interface thread only.
#pragma once

#include "core/MathUtil.h"
#include "filters/EffectLineSteps.h"
#include "image/CImage32.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TStatusBar.h"
#include "platform_qt/TTimer.h"
#include "platform_qt/TTrackBar.h"

namespace tesk {

struct SpeedLineGenerator;
class TMainForm;

// The halftone screen's ruling, lines per inch.
inline constexpr int kSpeedLineHalftoneLines = 70;

class TFormFilterRyusen : public TForm {
public:
  explicit TFormFilterRyusen(TMainForm& mainForm);

  // The command's start: the seed and the check boxes' enabling by depth.
  void Prepare();
  // The angle box's whole degrees in radians; false for text that is no integer.
  bool GetAngle(double& radians) const;
  void ReadParams(SpeedLineGenerator& g) const;
  void UpdatePreview(bool quick);
  void ApplyFilter();
  void DrawPaintBox();
  void UpdateLabels();
  void TimerTimer();
  // The preset of ComboBoxType's item applied, then one full preview.
  void ButtonResetClick();
  CEffectLineRun& Run() { return run_; }

  TPaintBox PaintBox{this};
  TLabel LabelLen{this};
  TTrackBar TrackBarLen{this};
  TLabel LabelLenValue{this};
  TLabel LabelWidth{this};
  TTrackBar TrackBarWidth{this};
  TLabel LabelWidthValue{this};
  TLabel LabelDensity{this};
  TTrackBar TrackBarDensity{this};
  TLabel LabelDensityValue{this};
  TLabel LabelLenRandom{this};
  TTrackBar TrackBarLenRandom{this};
  TLabel LabelLenRandomValue{this};
  TLabel LabelDensityRandom{this};
  TTrackBar TrackBarDensityRandom{this};
  TLabel LabelDensityRandomValue{this};
  TLabel LabelWidthRandom{this};
  TTrackBar TrackBarWidthRandom{this};
  TLabel LabelWidthRandomValue{this};
  TLabel LabelRad{this};
  TComboBox ComboBoxRad{this};
  TLabel LabelDegree{this};
  TCheckBox CheckBoxNuki{this};
  TCheckBox CheckBoxAADraw{this};
  TCheckBox CheckBoxHalftone{this};
  TComboBox ComboBoxType{this};
  TButton ButtonReset{this};
  TButton ButtonOK{this};
  TButton ButtonCancel{this};
  TStatusBar StatusBar{this};
  TTimer Timer;

private:
  void TrackBarLenChange();
  void PaintBoxMouseMove(TShiftState shift, int x, int y);
  void AngleChanged();
  void FullPreview();
  double Key() const;

  TMainForm& mainForm_;
  CEffectLineRun run_;
  CImage32 backBuffer_;
  double angle_ = kHalfPi;  // the last angle whose text was an integer
  bool resetting_ = false;
};

// The Filter menu's 流線 command.
void ExecuteFilterRyusen(TMainForm& mainForm, TFormFilterRyusen& dialog);

}  // namespace tesk
