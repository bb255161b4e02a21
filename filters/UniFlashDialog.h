// "ウニフラッシュ": a ring of radial lines around the page (or the
// selection's bounds), tuned by its bars and taper boxes, previewed on the
// canvas at two speeds and drawn onto the current layer in the foreground
// colour as one undo step. The form is made once and keeps its controls
// between openings; the centre and the seed are new for each.
// User-interface thread only.
#pragma once

#include "filters/EffectLineSteps.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TStatusBar.h"
#include "platform_qt/TTimer.h"
#include "platform_qt/TTrackBar.h"
#include "platform_qt/TUpDown.h"

namespace tesk {

struct UniFlashGenerator;
class TMainForm;

class TFormFilterUni : public TForm {
public:
  explicit TFormFilterUni(TMainForm& mainForm);

  // The command's start: seed, centre and the anti-alias box's enabling.
  void Prepare();
  void ReadParams(UniFlashGenerator& g) const;
  void UpdatePreview(bool quick);
  void ApplyFilter();
  void UpdateLabels();
  void TimerTimer();
  void ButtonResetClick();
  // Either taper box: the widest point's bar only with both tapers.
  void CheckBoxOutsideClick();
  CEffectLineRun& Run() { return run_; }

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
  TLabel LabelOffsetRandom{this};
  TTrackBar TrackBarOffsetRandom{this};
  TLabel LabelOffsetRandomValue{this};
  TCheckBox CheckBoxOutside{this};
  TCheckBox CheckBoxInside{this};
  TTrackBar TrackBarCenter{this};
  TLabel LabelWaveNum{this};
  TEdit EditWaveNum{this};
  TUpDown UpDownWaveNum{this};
  TLabel LabelWavePower{this};
  TTrackBar TrackBarWavePower{this};
  TLabel LabelWavePowerValue{this};
  TLabel LabelWavePhase{this};
  TTrackBar TrackBarWavePhase{this};
  TLabel LabelWavePhaseValue{this};
  TCheckBox CheckBoxAADraw{this};
  TButton ButtonReset{this};
  TButton ButtonOK{this};
  TButton ButtonCancel{this};
  TStatusBar StatusBar{this};
  TTimer Timer;

private:
  void TrackBarLenChange();
  void FullPreview();
  double Key() const;

  TMainForm& mainForm_;
  CEffectLineRun run_;
  double cx_ = 0.0;
  double cy_ = 0.0;
  bool resetting_ = false;
};

// The Filter menu's ウニフラッシュ command.
void ExecuteFilterUni(TMainForm& mainForm, TFormFilterUni& dialog);

}  // namespace tesk
