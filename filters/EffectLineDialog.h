// The frame of the three effect-line dialogs: the bars every one has
// (length, width, density and their jitters), the anti-alias box, the reset,
// OK and Cancel buttons, the status bar and the 100 ms timer, with the two
// preview speeds wired to them; the concentration and uni-flash dialogs add
// the wave controls through TFormEffectLineWaves. A dialog supplies its
// generator through Generate. User-interface thread only.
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

#include <functional>
#include <initializer_list>
#include <string>

namespace tesk {

struct EffectLineGenerator;
class TMainForm;

class TFormEffectLine : public TForm {
public:
  // The generator filled from the controls and its draw, handed to use.
  using TUseGenerator = std::function<void(EffectLineGenerator& g, const TEffectLineDraw& draw)>;

  // The quick or full preview; nothing while the dialog is hidden.
  void UpdatePreview(bool quick);
  // OK's drawing under the dialog's undo label.
  virtual void ApplyFilter();
  virtual void UpdateLabels();
  // Every 100 ms while shown: the full preview once the controls rested.
  virtual void TimerTimer();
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
  TCheckBox CheckBoxAADraw{this};
  TButton ButtonReset{this};
  TButton ButtonOK{this};
  TButton ButtonCancel{this};
  TStatusBar StatusBar{this};
  TTimer Timer;

protected:
  // The frame of caption and client size, the six bars from (x, top) down
  // 26 pixels apart, OK and Cancel at (okX, okY); the timer stopped.
  TFormEffectLine(TMainForm& mainForm, const char* caption, int width, int height, std::string label, int x,
                  int top, int okX, int okY);
  ~TFormEffectLine() override = default;

  virtual void Generate(const TUseGenerator& use) const = 0;
  // One number for every control value that changes the lines.
  virtual double Key() const = 0;
  // The six bars' values, the anti-alias box's state and the dialog's own.
  double CommonKey(std::initializer_list<double> own) const;
  // The six bars and the anti-alias box into g.
  void ReadCommon(EffectLineGenerator& g) const;
  // The handlers wired last: every bar given (the six and the dialog's own)
  // previews quickly on a change, the anti-alias box fully; showing starts
  // the timer, runs shown, then the full preview.
  void Wire(std::initializer_list<TTrackBar*> ownBars, std::function<void()> shown);
  // A bar moved: the quick preview, then the full one after quiet.
  void TrackBarLenChange();
  void FullPreview();
  // The six bars at these positions, in the order of the table above.
  void SetCommonBars(const int (&positions)[6]);
  std::string Label(const TTrackBar& bar) const { return std::to_string(bar.GetPosition()); }
  int Dpi() const;

  TMainForm& mainForm_;
  CEffectLineRun run_;
  std::string label_;
  bool resetting_ = false;  // controls set from code preview nothing
};

// The wave count, amplitude and phase of the concentration and uni-flash
// dialogs; amplitude and phase are usable only while there are waves.
class TFormEffectLineWaves : public TFormEffectLine {
public:
  void UpdateLabels() override;
  void TimerTimer() override;

  TLabel LabelWaveNum{this};
  TEdit EditWaveNum{this};
  TUpDown UpDownWaveNum{this};
  TLabel LabelWavePower{this};
  TTrackBar TrackBarWavePower{this};
  TLabel LabelWavePowerValue{this};
  TLabel LabelWavePhase{this};
  TTrackBar TrackBarWavePhase{this};
  TLabel LabelWavePhaseValue{this};

protected:
  using TFormEffectLine::TFormEffectLine;
  // The wave rows from (x, top): the count, then amplitude and phase 26 pixels apart.
  void PlaceWaves(int x, int top);
  // The count's arrows and typing only note the time of the change.
  void WireWaves();
  void ReadWaves(EffectLineGenerator& g) const;
  // Count 0, amplitude 10, phase 0.
  void ResetWaves();
  // One number for the three wave controls.
  double WaveKey() const;
};

}  // namespace tesk
