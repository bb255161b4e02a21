// "集中線": concentration lines placed on a thumbnail of the page and tuned
// by their bars, previewed on the canvas at two speeds and drawn onto the
// current layer in the foreground colour as one undo step. The form is
// made once; its controls keep their values between openings, while the
// centre and the seed are new for each. User-interface thread only.
#pragma once

#include "filters/EffectLineSteps.h"
#include "image/CImage32.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TStatusBar.h"
#include "platform_qt/TTimer.h"
#include "platform_qt/TTrackBar.h"
#include "platform_qt/TUpDown.h"

namespace tesk {

struct ConcentrationLineGenerator;
class TMainForm;

class TFormFilterConcent : public TForm {
public:
  explicit TFormFilterConcent(TMainForm& mainForm);

  // The command's start on the active document: thumbnail, seed, centre,
  // the anti-alias box's enabling, the timer.
  void Prepare();
  void ReadParams(ConcentrationLineGenerator& g) const;
  void UpdatePreview(bool quick);
  void ApplyFilter();
  void DrawPaintBox();
  void UpdateLabels();
  void TimerTimer();
  void ButtonResetClick();
  // The centre in document pixels.
  double CentreX() const { return cx_; }
  double CentreY() const { return cy_; }
  // The thumbnail's corner in the paint box and its scale to the page.
  int ThumbX() const { return thumbX_; }
  int ThumbY() const { return thumbY_; }
  double ThumbScale() const { return thumbScale_; }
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
  TLabel LabelWidthRandom{this};
  TTrackBar TrackBarWidthRandom{this};
  TLabel LabelWidthRandomValue{this};
  TLabel LabelDensityRandom{this};
  TTrackBar TrackBarDensityRandom{this};
  TLabel LabelDensityRandomValue{this};
  TLabel LabelWaveNum{this};
  TEdit EditWaveNum{this};
  TUpDown UpDownWaveNum{this};
  TLabel LabelWavePower{this};
  TTrackBar TrackBarWavePower{this};
  TLabel LabelWavePowerValue{this};
  TLabel LabelWavePhase{this};
  TTrackBar TrackBarWavePhase{this};
  TLabel LabelWavePhaseValue{this};
  TLabel LabelAspect{this};
  TTrackBar TrackBarAspect{this};
  TLabel LabelAspectValue{this};
  TCheckBox CheckBoxAADraw{this};
  TButton ButtonReset{this};
  TButton ButtonOK{this};
  TButton ButtonCancel{this};
  TStatusBar StatusBar{this};
  TTimer Timer;

private:
  void TrackBarLenChange();
  void PaintBoxMouseMove(TShiftState shift, int x, int y);
  void FullPreview();
  double Key() const;

  TMainForm& mainForm_;
  CEffectLineRun run_;
  CImage32 backBuffer_;
  CImage32 thumbnail_;
  int thumbX_ = 0;
  int thumbY_ = 0;
  double thumbScale_ = 1.0;
  double cx_ = 0.0;
  double cy_ = 0.0;
  bool resetting_ = false;
};

// The Filter menu's 集中線 command.
void ExecuteFilterConcent(TMainForm& mainForm, TFormFilterConcent& dialog);

}  // namespace tesk
